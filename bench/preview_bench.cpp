// The preview's update: what follows a change of the main window's controls, step by step.
//
//   preview_bench [--files "N1 N2 ..."] [--rounds R] [--base DIR]
//
// Makes a folder of N files (10,000 and 100,000) with generated names in DIR (/dev/shm, a tmpfs),
// reads it into a FileList as the window does, and times over R (7) rounds, for a few renames:
//   copy    the names of the list copied for the worker (the window's thread)
//   plan    MakePreviewPlan: PlanBatchInFolder (the folder read, the dry-run walk) and the rows
//           with their outcomes (the worker thread)
//   (dry)   PlanBatchInFolder alone, timed apart in the same rounds: the engine's share of `plan`
//   reset   the model reset with the plan, and the table view shown on the offscreen platform
//           laying out and painting its first screen (the window's thread)
//   total   the three together: the update after the 30 ms pause that gathers a burst of changes
// It prints each step's median in milliseconds. The folders are removed at the end.

#include "bench/bench_support.h"
#include "bench/name_generator.h"
#include "files/file_list.h"
#include "files/file_system.h"
#include "ui/preview_model.h"
#include "ui/preview_plan.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quillory;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    bench::Fail("preview_bench", what);
}
using bench::Median;
using bench::Now;

constexpr std::uint64_t Seed = 20240612;

void MakeFolder(const std::string& folder, size_t count)
{
    std::filesystem::create_directory(folder);
    bench::CreateEmptyFiles("preview_bench", folder, bench::GenerateNames(count, Seed));
}

struct Rename
{
    const char* label;
    RenameOptions options;
};

std::vector<Rename> Renames()
{
    RenameOptions prefix;
    prefix.Mode = RenameMode::Addition;
    prefix.AddPlace = AtStart;
    prefix.AddText = "new_";
    RenameOptions upper;
    upper.Mode = RenameMode::LetterCase;
    upper.CaseStyle = AllUpper;
    // Every new name holds " (", which a numbered name holds too: the preview must not take it for one.
    RenameOptions parentheses;
    parentheses.Mode = RenameMode::Addition;
    parentheses.AddPlace = AtEnd;
    parentheses.AddText = " (copy)";
    // Names that begin with digits lose them and some then meet: renamed, numbered and unchanged mixed.
    RenameOptions digits;
    digits.Mode = RenameMode::Removal;
    digits.RemovalKind = LeadingDigits;
    RenameOptions nothing;
    nothing.Mode = RenameMode::Replacement;
    nothing.SearchText = "no such text";
    return {{"prefix new_", prefix},
            {"upper case", upper},
            {"suffix \" (copy)\"", parentheses},
            {"leading digits", digits},
            {"no change", nothing}};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<size_t> sizes = {10000, 100000};
    size_t rounds = 7;
    std::string base = "/dev/shm";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            Fail("missing value after " + option);
        if (option == "--files") {
            sizes.clear();
            std::istringstream list(argv[++i]);
            for (std::string word; list >> word;)
                sizes.push_back(bench::ParseCount("preview_bench", word.c_str()));
        } else if (option == "--rounds") {
            rounds = std::max<size_t>(1, bench::ParseCount("preview_bench", argv[++i]));
        } else if (option == "--base") {
            base = argv[++i];
        } else {
            Fail("unknown option: " + option);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const std::string work = base + "/quillory-preview-bench.XXXXXX";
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

    QTableView table;
    PreviewModel model;
    table.setModel(&model);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->hide();
    table.horizontalHeader()->setStretchLastSection(true);
    table.resize(720, 460);
    table.show();

    std::printf("The preview's update, median of %zu rounds, in ms (folders in %s)\n", rounds, base.c_str());
    std::printf("  %-8s %-18s %8s %8s %8s %8s %8s   %s\n", "files", "rename", "copy", "plan", "(dry)",
                "reset", "total", "outcomes");
    for (const size_t count : sizes) {
        const std::string folder = workDir + "/folder" + std::to_string(count);
        MakeFolder(folder, count);
        LinuxFileSystem fileSystem;
        fileSystem.ChangeFolder(folder);
        FileList list(fileSystem);
        list.StartReading();

        for (const Rename& rename : Renames()) {
            std::vector<double> copy, plan, reset, total, dry;
            std::shared_ptr<const PreviewPlan> last;
            for (size_t round = 0; round < rounds; ++round) {
                // Each reset replaces the full table of the round before, as a live update does.
                const double start = Now();
                std::vector<std::string> names;
                names.reserve(list.Count());
                for (const FileEntry& entry : list.Entries())
                    names.emplace_back(entry.name);
                const double copied = Now();
                std::optional<PreviewPlan> made = MakePreviewPlan(
                    list.ListedFolder(), names, NameBuilder(NormalisedOptions(rename.options)));
                if (!made)
                    Fail("the plan was abandoned");
                auto shared = std::make_shared<const PreviewPlan>(std::move(*made));
                const double planned = Now();
                model.SetPlan(shared);
                QApplication::processEvents();
                table.viewport()->repaint();
                const double shown = Now();
                copy.push_back(copied - start);
                plan.push_back(planned - copied);
                reset.push_back(shown - planned);
                total.push_back(shown - start);
                last = shared;
                const double dryStart = Now();
                (void)PlanBatchInFolder(list.ListedFolder(), names, rename.options);
                dry.push_back(Now() - dryStart);
            }
            std::string outcomes;
            const std::pair<PreviewOutcome, const char*> kinds[] = {
                {PreviewOutcome::Renamed, "renamed"}, {PreviewOutcome::Numbered, "numbered"},
                {PreviewOutcome::Unchanged, "same"},  {PreviewOutcome::Taken, "taken"},
                {PreviewOutcome::Refused, "refused"}, {PreviewOutcome::NotReached, "not reached"}};
            for (const auto& [kind, word] : kinds) {
                if (last->Count(kind) != 0)
                    outcomes +=
                        (outcomes.empty() ? "" : ", ") + std::to_string(last->Count(kind)) + " " + word;
            }
            std::printf("  %-8zu %-18s %8.1f %8.1f %8.1f %8.1f %8.1f   %s\n", count, rename.label,
                        Median(copy) * 1e3, Median(plan) * 1e3, Median(dry) * 1e3, Median(reset) * 1e3,
                        Median(total) * 1e3, outcomes.c_str());
        }
    }
    return 0;
}
