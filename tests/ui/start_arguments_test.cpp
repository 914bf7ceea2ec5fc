// The window program's command line: what each first argument asks for, and the answers that end
// the program without a window, run as a user runs them in a terminal.

#include "ui/start_arguments.h"

#include "quillory_version.h"
#include "settings/context_menu_entry.h"
#include "settings/folder_menu_store.h"
#include "settings/registry.h"
#include "settings/system_key_stores.h"
#include "ui/folder_menu_texts.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quillory;

// Checks the start of the program at two levels: ReadStartArguments is called in-process with
// lists of arguments, and the built program is run as a child process. Each data method fills the
// rows for the test method of the same name. The child runs pass through WithoutDisplay, apart
// from the full-disk one, so a desktop session around the tests cannot change their results. They
// then compare exit code, output and error text, and for the removal also the files left on disk.
Q_DECLARE_METATYPE(quillory::StartRequest::Action)

namespace {

// Far beyond what printing a text takes; reached only when the program opened its window.
constexpr int ExitMilliseconds = 60000;

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a search in the result
// simply finds nothing and the calling check fails.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The environment of a terminal without any display.
QProcessEnvironment WithoutDisplay()
{
    // A copy: the changes reach only the child that is given it, and the test's own environment
    // stays as it was.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited display would let the program reach the tester's desktop, and a run meant to
    // have no display would prove nothing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Without a display Qt cannot start on the desktop's platform: it would fail, not answer.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

} // namespace

class StartArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFirstArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<StartRequest::Action>("action");
        // The folder is compared in every row, so the rows that do not open a window also state
        // that it stays empty.
        QTest::addColumn<QString>("folder");
        using Action = StartRequest::Action;
        QTest::newRow("none") << QStringList{} << Action::OpenWindow << "";
        QTest::newRow("folder") << QStringList{"/home/a/Photos"} << Action::OpenWindow << "/home/a/Photos";
        QTest::newRow("help") << QStringList{"--help"} << Action::PrintHelp << "";
        QTest::newRow("short-help") << QStringList{"-h"} << Action::PrintHelp << "";
        QTest::newRow("version") << QStringList{"--version"} << Action::PrintVersion << "";
        QTest::newRow("unknown-option") << QStringList{"-x"} << Action::Refuse << "";
        QTest::newRow("remove-folder-menu")
            << QStringList{"--remove-folder-menu"} << Action::RemoveFolderMenu << "";
        // A folder whose name begins with a dash: after "--", or as a path.
        QTest::newRow("dash-folder-after-double-dash")
            << QStringList{"--", "-x"} << Action::OpenWindow << "-x";
        QTest::newRow("option-name-after-double-dash")
            << QStringList{"--", "--help"} << Action::OpenWindow << "--help";
        QTest::newRow("dash-folder-as-path") << QStringList{"./-x"} << Action::OpenWindow << "./-x";
        // Nothing follows the double dash, so the result equals that of no arguments at all.
        QTest::newRow("double-dash-alone") << QStringList{"--"} << Action::OpenWindow << "";
        // A dash counts as an option only with something after it: "-x" is refused, "-" alone is a
        // folder.
        QTest::newRow("single-dash-is-a-name") << QStringList{"-"} << Action::OpenWindow << "-";
        // Only the first argument counts.
        QTest::newRow("help-after-the-folder")
            << QStringList{"Photos", "--help"} << Action::OpenWindow << "Photos";
        QTest::newRow("folder-after-help")
            << QStringList{"--version", "Photos"} << Action::PrintVersion << "";
    }

    void readsTheFirstArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(StartRequest::Action, action);
        QFETCH(QString, folder);
        // The function takes byte strings while the table holds QStrings; toStdString encodes them
        // as UTF-8.
        std::vector<std::string> bytes;
        for (const QString& argument : arguments)
            bytes.push_back(argument.toStdString());

        const StartRequest request = ReadStartArguments(bytes);

        QCOMPARE(request.action, action);
        QCOMPARE(QString::fromStdString(request.folder), folder);
    }

    // The program itself: these end at once, print where a terminal shows them, and open no
    // window. Help and version need no display at all.
    void answersInTheTerminal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // False leaves the xcb platform with no display to connect to, where starting a Qt window
        // application aborts. Such a row passes only if the answer comes before that.
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        // The error text is compared whole, whereas the output column is only the beginning of
        // what is printed.
        QTest::addColumn<QString>("err");
        QTest::newRow("help-without-display")
            << QStringList{"--help"} << false << 0 << "Usage: quillory [FOLDER]"
            << "";
        QTest::newRow("short-help-without-display")
            << QStringList{"-h"} << false << 0 << "Usage: quillory [FOLDER]"
            << "";
        QTest::newRow("version-without-display")
            << QStringList{"--version"} << false << 0 << "quillory " QUILLORY_VERSION "\n"
            << "";
        // Qt's own options come out first; what follows them is read as usual.
        QTest::newRow("version-after-a-qt-option") << QStringList{"-platform", "offscreen", "--version"}
                                                   << true << 0 << "quillory " QUILLORY_VERSION "\n"
                                                   << "";
        QTest::newRow("unknown-option") << QStringList{"--verbose"} << true << 2 << ""
                                        << "quillory: unknown option '--verbose'\nTry 'quillory --help'.\n";
    }

    void answersInTheTerminal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment environment = WithoutDisplay();
        // Replaces the xcb value set by WithoutDisplay; the offscreen platform starts without a
        // screen.
        if (display)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        // An empty runtime directory of its own keeps the run apart from the user's session. It is
        // declared before the process, so it is deleted only after the process object is gone.
        const QTemporaryDir runtime;
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess program;
        program.setProcessEnvironment(environment);

        program.start(QStringLiteral(QUILLORY_PROGRAM), arguments);
        const bool ended = program.waitForFinished(ExitMilliseconds);
        // Must come before the check below, because a failed QVERIFY2 leaves the method at once.
        if (!ended)
            program.kill();

        QVERIFY2(ended, "the program did not end: it opened its window");
        // Checked ahead of the exit code, which has a meaning only after a normal exit. An abort
        // inside Qt shows up here as a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        // The help goes on after its usage line, so a prefix is enough. Every string starts with
        // an empty one, so an empty expectation needs its own test that nothing was printed.
        QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
    }

    // What the package runs on its removal: the folder menu files exactly as this program writes
    // them go, as the window writes them now and as earlier versions wrote them; a changed file
    // and the files of another program stay. No display is needed.
    void removesItsOwnFolderMenuFiles()
    {
        const QTemporaryDir folder;
        const fs::path ours = fs::path(folder.path().toStdString()) / "ours";
        const fs::path earlier = fs::path(folder.path().toStdString()) / "earlier";
        const fs::path others = fs::path(folder.path().toStdString()) / "others";
        const fs::path edited = fs::path(folder.path().toStdString()) / "edited";
        // Absolute and free of symbolic links, so the command written into the files names one
        // definite path however the build spells it. A missing program makes canonical throw.
        const std::string self = fs::canonical(QUILLORY_PROGRAM).string();
        // Writes one share's menu entry and its command through the store, as the program would.
        // The translator has to be set before the first write; without it the files take the form
        // of earlier versions. A failed QVERIFY in here returns from the lambda only.
        const auto write = [](const fs::path& share, const std::string& program, bool translated) {
            FolderMenuStore store(share);
            if (translated)
                store.SetMenuTextTranslator(FolderMenuTextTranslator());
            QVERIFY(store.OpenKey(kMenuEntryKey, true) &&
                    store.WriteString(kMenuEntryKey, "", std::string(kMenuText)));
            QVERIFY(store.OpenKey(kMenuCommandKey, true) &&
                    store.WriteString(kMenuCommandKey, "", ExpectedCommand(program)));
        };
        write(ours, self, true);
        write(earlier, self, false);
        // Same entry, but the command names another program: this alone must be enough to keep the
        // files.
        write(others, "/bin/sh", true);
        write(edited, self, true);
        const fs::path editedFile = edited / FolderMenuStore::kPrimaryFile;
        // The temporary stream closes at the end of this statement, so the added line is on disk
        // before the program reads the file.
        std::ofstream(editedFile, std::ios::app) << "Icon=mine\n";
        QVERIFY2(
            ReadFile(ours / FolderMenuStore::kPrimaryFile).find("\nName=Open Quillory in this folder\n") !=
                std::string::npos,
            "the entry is written in English");

        for (const fs::path& share : {ours, earlier, others, edited}) {
            // Lists directories as well as files, relative to the share and sorted, because the
            // iteration order is unspecified. The share itself must still exist after the run, or
            // the iterator throws.
            const auto filesUnder = [&share] {
                std::vector<std::string> files;
                for (const auto& entry : fs::recursive_directory_iterator(share))
                    files.push_back(fs::relative(entry.path(), share).string());
                std::sort(files.begin(), files.end());
                return files;
            };
            const std::vector<std::string> before = filesUnder();
            // Counted before the run, while the files exist. Directories are left out, since the
            // printed "removed" lines are matched against files alone.
            const auto regularFiles =
                std::count_if(before.begin(), before.end(), [&share](const std::string& name) {
                    return fs::is_regular_file(share / name);
                });
            QProcessEnvironment environment = WithoutDisplay();
            // Points the program at this share in place of the system's data directory.
            environment.insert("QUILLORY_SYSTEM_DATA_DIR", QString::fromStdString(share.string()));
            QProcess program;
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(QUILLORY_PROGRAM), {"--remove-folder-menu"});
            QVERIFY(program.waitForFinished(ExitMilliseconds));
            // Having nothing to remove is a success too: the share of the other program also
            // expects 0.
            QCOMPARE(program.exitCode(), 0);
            const QString printed = QString::fromUtf8(program.readAllStandardOutput());
            const std::vector<std::string> after = filesUnder();
            if (share == ours || share == earlier) {
                // Empty means that the directories are gone along with the files.
                QVERIFY2(after.empty(), qPrintable(share.c_str() + QStringLiteral(": ") + printed));
                QCOMPARE(printed.count(QStringLiteral("removed '")), regularFiles);
            } else if (share == edited) {
                // Only the altered file and the two directories leading to it remain; whatever
                // else was written beside it has been removed. The decision is thus made file by
                // file, not for the share as a whole.
                QCOMPARE(after, (std::vector<std::string>{"file-manager", "file-manager/actions",
                                                          FolderMenuStore::kPrimaryFile}));
            } else {
                QCOMPARE(after, before);
                QVERIFY(printed.isEmpty());
            }
            QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
        }
    }

    // The help cannot be printed (a full disk): the program says so in its exit status.
    void unwritableOutputFails()
    {
        QProcess program;
        // This Linux device opens normally and fails each write with "no space left", so the
        // failure is met while printing, not at the start.
        program.setStandardOutputFile(QStringLiteral("/dev/full"));

        program.start(QStringLiteral(QUILLORY_PROGRAM), {"--help"});

        QVERIFY(program.waitForFinished(ExitMilliseconds));
        // Distinct from 0 for a printed help and from 2 for a refused option.
        QCOMPARE(program.exitCode(), 1);
    }
};

// Starts only a QCoreApplication, so the test program itself needs no display either.
QTEST_GUILESS_MAIN(StartArgumentsTest)
#include "start_arguments_test.moc"
