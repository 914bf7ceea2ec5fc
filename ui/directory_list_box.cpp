/*
 * Shows a navigator's folder tree in a list view. The model keeps no copy: each row is read from
 * the navigator's entries when the view asks, the delegate shifts it by its level, and opening a
 * line emits that entry's path without changing anything here. So after the entries are rebuilt,
 * Reload has to be called; it resets the model and then puts the highlight on the current entry.
 */
#include "ui/directory_list_box.h"

#include "ui/list_row_delegate.h"
#include "ui/qt_text.h"

namespace quillory {

namespace {

constexpr int IndentPerLevel = 8;

// Draws each line moved right by its level.
class IndentDelegate : public ListRowDelegate
{
public:
    using ListRowDelegate::ListRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        // Only the left edge moves and the right one stays, so a deeper row gets narrower: level 3
        // starts 24 pixels further in.
        indented.rect.setLeft(option.rect.left() +
                              IndentPerLevel * index.data(FolderTreeModel::LevelRole).toInt());
        ListRowDelegate::paint(painter, indented, index);
    }
};

} // namespace

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractListModel(parent), m_open(QStringLiteral(":/folder_open.png")),
      m_current(QStringLiteral(":/folder_current.png")), m_closed(QStringLiteral(":/folder_closed.png"))
{
}

void FolderTreeModel::SetNavigator(const FolderNavigator* navigator)
{
    beginResetModel();
    m_navigator = navigator;
    endResetModel();
}

void FolderTreeModel::Reload()
{
    // The rows have already changed in the navigator; the bare reset makes attached views drop
    // their old indexes and read everything again.
    beginResetModel();
    endResetModel();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a row, and in a flat list no row has them.
    return (m_navigator == nullptr || parent.isValid()) ? 0
                                                        : static_cast<int>(m_navigator->TreeEntries().size());
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    if (m_navigator == nullptr || !index.isValid())
        return {};
    const auto& entries = m_navigator->TreeEntries();
    // A row past the end gets an empty value instead of a read beyond the entries.
    if (static_cast<size_t>(index.row()) >= entries.size())
        return {};
    const TreeEntry& entry = entries[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(entry.name);
    case Qt::DecorationRole:
        return entry.glyph == TreeGlyph::OpenFolder      ? m_open
               : entry.glyph == TreeGlyph::CurrentFolder ? m_current
                                                         : m_closed;
    case LevelRole:
        return entry.level;
    default:
        return {};
    }
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListView(parent), m_model(new FolderTreeModel(this))
{
    setModel(m_model);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 15));
    connect(this, &QListView::activated, this, [this](const QModelIndex& index) {
        if (m_navigator != nullptr && index.isValid())
            Q_EMIT FolderOpened(m_navigator->TreeEntries()[static_cast<size_t>(index.row())].path);
    });
}

void DirectoryListBox::SetNavigator(const FolderNavigator* navigator)
{
    m_navigator = navigator;
    m_model->SetNavigator(navigator);
    Reload();
}

void DirectoryListBox::Reload()
{
    // The reset comes first because it clears the view's current index; a highlight set before it
    // would be lost.
    m_model->Reload();
    if (m_navigator != nullptr && !m_navigator->TreeEntries().empty()) {
        const QModelIndex current = m_model->index(static_cast<int>(m_navigator->CurrentTreeEntry()));
        setCurrentIndex(current);
        scrollTo(current);
    }
}

} // namespace quillory
