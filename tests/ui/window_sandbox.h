#pragma once

// What the window tests share: fakes for the platform, a sandbox of temporary folders in which a
// window is built, the controls found by their object names, and the user's gestures (clicks,
// choices in drop-down lists, answers to the modal picker).

#include "files/file_system.h"
#include "files/volumes.h"
#include "settings/system_key_stores.h"
#include "ui/services.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QAbstractButton;
class QDialog;

namespace quillory::test {

/// One message box that the window asked for.
struct BoxRecord
{
    enum Kind { Error, Message, Confirm, Information, Question };
    Kind kind;
    QString text;
    /// Whether the box's owner was on screen when the box was asked for.
    bool ownerVisible;
};

/// Records every box and returns at once, as if the user had pressed OK. A modal dialog is shown
/// and answered in place by `answerDialog`, as the user would answer it.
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
    /// Records the question and answers it with `answerYes`.
    bool AskYesNo(QWidget* owner, const QString& text) override
    {
        Record(BoxRecord::Question, owner, text);
        return answerYes;
    }
    /// Shows the dialog and runs `answerDialog` on it, which should end the showing (a click on
    /// its save button, or close()). Without an answer the user closes it. A dialog that the
    /// answer leaves open is closed and counted in `dialogsLeftOpen`, so that the test fails
    /// instead of hanging.
    void ShowModal(QDialog& dialog) override;

    /// The texts of the boxes of one kind, in the order they were shown.
    QStringList Texts(BoxRecord::Kind kind) const;
    std::vector<BoxRecord> records;
    std::function<void(QDialog&)> answerDialog;
    bool answerYes = true;
    int dialogShowings = 0;
    int dialogsLeftOpen = 0;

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
    std::optional<UntrustedProgram> WhyProgramIsUntrusted(const std::string&) const override
    {
        return untrusted;
    }
    bool admin = false;
    /// Every program is trusted unless this is set.
    std::optional<UntrustedProgram> untrusted;
};

class FakeProgramLocation : public ProgramLocation
{
public:
    std::string ProgramFilePath() const override { return path; }
    std::string path = "/opt/Quillory Test/quillory";
};

/// The machine's file system with a hook that runs after every move: a test's gesture in the
/// middle of a batch, at a point that no clock decides. It runs on the GUI thread, while a walk on
/// a worker thread waits for it.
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

    /// Stores a chosen punctuation set, as an earlier run would have left it.
    void StorePunctuationSet(const std::string& set) const;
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

/// The control of a window with that object name; throws when there is none, or when it is of
/// another kind.
QWidget* Find(const QObject& window, const QString& name);
template <class Control> Control* Find(const QObject& window, const QString& name)
{
    auto* control = qobject_cast<Control*>(Find(window, name));
    if (control == nullptr)
        throw std::logic_error("the control " + name.toStdString() + " is of another kind");
    return control;
}

/// The main window's controls that the tests drive, each found by its object name.
struct MainWindowControls
{
    explicit MainWindowControls(const QWidget& window);

    QComboBox* DriveComboBox;
    QListView* DirectoryListBox;
    QListView* FileListBox;
    QPushButton* RefreshButton;
    QPushButton* UndoButton;
    QPushButton* PreviewButton;
    QLineEdit* FileNameEdit;
    QPushButton* RenameOneFileButton;
    QLineEdit* Edit5;
    QLabel* AboutLabel;
    QCheckBox* AutorunCheckBox;
    QCheckBox* ExtCheckBox;
    QCheckBox* CaseCheckBox;
    QCheckBox* NumbersCheckBox;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QPushButton* SelectButton;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit6;
    QPushButton* RenameButton;
};

/// Returns once the window's batch or undo, if one is under way, is over with everything after
/// its walk (the boxes, the list read anew): what a click on the rename or the undo button starts.
void WaitForJob(TForm1& window);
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
/// Double-clicks a list at a point of its viewport, as the user does.
void DoubleClickAt(QListView* view, QPoint point);
/// The text of the row selected in a list view, or "" when none is.
QString SelectedRow(const QListView* view);
/// The checked states of the picker's CheckBox1 to CheckBox6, as a string of '1' and '0'.
QString PickerBoxes(const QWidget& picker);
/// The picker's check box of that number, 1 to 6.
QCheckBox* PickerBox(const QWidget& picker, int number);
/// The main window's opacity in 255ths, as a window manager sees it.
int OpacityOf(const QWidget& window);
/// The window as the screenshots show it: on a folder of holiday pictures, with text to be added
/// after the third character and a file selected.
std::unique_ptr<TForm1> OpenScreenshotScene(Sandbox& sandbox);

} // namespace quillory::test
