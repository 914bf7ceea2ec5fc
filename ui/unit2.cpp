#include "ui/unit2.h"

#include "settings/punctuation_setting.h"
#include "ui/jpeg_picture.h"
#include "ui/unit1.h"
#include "ui_Unit2.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace quillory {

namespace {

constexpr int BorderWidth = 2;

} // namespace

TForm2::TForm2(TForm1& mainWindow, KeyStores& keyStores)
    : QDialog(&mainWindow, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TForm2>()),
      m_mainWindow(mainWindow), m_keyStores(keyStores)
{
    m_ui->setupUi(this);
    // The client area keeps its description's places inside a border of the dialog's own colour.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(BorderWidth, BorderWidth));
    setFixedSize(176 + 2 * BorderWidth, 216 + 2 * BorderWidth);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    m_ui->Image1->setPixmap(QPixmap::fromImage(BackgroundPicture()));
    m_ui->Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setModal(true);

    connect(m_ui->Button1, &QPushButton::clicked, this,
            [this] { m_mainWindow.Guard([&] { Button1Click(); }); });
}

TForm2::~TForm2() = default;

void TForm2::ShowBoxesFor(const std::string& punctuationSet)
{
    const PunctuationBoxes boxes = BoxesFromPunctuationSet(punctuationSet);
    QCheckBox* const checkBoxes[] = {m_ui->CheckBox1, m_ui->CheckBox2, m_ui->CheckBox3,
                                     m_ui->CheckBox4, m_ui->CheckBox5, m_ui->CheckBox6};
    for (size_t i = 0; i < boxes.size(); ++i)
        checkBoxes[i]->setChecked(boxes[i]);
}

void TForm2::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        // Centred over the main window at the first showing only; never above or left of the desktop.
        m_placed = true;
        const QRect owner = m_mainWindow.frameGeometry();
        QPoint place(owner.left() + (owner.width() - width()) / 2,
                     owner.top() + (owner.height() - height()) / 2);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            place.setX(std::max(place.x(), screen->geometry().left()));
            place.setY(std::max(place.y(), screen->geometry().top()));
        }
        move(place);
    }
    QDialog::showEvent(event);
    FormShow();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Esc does nothing. Enter saves only while "Сохранить" has the focus.
    if (event->key() == Qt::Key_Escape)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == m_ui->Button1)
            m_ui->Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::FormShow()
{
    m_mainWindow.setWindowOpacity(TranslucentOpacity);
}

void TForm2::Button1Click()
{
    const PunctuationBoxes boxes = {m_ui->CheckBox1->isChecked(), m_ui->CheckBox2->isChecked(),
                                    m_ui->CheckBox3->isChecked(), m_ui->CheckBox4->isChecked(),
                                    m_ui->CheckBox5->isChecked(), m_ui->CheckBox6->isChecked()};
    // The new choice governs the next run even when storing it fails (the error leaves here).
    SavePunctuationChoice(m_keyStores, boxes, m_mainWindow.PunctuationSetForDialog());
    m_mainWindow.setWindowOpacity(1.0);
    reject();
}

} // namespace quillory
