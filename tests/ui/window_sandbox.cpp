#include "window_sandbox.h"

#include "rules/rename_options.h"
#include "settings/punctuation_setting.h"
#include "settings/registry.h"
#include "ui/folder_menu_texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QListView>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillory::test {

namespace fs = std::filesystem;

// The texts come in the order the boxes were shown, so tests can compare the whole list.
QStringList RecordingDialogBoxes::Texts(BoxRecord::Kind kind) const
{
    QStringList texts;
    for (const BoxRecord& record : records) {
        if (record.kind == kind)
            texts.append(record.text);
    }
    return texts;
}

// Uses show() and not exec(), so control comes straight back and answerDialog can work the open
// dialog from the same call. With no answerDialog set, the dialog is counted and closed at once.
void RecordingDialogBoxes::ShowModal(QDialog& dialog)
{
    ++dialogShowings;
    dialog.show();
    if (!answerDialog) {
        dialog.close();
        return;
    }
    answerDialog(dialog);
    // An answer that leaves the dialog open is counted, and the dialog is then rejected so that it
    // cannot stay over the window for later steps.
    if (dialog.isVisible()) {
        ++dialogsLeftOpen;
        dialog.done(QDialog::Rejected);
    }
}

void RecordingDialogBoxes::Record(BoxRecord::Kind kind, QWidget* owner, const QString& text)
{
    // Visibility is taken at the moment of the call, as the owner may be hidden or gone when the
    // test looks. A null owner counts as not visible.
    records.push_back({kind, text, owner != nullptr && owner->isVisible()});
}

// The real move comes first, so the hook sees the disk as the move left it. The hook runs after a
// failed move too, and the error code is returned unchanged.
int HookedFileSystem::Move(const std::string& from, const std::string& to)
{
    const int error = LinuxFileSystem::Move(from, to);
    if (!afterMove)
        return error;
    // A batch moves its files on a worker thread: the gesture runs on the GUI thread, as the
    // user's would, while the walk waits for it.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        afterMove();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), afterMove, Qt::BlockingQueuedConnection);
    return error;
}

Sandbox::Sandbox() : volumes{{"/", "ext4", "/dev/sda1", "", VolumeKind::Fixed}}
{
    if (!m_root.isValid())
        throw std::runtime_error("no temporary folder");
    // The system reports the current folder with links resolved; the tests compare with it.
    m_rootPath = fs::canonical(m_root.path().toStdString()).string();
    for (const char* folder : {"work", "home", "config/quillory", "share/file-manager/actions"})
        fs::create_directories(Path(folder));
    // Saved before the change below, for the destructor to restore.
    m_savedWorkingFolder = fs::current_path();
    fs::current_path(Path("home"));
    m_fileSystem.ChangeFolder(Path("home"));
}

// The body runs before the members are destroyed, so the process has left the temporary tree by
// the time that goes. The error_code overload keeps a failure from throwing out of a destructor.
Sandbox::~Sandbox()
{
    std::error_code ignored;
    fs::current_path(m_savedWorkingFolder, ignored);
}

std::string Sandbox::Path(const std::string& relative) const
{
    return m_rootPath + "/" + relative;
}

fs::path Sandbox::DesktopEntryFile() const
{
    return DataFolder() / FolderMenuStore::kPrimaryFile;
}

// A name ending in a slash makes a folder with its parents; any other makes an empty file, or
// empties an existing one. A file's parent folder must already exist, otherwise WriteText throws.
void Sandbox::Create(const QStringList& names, const std::string& folder) const
{
    const fs::path base = folder.empty() ? Work() : folder;
    for (const QString& name : names) {
        const std::string bytes = name.toStdString();
        if (bytes.ends_with('/'))
            fs::create_directories(base / bytes);
        else
            WriteText(base / bytes, "");
    }
}

QStringList Sandbox::FilesOnDisk(const std::string& folder) const
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? Work() : folder)) {
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so names are sorted by their bytes: capitals precede small
    // letters, as in "BETo.txt", "oLPHo.txt". Expected lists in tests must use this order, which
    // differs from that of SortedIgnoringCase.
    std::sort(names.begin(), names.end());
    QStringList result;
    for (const std::string& name : names)
        result.append(QString::fromStdString(name));
    return result;
}

void Sandbox::WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // A stream that failed to open stays failed through the write, so this one check covers both
    // cases.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// A file that cannot be opened gives an empty string, not an error.
std::string Sandbox::ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole store file. The set goes between the quotes as it is, so a quote or backslash
// in it must come already escaped.
void Sandbox::StorePunctuationSet(const std::string& set) const
{
    WriteText(UserStoreFile(),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n@=\"" + set +
                  "\"\n");
}

// Reads through stores made afresh from the files, not through those given to the window, so the
// result shows what was really saved.
std::string Sandbox::StoredPunctuationSet()
{
    SystemKeyStores stores(UserStoreFile(), DataFolder());
    Registry registry(stores, RootKey::CurrentUser);
    if (!registry.OpenKey(kSettingsKey, false))
        return "(no key)";
    return registry.ReadString("");
}

// The services are made at this call, so a test that wants other volumes must change them
// beforehand. The window is returned without being shown.
std::unique_ptr<TForm1> Sandbox::Build(const std::string& argument)
{
    m_volumeSource = std::make_unique<FixedVolumeSource>(volumes);
    m_keyStores = std::make_unique<SystemKeyStores>(UserStoreFile(), DataFolder());
    m_keyStores->ClassesRoot().SetMenuTextTranslator(FolderMenuTextTranslator());
    m_services = std::make_unique<Services>(
        Services{m_fileSystem, *m_volumeSource, shell, boxes, *m_keyStores, admin, program});
    return std::make_unique<TForm1>(*m_services, argument);
}

std::unique_ptr<TForm1> Sandbox::Open()
{
    return Open(Work());
}

// Timeouts throw, because QVERIFY cannot be used in a function that returns a value.
std::unique_ptr<TForm1> Sandbox::Open(const std::string& argument)
{
    std::unique_ptr<TForm1> window = Build(argument);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the window was never exposed");
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        throw std::runtime_error("the window never became active");
    // qWaitFor keeps processing events while it polls, so the reading can finish; it gets up to 10
    // seconds.
    if (!QTest::qWaitFor([&] { return !window->ReadingFolder(); }, 10000))
        throw std::runtime_error("the window never read its folder");
    // The list's layout (its scroll bar) follows the entries in events of its own.
    QCoreApplication::processEvents();
    return window;
}

// Throws instead of returning null, so a misspelled or renamed control is reported by name.
QWidget* Find(const QObject& window, const QString& name)
{
    auto* control = window.findChild<QWidget*>(name);
    if (control == nullptr)
        throw std::logic_error("no control named " + name.toStdString());
    return control;
}

// Each lookup goes by object name, so one missing control makes the construction throw. The
// pointers belong to the window and must not be used after it is destroyed.
MainWindowControls::MainWindowControls(const QWidget& window)
    : DriveComboBox(Find<QComboBox>(window, "DriveComboBox")),
      DirectoryListBox(Find<QListView>(window, "DirectoryListBox")),
      FileListBox(Find<QListView>(window, "FileListBox")),
      RefreshButton(Find<QPushButton>(window, "RefreshButton")),
      UndoButton(Find<QPushButton>(window, "UndoButton")),
      PreviewButton(Find<QPushButton>(window, "PreviewButton")),
      FileNameEdit(Find<QLineEdit>(window, "FileNameEdit")),
      RenameOneFileButton(Find<QPushButton>(window, "RenameOneFileButton")),
      Edit5(Find<QLineEdit>(window, "Edit5")), AboutLabel(Find<QLabel>(window, "AboutLabel")),
      AutorunCheckBox(Find<QCheckBox>(window, "AutorunCheckBox")),
      ExtCheckBox(Find<QCheckBox>(window, "ExtCheckBox")),
      CaseCheckBox(Find<QCheckBox>(window, "CaseCheckBox")),
      NumbersCheckBox(Find<QCheckBox>(window, "NumbersCheckBox")), Label5(Find<QLabel>(window, "Label5")),
      Label6(Find<QLabel>(window, "Label6")), Label7(Find<QLabel>(window, "Label7")),
      Label8(Find<QLabel>(window, "Label8")), RadioButton1(Find<QRadioButton>(window, "RadioButton1")),
      RadioButton2(Find<QRadioButton>(window, "RadioButton2")),
      RadioButton3(Find<QRadioButton>(window, "RadioButton3")),
      RadioButton4(Find<QRadioButton>(window, "RadioButton4")),
      RadioButton5(Find<QRadioButton>(window, "RadioButton5")),
      ComboBox1(Find<QComboBox>(window, "ComboBox1")), ComboBox2(Find<QComboBox>(window, "ComboBox2")),
      ComboBox3(Find<QComboBox>(window, "ComboBox3")), ComboBox4(Find<QComboBox>(window, "ComboBox4")),
      SelectButton(Find<QPushButton>(window, "SelectButton")), Edit1(Find<QLineEdit>(window, "Edit1")),
      Edit2(Find<QLineEdit>(window, "Edit2")), Edit3(Find<QLineEdit>(window, "Edit3")),
      Edit4(Find<QLineEdit>(window, "Edit4")), Edit6(Find<QLineEdit>(window, "Edit6")),
      RenameButton(Find<QPushButton>(window, "RenameButton"))
{
}

void WaitForJob(TForm1& window)
{
    // Without this return, a job that had already ended would leave the loop waiting for a signal
    // that never comes.
    if (!window.JobUnderway())
        return;
    QEventLoop loop;
    QObject::connect(&window, &TForm1::JobEnded, &loop, &QEventLoop::quit);
    // The running loop also serves the calls that HookedFileSystem::Move sends to this thread from
    // the worker.
    loop.exec();
}

// Clicks 6 pixels from the left edge, because a radio button or check box wider than its label may
// not react at its centre.
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void ClickWidget(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Steps with the arrow keys, as a user would, so the items in between become current on the way:
// from 0 to 3 takes three Down presses.
void ChooseItem(QComboBox* combo, int index)
{
    if (!combo->isEnabled() || index < 0 || index >= combo->count())
        throw std::logic_error("the item cannot be chosen");
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Both are checked because an override cursor hides the window's own without changing it.
bool CursorIsDefault(const QWidget& window)
{
    return window.cursor().shape() == Qt::ArrowCursor && QApplication::overrideCursor() == nullptr;
}

QStringList SortedIgnoringCase(QStringList names)
{
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList Rows(const QListView* view)
{
    QStringList rows;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        rows.append(view->model()->index(row, 0).data().toString());
    return rows;
}

namespace {

// Takes the first row whose text matches exactly, case included, or gives an invalid index.
QModelIndex RowShowing(const QListView* view, const QString& text)
{
    const int row = Rows(view).indexOf(text);
    return row < 0 ? QModelIndex() : view->model()->index(row, 0);
}

} // namespace

bool ClickRow(QListView* view, const QString& text)
{
    const QModelIndex index = RowShowing(view, text);
    if (!index.isValid())
        return false;
    // A row scrolled out of sight has its rectangle outside the viewport, where the click would
    // miss it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

bool DoubleClickRow(QListView* view, const QString& text)
{
    const QModelIndex index = RowShowing(view, text);
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    DoubleClickAt(view, view->visualRect(index).center());
    return true;
}

// The point is in viewport coordinates, as visualRect gives them.
void DoubleClickAt(QListView* view, QPoint point)
{
    // A double click is a click followed by the second press that the system reports as double.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, point);
}

// Gives an empty string both when nothing is selected and when several rows are.
QString SelectedRow(const QListView* view)
{
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.front().data().toString() : QString();
}

QCheckBox* PickerBox(const QWidget& picker, int number)
{
    return Find<QCheckBox>(picker, QStringLiteral("CheckBox%1").arg(number));
}

// One digit for each box, CheckBox1 first: with only boxes 1 and 3 checked the result is "101000".
QString PickerBoxes(const QWidget& picker)
{
    QString states;
    for (int number = 1; number <= 6; ++number)
        states += PickerBox(picker, number)->isChecked() ? u'1' : u'0';
    return states;
}

// Rounds because the product may fall just under a whole number: 200 / 255 times 255 must give
// 200, not 199.
int OpacityOf(const QWidget& window)
{
    return qRound(window.windowOpacity() * 255.0);
}

std::unique_ptr<TForm1> OpenScreenshotScene(Sandbox& sandbox)
{
    const std::string folder = sandbox.Work() + "/Holiday 2024";
    // The folder is made first because the files listed next need it to exist.
    sandbox.Create({"Holiday 2024/"});
    sandbox.Create({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "beach notes.txt",
                    "tickets 2024.pdf", "setup.exe", "Edited/", "Raw/"},
                   folder);
    auto window = sandbox.Open(folder);
    const MainWindowControls ui(*window);
    Click(ui.RadioButton4);
    ChooseItem(ui.ComboBox3, AfterCharacter);
    QTest::keyClicks(ui.Edit3, "3");
    QTest::keyClicks(ui.Edit4, "_2024");
    if (!ClickRow(ui.FileListBox, "IMG_0002.jpg"))
        throw std::logic_error("the screenshot's file is not listed");
    return window;
}

} // namespace quillory::test
