#include "ui/services.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QUrl>

namespace quillory {

namespace {

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
             Qt::TextFormat format = Qt::AutoText)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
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
    ShowBox(owner, QMessageBox::Information, QStringLiteral("Confirm"), text);
}

void QtDialogBoxes::ShowInformation(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::Information, QString::fromUtf8(ApplicationTitle), text, Qt::PlainText);
}

void QtDialogBoxes::ShowModal(QDialog& dialog)
{
    dialog.exec();
}

void QtDesktopShell::OpenFolder(const std::string& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

void QtDesktopShell::OpenWebAddress(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

} // namespace quillory
