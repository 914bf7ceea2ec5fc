#pragma once

#include "files/file_system.h"
#include "files/shell.h"
#include "files/volumes.h"
#include "settings/admin_check.h"
#include "settings/key_store.h"
#include "settings/program_location.h"

#include "quillory_version.h"

#include <QString>

class QDialog;
class QWidget;

namespace quillory {

/// The program's title: the caption of its message boxes.
inline constexpr const char* ApplicationTitle = "Quillory " QUILLORY_VERSION_MAJOR_MINOR;
/// The caption of the main window.
inline constexpr const char* MainWindowCaption = "Quillory " QUILLORY_VERSION_MAJOR_MINOR " (by Orrinvale)";

/// The message boxes and modal dialogs the program shows; tests put a recorder in their place.
class DialogBoxes
{
public:
    virtual ~DialogBoxes() = default;
    /// The error box: error icon, OK, the application title as caption.
    virtual void ShowError(QWidget* owner, const QString& text) = 0;
    /// A plain box with OK and the application title as caption.
    virtual void ShowMessage(QWidget* owner, const QString& text) = 0;
    /// The "Confirm" box with the information icon and one OK button.
    virtual void ShowConfirm(QWidget* owner, const QString& text) = 0;
    /// The information box: information icon, OK, the application title as caption; the text is
    /// shown as plain text, so that file names are never read as markup.
    virtual void ShowInformation(QWidget* owner, const QString& text) = 0;
    /// A question box: question icon, Yes and No (No the default), the application title as
    /// caption, plain text. True when the answer is Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& text) = 0;
    /// Shows one of the program's dialogs modally and returns once it is closed.
    virtual void ShowModal(QDialog& dialog) = 0;
};

/// The desktop: the user's file manager for folders and the browser for web addresses.
class DesktopShell : public Shell
{
public:
    virtual void OpenWebAddress(const QString& address) = 0;
};

/// QMessageBox with the program's captions and icons.
class QtDialogBoxes : public DialogBoxes
{
public:
    void ShowError(QWidget* owner, const QString& text) override;
    void ShowMessage(QWidget* owner, const QString& text) override;
    void ShowConfirm(QWidget* owner, const QString& text) override;
    void ShowInformation(QWidget* owner, const QString& text) override;
    bool AskYesNo(QWidget* owner, const QString& text) override;
    void ShowModal(QDialog& dialog) override;
};

/// QDesktopServices (xdg-open): failures are not reported.
class QtDesktopShell : public DesktopShell
{
public:
    void OpenFolder(const std::string& path) override;
    void OpenWebAddress(const QString& address) override;
};

/// What the main window works with: the machine, or fakes in tests.
struct Services
{
    FileSystem& fileSystem;
    VolumeSource& volumes;
    DesktopShell& shell;
    DialogBoxes& boxes;
    KeyStores& keyStores;
    const AdminCheck& admin;
    const ProgramLocation& program;
};

} // namespace quillory
