// The window program's command line: what each first argument asks for, and the answers that end
// the program without a window, run as a user runs them in a terminal.

#include "ui/start_arguments.h"

#include "quillory_version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;

Q_DECLARE_METATYPE(quillory::StartRequest::Action)

namespace {

// Far beyond what printing a text takes; reached only when the program opened its window.
constexpr int ExitMilliseconds = 60000;

} // namespace

class StartArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFirstArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<StartRequest::Action>("action");
        QTest::addColumn<QString>("folder");
        using Action = StartRequest::Action;
        QTest::newRow("none") << QStringList{} << Action::OpenWindow << "";
        QTest::newRow("folder") << QStringList{"/home/a/Photos"} << Action::OpenWindow << "/home/a/Photos";
        QTest::newRow("help") << QStringList{"--help"} << Action::PrintHelp << "";
        QTest::newRow("short-help") << QStringList{"-h"} << Action::PrintHelp << "";
        QTest::newRow("version") << QStringList{"--version"} << Action::PrintVersion << "";
        QTest::newRow("unknown-option") << QStringList{"-x"} << Action::Refuse << "";
        // A folder whose name begins with a dash: after "--", or as a path.
        QTest::newRow("dash-folder-after-double-dash")
            << QStringList{"--", "-x"} << Action::OpenWindow << "-x";
        QTest::newRow("option-name-after-double-dash")
            << QStringList{"--", "--help"} << Action::OpenWindow << "--help";
        QTest::newRow("dash-folder-as-path") << QStringList{"./-x"} << Action::OpenWindow << "./-x";
        QTest::newRow("double-dash-alone") << QStringList{"--"} << Action::OpenWindow << "";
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
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // Without a display Qt cannot start on the desktop's platform: it would fail, not answer.
        environment.insert("QT_QPA_PLATFORM", display ? "offscreen" : "xcb");
        const QTemporaryDir runtime;
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess program;
        program.setProcessEnvironment(environment);

        program.start(QStringLiteral(QUILLORY_PROGRAM), arguments);
        const bool ended = program.waitForFinished(ExitMilliseconds);
        if (!ended)
            program.kill();

        QVERIFY2(ended, "the program did not end: it opened its window");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
    }

    // The help cannot be printed (a full disk): the program says so in its exit status.
    void unwritableOutputFails()
    {
        QProcess program;
        program.setStandardOutputFile(QStringLiteral("/dev/full"));

        program.start(QStringLiteral(QUILLORY_PROGRAM), {"--help"});

        QVERIFY(program.waitForFinished(ExitMilliseconds));
        QCOMPARE(program.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(StartArgumentsTest)
#include "start_arguments_test.moc"
