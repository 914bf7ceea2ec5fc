#include "ui/services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QUrl>

namespace quillory {

namespace {

// The translation context of the boxes' own words.
class BoxWords
{
    Q_DECLARE_TR_FUNCTIONS(BoxWords)
};

// Window managers draw a caption in a bold font, often larger than the program's, in a title
// bar that also holds the window's icon and its buttons. A box as narrow as its text would have
// its caption cut: it is made wide enough for the caption with room for all of them.
constexpr int TitleBarRoom = 160;

int MessageBoxLeastWidth(const QString& caption)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    else
        titleFont.setPixelSize(titleFont.pixelSize() * 5 / 4);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + TitleBarRoom;
}

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
             Qt::TextFormat format = Qt::AutoText)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // The box sets its own fixed width from its layout when shown, so the least width goes in
    // there, as a row of its own under the buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(MessageBoxLeastWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace

void QtDialogBoxes::ShowError(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), text);
}

void QtDialogBoxes::ShowMessage(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::NoIcon, QString::fromUtf8(ApplicationTitle), text);
}

void QtDialogBoxes::ShowConfirm(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::Information, BoxWords::tr("Confirm"), text);
}

void QtDialogBoxes::ShowInformation(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::Information, QString::fromUtf8(ApplicationTitle), text, Qt::PlainText);
}

bool QtDialogBoxes::AskYesNo(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ApplicationTitle), text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogBoxes::ShowModal(QDialog& dialog)
{
    dialog.exec();
}

void QtDesktopShell::OpenFolder(const std::string& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

void QtDesktopShell::OpenWebAddress(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace quillory
