// The window on a big folder: how soon it is usable, and how long a key typed into the extension
// filter takes.
//
//   window_bench [--files N] [--filter-files M] [--rounds R] [--base DIR]
//
// Makes a folder of N (1,000,000) empty files with generated names in DIR (/dev/shm, a tmpfs) and
// times, interleaved over R (3) rounds:
//   ls -f      the process `ls -f FOLDER`, output to /dev/null (reads, does not sort)
//   window     a process that starts the window on the folder (offscreen) and ends as soon as the
//              file list shows every file and the window has painted: its whole run, the part
//              from its start to the first painted window (the list may still be being read), and
//              the part from its start to the painted list
// and prints the medians and their ratios to `ls -f`. Then it makes a folder of M (100,000) files
// and types "txt" into the extension filter and deletes it again, one key at a time, timing each
// key from the key to the repainted list (R rounds; median and slowest per key).
// Settings and the folder menu files go to a temporary folder, never to the user's. The folders
// are removed at the end.

#include "bench/bench_support.h"
#include "bench/name_generator.h"
#include "files/file_system.h"
#include "files/volumes.h"
#include "settings/system_key_stores.h"
#include "ui/application_setup.h"
#include "ui/services.h"
#include "ui/unit1.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace quillory;

namespace {

constexpr const char* Program = "window_bench";
constexpr std::uint64_t Seed = 20241122;

[[noreturn]] void Fail(const std::string& what)
{
    bench::Fail(Program, what);
}

void MakeFolder(const std::string& folder, size_t count)
{
    std::filesystem::create_directory(folder);
    bench::CreateEmptyFiles(Program, folder, bench::GenerateNames(count, Seed));
}

// The settings of the window's process go to a temporary folder of its own.
std::string PrivateHome()
{
    std::string home = std::filesystem::temp_directory_path() / "window-bench-home.XXXXXX";
    if (mkdtemp(home.data()) == nullptr)
        Fail("cannot make a temporary folder");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("QUILLORY_SYSTEM_DATA_DIR", (home + "/system").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    std::filesystem::create_directories(home + "/system");
    std::filesystem::create_directory(home + "/runtime");
    std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
    return home;
}

// The window, as the program's main builds it, on a folder.
class Window
{
public:
    explicit Window(const std::string& folder)
        : m_services{m_fileSystem, m_volumes, m_shell, m_boxes, m_keyStores, m_admin, m_program},
          m_form(m_services, folder)
    {
        m_form.show();
    }

    // Runs the event loop until the window has been painted once.
    void WaitForWindow()
    {
        struct PaintSeen : QObject
        {
            bool painted = false;
            bool eventFilter(QObject*, QEvent* event) override
            {
                painted = painted || event->type() == QEvent::Paint;
                return false;
            }
        } seen;
        m_form.installEventFilter(&seen);
        while (!seen.painted)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        m_form.removeEventFilter(&seen);
    }

    // Runs the event loop until the file list shows `count` rows, then until it is painted.
    void WaitForRows(int count)
    {
        const double deadline = bench::Now() + 600;
        QTimer wake; // so that the deadline is looked at now and then
        wake.start(1000);
        // Waits for each event rather than polling: the folder is read on another thread, which a
        // polling loop would keep from one of the cores.
        while (Rows() != count) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (bench::Now() > deadline)
                Fail("the file list never showed " + std::to_string(count) + " rows");
        }
        QApplication::processEvents();
    }

    int Rows() const { return FileList()->model() ? FileList()->model()->rowCount() : -1; }
    QLineEdit* Filter() const { return m_form.findChild<QLineEdit*>("Edit5"); }

private:
    QListView* FileList() const { return m_form.findChild<QListView*>("FileListBox"); }

    LinuxFileSystem m_fileSystem;
    LinuxVolumeSource m_volumes;
    QtDesktopShell m_shell;
    QtDialogBoxes m_boxes;
    SystemKeyStores m_keyStores;
    SystemAdminCheck m_admin;
    SystemProgramLocation m_program;
    Services m_services;
    TForm1 m_form;
};

// The window's own process: starts the window on the folder, waits for its `count` rows, does the
// work, and ends without tearing the window down.
[[noreturn]] void InWindow(int argc, char** argv, const std::string& folder, int count,
                           const std::function<void(Window&)>& work,
                           const std::function<void()>& painted = {})
{
    const std::string home = PrivateHome();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    SetUpApplication();
    Window window(folder);
    window.WaitForWindow();
    if (painted)
        painted();
    window.WaitForRows(count);
    work(window);
    std::fflush(stdout);
    std::filesystem::remove_all(home);
    std::_Exit(0);
}

// Types "txt" into the filter and takes it back, key by key; prints per key "KEY median slowest".
void TypeIntoFilter(Window& window, size_t rounds)
{
    QLineEdit* filter = window.Filter();
    if (filter == nullptr)
        Fail("no extension filter in the window");
    const std::vector<std::string> keys = {"t", "x", "t", "Backspace", "Backspace", "Backspace"};
    std::vector<std::vector<double>> times(keys.size());
    for (size_t round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const double before = bench::Now();
            if (keys[k] == "Backspace")
                filter->backspace();
            else
                filter->insert(QString::fromStdString(keys[k]));
            QApplication::processEvents();
            times[k].push_back((bench::Now() - before) * 1000);
        }
    }
    for (size_t k = 0; k < keys.size(); ++k)
        std::printf("%s %.1f %.1f\n", keys[k].c_str(), bench::Median(times[k]),
                    *std::max_element(times[k].begin(), times[k].end()));
}

// Runs this program with the arguments and returns what it printed.
std::string Output(const std::vector<std::string>& arguments)
{
    std::string command = "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'"; // the arguments are our own folder paths and numbers
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        Fail("cannot start " + command);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (pclose(pipe) != 0)
        Fail(command + " failed");
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    size_t files = 1'000'000, filterFiles = 100'000, rounds = 3;
    std::string base = "/dev/shm";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--open" && i + 2 < argc) {
            // The milliseconds from the process's start to the painted window, and to the painted list.
            const double start = bench::Now();
            InWindow(
                argc, argv, argv[i + 1], static_cast<int>(bench::ParseCount(Program, argv[i + 2])),
                [&](Window&) { std::printf("%.3f\n", (bench::Now() - start) * 1000); },
                [&] { std::printf("%.3f ", (bench::Now() - start) * 1000); });
        }
        if (option == "--filter" && i + 3 < argc) {
            const size_t typingRounds = bench::ParseCount(Program, argv[i + 3]);
            InWindow(argc, argv, argv[i + 1], static_cast<int>(bench::ParseCount(Program, argv[i + 2])),
                     [&](Window& window) { TypeIntoFilter(window, typingRounds); });
        }
        if (i + 1 >= argc)
            Fail("usage: window_bench [--files N] [--filter-files M] [--rounds R] [--base DIR]");
        if (option == "--files")
            files = bench::ParseCount(Program, argv[++i]);
        else if (option == "--filter-files")
            filterFiles = bench::ParseCount(Program, argv[++i]);
        else if (option == "--rounds")
            rounds = std::max<size_t>(1, bench::ParseCount(Program, argv[++i]));
        else if (option == "--base")
            base = argv[++i];
        else
            Fail("unknown option " + option);
    }

    std::string work = base + "/window-bench.XXXXXX";
    if (mkdtemp(work.data()) == nullptr)
        Fail("cannot make a folder in " + base);
    const std::string big = work + "/big", filtered = work + "/filtered";
    MakeFolder(big, files);

    std::vector<double> ls, whole, visible, inside;
    for (size_t round = 0; round < rounds; ++round) {
        double start = bench::Now();
        bench::Run(Program, {"ls", "-f", big});
        ls.push_back((bench::Now() - start) * 1000);
        start = bench::Now();
        const std::string reported = Output({"--open", big, std::to_string(files)});
        whole.push_back((bench::Now() - start) * 1000);
        double painted = 0, listed = 0;
        if (std::sscanf(reported.c_str(), "%lf %lf", &painted, &listed) != 2)
            Fail("the window's process reported " + reported);
        visible.push_back(painted);
        inside.push_back(listed);
    }
    const double lsMedian = bench::Median(ls);
    std::printf("The window on a folder of %zu files in %s, %zu rounds (median ms, ratio to ls -f):\n", files,
                base.c_str(), rounds);
    std::printf("  ls -f                         %9.1f  1.00x\n", lsMedian);
    std::printf("  window, start to painted window %7.1f  %.2fx\n", bench::Median(visible),
                bench::Median(visible) / lsMedian);
    std::printf("  window, start to painted list %9.1f  %.2fx\n", bench::Median(inside),
                bench::Median(inside) / lsMedian);
    std::printf("  window process, whole         %9.1f  %.2fx\n", bench::Median(whole),
                bench::Median(whole) / lsMedian);
    std::filesystem::remove_all(big);

    MakeFolder(filtered, filterFiles);
    std::printf("Typing into the extension filter at %zu files, %zu rounds (ms from key to painted list):\n",
                filterFiles, rounds);
    std::printf("  key        median  slowest\n");
    const std::string typed =
        Output({"--filter", filtered, std::to_string(filterFiles), std::to_string(rounds)});
    char key[32];
    double median = 0, slowest = 0;
    for (const char* line = typed.c_str(); std::sscanf(line, "%31s %lf %lf", key, &median, &slowest) == 3;) {
        std::printf("  %-9s %7.1f %8.1f\n", key, median, slowest);
        const char* next = std::strchr(line, '\n');
        if (next == nullptr)
            break;
        line = next + 1;
    }
    std::filesystem::remove_all(work);
    return 0;
}
