// What the window's progress reporting costs a batch: the rename button's batch over a folder of
// N files (100,000) on a tmpfs, run as the window runs it (a job whose walk runs on a worker thread,
// with the progress dialog, its cancel button and the moves kept for undo) and through events that
// do nothing on the calling thread,
// in alternating rounds, each on a fresh folder.
//
//   progress_bench [--files N] [--rounds R] [--base DIR]      (defaults 100000, 5, /dev/shm)
//
// Prints the median time of each and the cost of the window's events in per cent.

#include "bench/bench_support.h"
#include "files/batch_rename.h"
#include "files/file_list.h"
#include "files/file_system.h"
#include "ui/batch_job.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quillory;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    bench::Fail("progress_bench", what);
}
using bench::Median;
using bench::Now;

std::string MakeFolder(const std::string& base, int files)
{
    std::string pattern = base + "/quillory-progress-XXXXXX";
    if (!mkdtemp(pattern.data()))
        Fail("cannot make a folder in " + base);
    char name[32];
    for (int i = 0; i < files; ++i) {
        std::snprintf(name, sizeof name, "/file %06d.txt", i);
        const int fd = open((pattern + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            Fail("cannot make the files");
        close(fd);
    }
    return pattern;
}

// The rename button's batch on a fresh folder: prefix "new_" to every name; seconds it took.
double TimeBatch(const std::string& base, int files, QWidget& window, bool withProgress)
{
    const std::string folder = MakeFolder(base, files);
    LinuxFileSystem fileSystem;
    fileSystem.ChangeFolder(folder);
    FileList list(fileSystem);
    list.StartReading();
    RenameOptions options;
    options.Mode = RenameMode::Addition;
    options.AddPlace = AtStart;
    options.AddText = "new_";

    BatchEvents silent;
    const double start = Now();
    if (withProgress) {
        BatchJob job(window, silent, BatchJob::Kind::Rename);
        job.SetWaitCursor(true);
        StartBatch(list, fileSystem);
        std::vector<std::string> names;
        names.reserve(list.Count());
        for (const FileEntry& entry : list.Entries())
            names.emplace_back(entry.name);
        QEventLoop loop;
        QObject::connect(&job, &BatchJob::Finished, &loop, &QEventLoop::quit);
        job.Start(names.size(),
                  [&](BatchEvents& events) { return WalkBatch(names, options, fileSystem, &events); });
        loop.exec();
        BatchReport report = job.TakeReport();
        FinishBatch(report, list, job);
        job.SetWaitCursor(false);
        ReportBatchEnd(report, job);
    } else {
        RunBatchRename(options, list, fileSystem, silent);
    }
    const double seconds = Now() - start;
    if (chdir("/") != 0)
        Fail("cannot leave the folder");
    std::filesystem::remove_all(folder);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    int files = 100000, rounds = 5;
    std::string base = "/dev/shm";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--files")
            files = std::atoi(argv[i + 1]);
        else if (option == "--rounds")
            rounds = std::atoi(argv[i + 1]);
        else if (option == "--base")
            base = argv[i + 1];
        else
            Fail("unknown option " + option);
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(657, 537);
    window.show();

    std::vector<double> plain, withProgress;
    for (int round = 0; round < rounds; ++round) {
        plain.push_back(TimeBatch(base, files, window, false));
        withProgress.push_back(TimeBatch(base, files, window, true));
    }
    const double a = Median(plain), b = Median(withProgress);
    std::printf("Batch of %d renames in %s, median of %d rounds each, alternating\n", files, base.c_str(),
                rounds);
    std::printf("  events that do nothing   %8.1f ms\n", a * 1000);
    std::printf("  the window's progress    %8.1f ms\n", b * 1000);
    std::printf("  cost of progress         %8.1f %%\n", (b - a) / a * 100);
    return 0;
}
