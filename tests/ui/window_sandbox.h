#pragma once

// What the window tests share: fakes for the platform, a sandbox of temporary folders in which a
// window is built, and the user's gestures (clicks, choices in drop-down lists, the modal picker).

#include "files/file_system.h"
#include "files/volumes.h"
#include "settings/system_key_stores.h"
#include "ui/services.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QListView;

namespace quillory::test {

/// One message box that the window asked for.
struct BoxRecord
{
    enum Kind { Error, Message, Confirm, Information };
    Kind kind;
    QString text;
    /// Whether the box's owner was on screen when the box was asked for.
    bool ownerVisible;
};

/// Records every box and returns at once, as if the user had pressed OK.
class RecordingDialogBoxes : public DialogBoxes
{
public:
    void ShowError(QWidget* owner, const QString& text) override { Record(BoxRecord::Error, owner, text); }
    void ShowMessage(QWidget* owner, const QString& text) override
    {
        Record(BoxRecord::Message, owner, text);
    }
    void ShowConfirm(QWidget* owner, const QString& text) override
    {
        Record(BoxRecord::Confirm, owner, text);
    }
    void ShowInformation(QWidget* owner, const QString& text) override
    {
        Record(BoxRecord::Information, owner, text);
    }

    /// The texts of the boxes of one kind, in the order they were shown.
    QStringList Texts(BoxRecord::Kind kind) const;
    std::vector<BoxRecord> records;

private:
    void Record(BoxRecord::Kind kind, QWidget* owner, const QString& text);
};

/// Records what the window asked the desktop to open.
class RecordingDesktopShell : public DesktopShell
{
public:
    void OpenFolder(const std::string& path) override { folders.push_back(path); }
    void OpenWebAddress(const QString& address) override { webAddresses.append(address); }

    std::vector<std::string> folders;
    QStringList webAddresses;
};

class FakeAdminCheck : public AdminCheck
{
public:
    bool IsUserAdmin() const override { return admin; }
    bool admin = false;
};

class FakeProgramLocation : public ProgramLocation
{
public:
    std::string ProgramFilePath() const override { return path; }
    std::string path = "/opt/Quillory Test/quillory";
};

/// The machine's file system with a hook that runs after every move: a test's gesture in the
/// middle of a batch, at a point that no clock decides.
class HookedFileSystem : public LinuxFileSystem
{
public:
    int Move(const std::string& from, const std::string& to) override;
    std::function<void()> afterMove;
};

/// A temporary world for one window: a start folder `Work()` with the files of the test, a home
/// folder that is the process's working folder, the user's store file and the system data folder
/// of the folder menu entry, each inside one temporary folder that is removed at the end. The
/// process's working folder is put back afterwards.
class Sandbox
{
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    /// The folder the window starts on (as the system spells it, links resolved).
    std::string Work() const { return Path("work"); }
    /// A path inside the sandbox.
    std::string Path(const std::string& relative) const;
    std::filesystem::path UserStoreFile() const { return Path("config/quillory/user.reg"); }
    std::filesystem::path DataFolder() const { return Path("share"); }
    /// The primary file of the folder menu entry.
    std::filesystem::path DesktopEntryFile() const;

    /// Creates empty files (and folders for names that end in "/") in a folder, Work() by default.
    void Create(const QStringList& names, const std::string& folder = {}) const;
    /// The names of the regular files of a folder, Work() by default, in byte order.
    QStringList FilesOnDisk(const std::string& folder = {}) const;
    /// Writes a file whole.
    static void WriteText(const std::filesystem::path& file, const std::string& text);
    static std::string ReadText(const std::filesystem::path& file);

    /// The stored punctuation set as a fresh store reads it; "(no key)" when the key is missing.
    std::string StoredPunctuationSet();

    /// Builds the window on `argument` (the first command-line argument), not shown yet.
    std::unique_ptr<TForm1> Build(const std::string& argument);
    /// Builds the window on Work() and shows it, exposed and active, so that focus works.
    std::unique_ptr<TForm1> Open();
    /// Builds the window on `argument` and shows it, exposed and active.
    std::unique_ptr<TForm1> Open(const std::string& argument);

    /// The volumes the drive box lists; "/" alone unless a test says otherwise.
    std::vector<Volume> volumes;
    RecordingDialogBoxes boxes;
    RecordingDesktopShell shell;
    FakeAdminCheck admin;
    FakeProgramLocation program;
    /// Runs after every move the window makes; empty by default.
    std::function<void()>& AfterEachMove() { return m_fileSystem.afterMove; }

private:
    QTemporaryDir m_root;
    std::string m_rootPath;
    std::filesystem::path m_savedWorkingFolder;
    HookedFileSystem m_fileSystem;
    std::unique_ptr<FixedVolumeSource> m_volumeSource;
    std::unique_ptr<SystemKeyStores> m_keyStores;
    std::unique_ptr<Services> m_services;
};

/// Clicks a button, check box or radio button with the left mouse button near its left edge, on
/// its indicator, where every style takes the click.
void Click(QAbstractButton* button);
/// Clicks any widget in its middle.
void ClickWidget(QWidget* widget);
/// Chooses an item of a drop-down list with the arrow keys, as a user does: every step that
/// selects another item runs the list's handler. The list must be enabled.
void ChooseItem(QComboBox* combo, int index);
/// The texts of the rows of a list view.
QStringList Rows(const QListView* view);
/// No hourglass left behind, neither on the window nor application-wide.
bool CursorIsDefault(const QWidget& window);
/// The names in the file list's order: sorted ignoring letter case.
QStringList SortedIgnoringCase(QStringList names);
/// Clicks the row that shows `text`; false when no row shows it.
bool ClickRow(QListView* view, const QString& text);
/// Double-clicks the row that shows `text`; false when no row shows it.
bool DoubleClickRow(QListView* view, const QString& text);
/// The text of the row selected in a list view, or "" when none is.
QString SelectedRow(const QListView* view);
/// The checked states of CheckBox1 to CheckBox6, as a string of '1' and '0'.
QString PickerBoxes(TForm2& picker);
/// The main window's opacity in 255ths, as a window manager sees it.
int OpacityOf(const QWidget& window);

/// Acts on the punctuation picker from inside its modal loop. Arm it before the gesture that
/// should open the picker: once the picker is shown, `action` runs on it (it should end the
/// showing, with a click on Button1 or with close()). A picker still open a few seconds after
/// that is closed, so that a fault fails the test instead of hanging it.
class PickerDriver : public QObject
{
public:
    PickerDriver(TForm2& picker, std::function<void(TForm2&)> action);
    /// How many times the picker was shown while the driver was armed.
    int Showings() const { return m_showings; }
    /// True when the picker had to be closed because the action left it open.
    bool ForcedClose() const { return m_forcedClose; }

private:
    void Poll();

    QPointer<TForm2> m_picker; // the window may go before the driver
    std::function<void(TForm2&)> m_action;
    int m_showings = 0;
    bool m_forcedClose = false;
    bool m_wasVisible = false;
};

} // namespace quillory::test
