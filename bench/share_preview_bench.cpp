// The preview's plan on a folder of a network share, key after key.
//
//   share_preview_bench FOLDER [ROUNDS]
//
// Lists FOLDER once, as the window does when it opens it, then makes the preview's plan
// (PlanBatchInFolder, the call the window's worker makes for every change of the controls) ROUNDS
// times (5; 0 lists only) over the listed files with the prefix "x_", as after each key typed.
// Prints the seconds of each plan and their median. bench/share_bench.sh --preview mounts the share
// and counts the requests the plans send.

#include "bench/bench_support.h"
#include "files/batch_rename.h"
#include "files/file_system.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace quillory;

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        bench::Fail("share_preview_bench", "usage: share_preview_bench FOLDER [ROUNDS]");
    const std::string folder = argv[1];
    const std::size_t rounds = argc == 3 ? bench::ParseCount("share_preview_bench", argv[2]) : 5;

    LinuxFileSystem fileSystem(folder);
    std::vector<std::string> names;
    for (const FolderItem& item : fileSystem.ReadCurrentFolder()) {
        if (item.kind == EntryKind::File)
            names.push_back(item.name);
    }
    if (fileSystem.ReadError() != 0)
        bench::Fail("share_preview_bench", folder + ": cannot be read");
    const std::string path = fileSystem.CurrentFolder();

    RenameOptions prefix;
    prefix.Mode = RenameMode::Addition;
    prefix.AddPlace = AtStart;
    prefix.AddText = "x_";
    std::vector<double> seconds;
    for (std::size_t round = 0; round < rounds; ++round) {
        const double start = bench::Now();
        const BatchReport report = PlanBatchInFolder(path, names, prefix);
        seconds.push_back(bench::Now() - start);
        if (report.Renamed() != names.size())
            bench::Fail("share_preview_bench", "the plan renames " + std::to_string(report.Renamed()) +
                                                   " of " + std::to_string(names.size()) + " files");
        std::printf("plan %zu: %.3f s\n", round + 1, seconds.back());
        std::fflush(stdout);
    }
    if (!seconds.empty())
        std::printf("%zu files, median of %zu plans: %.3f s\n", names.size(), rounds, bench::Median(seconds));
    return 0;
}
