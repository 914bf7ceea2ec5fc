// Reading and sorting a folder: FileList::RescanFiles against `ls -f`, and the memory of a list
// of many entries.
//
//   file_list_bench [--files N] [--rounds R] [--base DIR] [--memory-files M]
//
// Makes a folder of N (100,000) empty files with generated names in DIR (/dev/shm, a tmpfs) and
// times, interleaved over R (7) rounds, on the warm folder:
//   first      a first reading: a new FileList (its collator made) reads, filters, sorts, builds
//   rescan     FileList::RescanFiles of the unchanged folder: a re-reading, which keeps the order
//              the last reading found for the names it finds again
//   read       LinuxFileSystem::ReadCurrentListing alone, into the room of the last one, as a rescan
//              reads (the system's part of a rescan)
//   sort       NameOrder::SortedIndexes alone, on the names read (the collation's part)
//   sort nat   the same in the natural order (numbers in names compared by value)
//   re-sort    FileList::SetOrder, each round into the other order: the list's entries put in the
//              order chosen in its menu, reading nothing
//   ls -f      the process `ls -f FOLDER`, output to /dev/null (reads, does not sort)
//   ls | wc    the processes `ls -f FOLDER | wc -l`, through sh
// and prints each one's median time and its ratio to `ls -f`, on the wall clock and in processor
// time (the latter is steadier on a shared machine). With M > 0 (1,000,000) it then makes a
// folder of M files and reads it twice in a fresh process of its own (--measure-memory FOLDER),
// which prints the resident memory before the readings, at their peak, and held by the list.
// The folders are removed at the end.

#include "bench/bench_support.h"
#include "bench/name_generator.h"
#include "files/file_list.h"
#include "files/file_system.h"
#include "files/name_order.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace quillory;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    bench::Fail("file_list_bench", what);
}
using bench::Median;
using bench::Now;

constexpr std::uint64_t Seed = 20240612;

void MakeFolder(const std::string& folder, size_t count)
{
    std::filesystem::create_directory(folder);
    bench::CreateEmptyFiles("file_list_bench", folder, bench::GenerateNames(count, Seed));
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak of this process's own memory. Not getrusage's ru_maxrss: across the exec of a spawned
// process it keeps the peak of the parent whose memory the child started with.
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

// Run in a fresh process, so that the peak belongs to the readings alone: a first one and a
// re-reading of the unchanged folder.
int MeasureMemory(const std::string& folder)
{
    LinuxFileSystem fileSystem;
    fileSystem.ChangeFolder(folder);
    FileList list(fileSystem);
    const long before = ResidentKiB();
    list.StartReading();
    // A second reading: the list keeps the room of the one it no longer needs for the next.
    list.RescanFiles();
    const long peak = PeakResidentKiB();
    const long held = ResidentKiB();
    const double entries = static_cast<double>(list.Count());
    std::printf("  %zu entries: resident %.1f MiB before the readings, %.1f MiB at their peak, %.1f MiB held "
                "by the list\n",
                list.Count(), before / 1024.0, peak / 1024.0, held / 1024.0);
    std::printf("  per entry: %.0f bytes at the peak, %.0f bytes held (the names average %.1f bytes)\n",
                (peak - before) * 1024.0 / entries, (held - before) * 1024.0 / entries, [&] {
                    double bytes = 0;
                    for (const FileEntry& entry : list.Entries())
                        bytes += static_cast<double>(entry.name.size());
                    return bytes / entries;
                }());
    return 0;
}

// Processor seconds used so far by this process and by the children it waited for: on a shared
// machine the wall clock also counts the time spent waiting for a core.
double CpuSeconds()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            seconds += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    }
    return seconds;
}

struct Contender
{
    const char* label;
    std::function<void()> run;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
};

} // namespace

int main(int argc, char** argv)
{
    size_t files = 100000, rounds = 7, memoryFiles = 1000000;
    std::string base = "/dev/shm";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--measure-memory" && i + 1 < argc)
            return MeasureMemory(argv[i + 1]);
        if (i + 1 >= argc)
            Fail("missing value after " + option);
        if (option == "--files")
            files = bench::ParseCount("file_list_bench", argv[++i]);
        else if (option == "--rounds")
            rounds = std::max<size_t>(1, bench::ParseCount("file_list_bench", argv[++i]));
        else if (option == "--memory-files")
            memoryFiles = bench::ParseCount("file_list_bench", argv[++i]);
        else if (option == "--base")
            base = argv[++i];
        else
            Fail("unknown option: " + option);
    }

    const std::string work = base + "/quillory-list-bench.XXXXXX";
    std::vector<char> workPath(work.begin(), work.end());
    workPath.push_back('\0');
    if (mkdtemp(workPath.data()) == nullptr)
        Fail(work + ": " + std::strerror(errno));
    const std::string workDir = workPath.data();
    struct Cleanup
    {
        std::string dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{workDir};

    const std::string folder = workDir + "/folder";
    MakeFolder(folder, files);
    const std::string locale = CollationLocaleName();
    std::printf("FileList::RescanFiles against ls -f: %zu files in %s, %zu rounds, collation \"%s\"\n", files,
                base.c_str(), rounds, locale.empty() ? "root" : locale.c_str());

    LinuxFileSystem fileSystem;
    fileSystem.ChangeFolder(folder);
    const double firstStart = Now();
    FileList list(fileSystem);
    list.StartReading();
    const double first = Now() - firstStart;
    // The sort gets the names in the order the folder gives them, as a rescan does.
    const std::vector<FolderItem> items = fileSystem.ReadCurrentFolder();
    std::vector<std::string_view> views;
    for (const FolderItem& item : items)
        views.push_back(item.name);
    NameOrder order;
    const NameOrder natural(ListOrder::Natural);
    FileList reSorted(fileSystem);
    reSorted.StartReading();
    FolderListing reading;

    const std::string lsCommand = "ls -f '" + folder + "' | wc -l";
    std::vector<Contender> contenders = {
        {"first",
         [&] {
             FileList fresh(fileSystem);
             fresh.StartReading();
         },
         {},
         {}},
        {"rescan", [&] { list.RescanFiles(); }, {}, {}},
        {"read", [&] { fileSystem.ReadCurrentListing(reading); }, {}, {}},
        {"sort", [&] { (void)order.SortedIndexes(views); }, {}, {}},
        {"sort nat", [&] { (void)natural.SortedIndexes(views); }, {}, {}},
        {"re-sort",
         [&] {
             reSorted.SetOrder(reSorted.Order() == ListOrder::Name ? ListOrder::Natural : ListOrder::Name);
         },
         {},
         {}},
        {"ls -f",
         [&] {
             bench::Run("file_list_bench", {"ls", "-f", folder});
         },
         {},
         {}},
        {"ls | wc",
         [&] {
             bench::Run("file_list_bench", {"sh", "-c", lsCommand});
         },
         {},
         {}},
    };
    for (size_t round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            Contender& contender = contenders[(i + round) % contenders.size()];
            const double start = Now(), cpuStart = CpuSeconds();
            contender.run();
            contender.seconds.push_back(Now() - start);
            contender.cpuSeconds.push_back(CpuSeconds() - cpuStart);
        }
    }

    std::printf("  entries listed: %zu; the first reading (collator made too): %.1f ms\n", list.Count(),
                first * 1e3);
    const Contender& lsAlone =
        *std::find_if(contenders.begin(), contenders.end(), [](const Contender& contender) {
            return std::string_view(contender.label) == "ls -f";
        });
    const double ls = Median(lsAlone.seconds), lsCpu = Median(lsAlone.cpuSeconds);
    std::printf("    %-9s %10s %9s %12s %9s\n", "what", "median ms", "to ls -f", "CPU ms", "to ls -f");
    for (const Contender& contender : contenders) {
        const double median = Median(contender.seconds), cpu = Median(contender.cpuSeconds);
        std::printf("    %-9s %10.1f %8.2fx %12.1f %8.2fx\n", contender.label, median * 1e3, median / ls,
                    cpu * 1e3, cpu / lsCpu);
    }
    std::printf("  a re-reading costs %.2fx a first reading (CPU: %.2fx)\n",
                Median(contenders[1].seconds) / Median(contenders[0].seconds),
                Median(contenders[1].cpuSeconds) / Median(contenders[0].cpuSeconds));
    std::fflush(stdout);

    if (memoryFiles > 0) {
        std::filesystem::remove_all(folder);
        const std::string big = workDir + "/big";
        std::printf("\nMemory of a list of %zu entries (a fresh process reads them twice):\n", memoryFiles);
        std::fflush(stdout);
        MakeFolder(big, memoryFiles);
        bench::Run("file_list_bench",
                   {std::filesystem::read_symlink("/proc/self/exe").string(), "--measure-memory", big}, true);
    }
    return 0;
}
