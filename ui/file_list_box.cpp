#include "ui/file_list_box.h"

#include "ui/list_row_delegate.h"
#include "ui/qt_text.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace quillory {

FileListModel::FileListModel(QObject* parent)
    : QAbstractListModel(parent), m_executable(QStringLiteral(":/file_executable.png")),
      m_unknown(QStringLiteral(":/file_unknown.png"))
{
}

void FileListModel::SetList(const FileList* list)
{
    beginResetModel();
    m_list = list;
    endResetModel();
}

void FileListModel::Reload()
{
    beginResetModel();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return (m_list == nullptr || parent.isValid()) ? 0 : static_cast<int>(m_list->Count());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (m_list == nullptr || !index.isValid() || static_cast<size_t>(index.row()) >= m_list->Count())
        return {};
    const auto row = static_cast<size_t>(index.row());
    if (role == Qt::DisplayRole)
        return ToQString(m_list->Name(row));
    if (role == Qt::DecorationRole)
        return m_list->Glyph(row) == GlyphKind::Executable ? m_executable : m_unknown;
    return {};
}

FileListBox::FileListBox(QWidget* parent)
    : QListView(parent), m_model(new FileListModel(this)), m_menu(new QMenu(this))
{
    setModel(m_model);
    setItemDelegate(new ListRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 15));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_settingFromCode || m_list == nullptr || !current.isValid())
            return;
        m_list->SelectEntry(current.row());
        Q_EMIT EntrySelectedByUser(current.row());
    });
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex before = currentIndex();
    QListView::mousePressEvent(event);
    // A click on the entry already selected changes no current index, but selects it all the same.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (m_list != nullptr && hit.isValid() && hit == before && currentIndex() == before) {
        m_list->SelectEntry(hit.row());
        Q_EMIT EntrySelectedByUser(hit.row());
    }
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    // The whole list opens its folder, as its hint says: an empty folder too, and the part below
    // the last entry.
    if (event->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
}

void FileListBox::SetList(FileList* list)
{
    m_list = list;
    m_model->SetList(list);
}

void FileListBox::Reload()
{
    m_settingFromCode = true;
    m_model->Reload();
    m_settingFromCode = false;
}

void FileListBox::ShowSelection()
{
    m_settingFromCode = true;
    if (m_list != nullptr && m_list->Selected() >= 0) {
        const QModelIndex index = m_model->index(m_list->Selected());
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    m_settingFromCode = false;
}

void FileListBox::SetNote(const QString& note)
{
    m_note = note;
    setAccessibleDescription(note);
    viewport()->update();
}

void FileListBox::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (m_note.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, m_note);
}

void FileListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menu->isEmpty())
        return;
    QPoint place = event->globalPos();
    // From the keyboard, the menu opens under the current entry, or at the list's top, with its
    // first item chosen, so that a screen reader reads it and Enter takes it.
    const bool fromKeyboard = event->reason() != QContextMenuEvent::Mouse;
    if (fromKeyboard) {
        const QRect entry = visualRect(currentIndex());
        place = viewport()->mapToGlobal(entry.isValid() ? entry.bottomLeft() : QPoint(0, 0));
    }
    m_menu->popup(place);
    if (fromKeyboard)
        m_menu->setActiveAction(m_menu->actions().front());
    event->accept();
}

void FileListBox::keyPressEvent(QKeyEvent* event)
{
    // Not every platform turns the Menu key, or Shift+F10, into a context menu event: the list opens
    // its menu itself. Where the platform sends one as well, it goes to the menu open by then.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&keyboard);
        return;
    }
    QListView::keyPressEvent(event);
}

void FileListBox::KeepScrollBarAbove(int height)
{
    // An empty widget under the scroll bar, in the scroll area's own place for such widgets.
    auto* room = new QWidget(this);
    room->setFixedHeight(height);
    addScrollBarWidget(room, Qt::AlignBottom);
}

} // namespace quillory
