// The dry run and the real run are the same walk; these tests hold them to it on many generated
// folders, and hold the fast collision numbering to the plain rule of probing 1, 2, 3...
#include "../support/file_flags.h"
#include "files/batch_rename.h"
#include "rules/build_new_name.h"
#include "rules/file_extension.h"
#include "silent_view.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <set>

using namespace quillory;

namespace {

// The rule as stated, without the remembered numbers: an existence test, then 1, 2, 3... for each
// file in turn, passing over every name an entry bears; a file whose new name would hide it, or
// that a folder bears, keeps its name.
std::vector<EntryResult> PlainRuleWalk(const std::vector<std::string>& names, const RenameOptions& options,
                                       FolderPicture& folder)
{
    std::vector<EntryResult> results;
    const NameBuilder builder(options);
    const auto holdsFile = [&](const std::string& name) {
        const auto kind = folder.Lookup(name);
        return kind && *kind != EntryKind::Folder;
    };
    for (const std::string& oldName : names) {
        const NewNameResult built = builder.Build(oldName, NameContext{});
        if (!built.Accepted)
            break;
        std::string target = built.NewName;
        if (target != oldName && holdsFile(target) && options.NumberOnCollision) {
            const Text text = DecodeName(target);
            const Text extension = FileExtension(text);
            const std::string stem =
                EncodeName(std::u32string_view(text).substr(0, text.size() - extension.size()));
            for (int n = 1;; ++n) {
                target = stem + " (" + std::to_string(n) + ")" + EncodeName(extension);
                if (!folder.Lookup(target))
                    break;
            }
        }
        // A name that would hide the file is never given.
        const bool hidden = target.empty() || (target.starts_with('.') && !oldName.starts_with('.'));
        if (target != oldName && !hidden && folder.Move(oldName, target) == 0)
            results.push_back({oldName, target, EntryOutcome::Renamed});
    }
    return results;
}

std::vector<std::pair<std::string, std::string>> Renames(const BatchReport& report)
{
    std::vector<std::pair<std::string, std::string>> renames;
    for (const EntryResult& entry : report.entries) {
        if (entry.outcome == EntryOutcome::Renamed)
            renames.emplace_back(entry.oldName, entry.target);
    }
    return renames;
}

// Names from a small alphabet, so that new names collide with each other, with numbered names
// and with folders.
std::string RandomName(std::mt19937& random)
{
    static const std::vector<std::string> pieces = {"a", "A",   "b",    "1", "2", "9",    " ",    ".",
                                                    "-", "(1)", " (2)", "я", "Я", ".txt", ".TXT", "\xff"};
    std::string name;
    const int count = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < count; ++i)
        name += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    return name;
}

RenameOptions RandomOptions(std::mt19937& random)
{
    RenameOptions options;
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    options.Mode = static_cast<RenameMode>(pick(1, RenameModeCount - 1));
    options.CaseStyle = pick(0, 3);
    options.RemovalKind = pick(0, 2);
    options.SearchText = std::vector<std::string>{"a", "1", " ", "."}[size_t(pick(0, 3))];
    options.ReplacementText = std::vector<std::string>{"b", "", "2", "a"}[size_t(pick(0, 3))];
    options.MatchCase = pick(0, 1) == 1;
    options.AddPlace = pick(0, 2);
    options.AddText = std::vector<std::string>{"a", " (1)", "b"}[size_t(pick(0, 2))];
    options.AddPositionText = "1";
    options.ShiftDirection = pick(0, 1);
    options.KeepExtension = pick(0, 1) == 1;
    options.NumberOnCollision = pick(0, 3) != 0;
    return options;
}

} // namespace

TEST(BatchPlan, DryRunForeseesTheRealRunOnGeneratedFolders)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const int files = std::uniform_int_distribution<int>(0, 25)(random);
        std::set<std::string> taken = {".", ".."};
        for (int i = 0; i < files + 3; ++i) {
            const std::string name = RandomName(random);
            if (!taken.insert(name).second)
                continue;
            if (i < files)
                folder.AddFile(name);
            else
                folder.MakeFolder(name);
        }
        const RenameOptions options = RandomOptions(random);
        const auto contentsBefore = folder.ContentSet();

        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        LinuxFileSystem fileSystem;
        FileList list(fileSystem);
        list.StartReading();
        SilentView view;
        const BatchReport plan = RunBatch(options, list, fileSystem, view, {BatchKind::DryRun});
        EXPECT_EQ(folder.ContentSet(), contentsBefore); // the dry run changes nothing
        // The same plan, read through the folder's path alone, as the preview reads it.
        std::vector<std::string> names;
        for (const FileEntry& entry : list.Entries())
            names.emplace_back(entry.name);
        const BatchReport planByPath = PlanBatchInFolder(folder.Path(), names, options);
        ASSERT_EQ(planByPath.entries.size(), plan.entries.size());
        for (size_t i = 0; i < plan.entries.size(); ++i)
            EXPECT_EQ(planByPath.entries[i].target, plan.entries[i].target);

        const BatchReport outcome = RunBatch(options, list, fileSystem, view);
        ASSERT_EQ(plan.entries.size(), outcome.entries.size());
        for (size_t i = 0; i < plan.entries.size(); ++i) {
            SCOPED_TRACE(plan.entries[i].oldName);
            EXPECT_EQ(plan.entries[i].outcome, outcome.entries[i].outcome);
            EXPECT_EQ(plan.entries[i].target, outcome.entries[i].target);
        }
        EXPECT_EQ(plan.completed, outcome.completed);
        EXPECT_EQ(folder.ContentSet(), contentsBefore);
    }
    ASSERT_EQ(chdir("/"), 0);
}

// The plan of a big folder looks at its entries' protection on a second thread while it walks:
// each protected file, and only those, is foreseen as refused, whichever of the two looked.
TEST(BatchPlan, ForeseesEachProtectedFileOfABigFolder)
{
    TempFolder folder;
    // Every third name has no leading digits and keeps its name, so that the walk passes over
    // entries the second thread looks at.
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%sf%05d.txt", i % 3 == 2 ? "" : "1", i);
        names.push_back(name);
        folder.AddFile(name);
    }
    std::set<std::string> protectedNames;
    for (size_t i = 1; i < names.size(); i += 97) {
        if (!SetImmutable(folder / names[i], true))
            GTEST_SKIP() << "this file system has no immutable flag";
        protectedNames.insert(names[i]);
    }
    RenameOptions options;
    options.Mode = RenameMode::Removal;
    options.RemovalKind = LeadingDigits;

    const BatchReport plan = PlanBatchInFolder(folder.Path(), names, options);
    for (const std::string& name : protectedNames)
        SetImmutable(folder / name, false);
    ASSERT_EQ(plan.entries.size(), names.size());
    EXPECT_FALSE(plan.entriesForeseen); // each entry was asked
    for (size_t i = 0; i < names.size(); ++i) {
        const EntryResult& entry = plan.entries[i];
        SCOPED_TRACE(entry.oldName);
        if (i % 3 == 2) {
            EXPECT_EQ(entry.outcome, EntryOutcome::Unchanged);
        } else if (protectedNames.contains(entry.oldName)) {
            EXPECT_EQ(entry.outcome, EntryOutcome::Refused);
            EXPECT_EQ(entry.reason, RefusalReason::Protected);
        } else {
            EXPECT_EQ(entry.outcome, EntryOutcome::Renamed);
        }
    }
}

TEST(BatchPlan, NumbersAreThoseOfOneByOneProbing)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<FolderItem> items;
        std::vector<std::string> names;
        // Every tenth list is long enough for the new names to be built ahead of the walk.
        const int files = round % 10 == 0 ? std::uniform_int_distribution<int>(300, 1500)(random)
                                          : std::uniform_int_distribution<int>(1, 30)(random);
        for (int i = 0; i < files; ++i) {
            const std::string name = RandomName(random);
            // No folder holds a file named "." or "..".
            if (name != "." && name != ".." && std::ranges::find(names, name) == names.end()) {
                names.push_back(name);
                items.push_back({name, EntryKind::File});
            }
        }
        items.push_back({"a (1)", EntryKind::Folder});
        items.push_back({"b (2).txt", EntryKind::File}); // taken, but not in the list
        RenameOptions options = RandomOptions(random);
        options.NumberOnCollision = true;

        FolderPicture fast(items), plain(items);
        std::vector<std::pair<std::string, std::string>> expected;
        for (const EntryResult& entry : PlainRuleWalk(names, options, plain))
            expected.emplace_back(entry.oldName, entry.target);
        EXPECT_EQ(Renames(WalkBatch(names, options, fast)), expected);
    }
}

TEST(BatchPlan, ManyFilesToOneNameAreNumberedInOrder)
{
    std::vector<std::string> names;
    std::vector<FolderItem> items;
    for (int i = 1; i <= 2000; ++i) {
        names.push_back(std::to_string(i) + "x.txt");
        items.push_back({names.back(), EntryKind::File});
    }
    RenameOptions options;
    options.Mode = RenameMode::Removal;
    options.RemovalKind = LeadingDigits;
    FolderPicture folder(items);
    const BatchReport report = WalkBatch(names, options, folder);
    ASSERT_EQ(report.entries.size(), names.size());
    EXPECT_EQ(report.entries[0].target, "x.txt");
    for (size_t i = 1; i < names.size(); ++i)
        ASSERT_EQ(report.entries[i].target, "x (" + std::to_string(i) + ").txt");
}

// In a long list, whose new names are built ahead of the walk, the walk still stops exactly at the
// first name the rule fails on, with every name before it renamed and none after it touched.
TEST(BatchPlan, LongListStopsAtTheFirstNameTheRuleFailsOn)
{
    struct Case
    {
        const char* what;
        RenameOptions options;
        std::string failing; // the name the rule fails on
        EntryOutcome outcome;
    };
    // Without numbering every file's target is the name the rule builds, taken or not.
    RenameOptions shift;
    shift.Mode = RenameMode::NumberShift;
    shift.NumberOnCollision = false;
    RenameOptions replace = shift;
    replace.Mode = RenameMode::Replacement;
    replace.SearchText = "stop";
    replace.ReplacementText = "?";
    const std::vector<Case> cases = {
        {"not a number", shift, "99999999999999999999 file.txt", EntryOutcome::NotANumber},
        {"forbidden character", replace, "stop here.txt", EntryOutcome::Forbidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const size_t at : {size_t{0}, size_t{255}, size_t{4100}, size_t{4999}}) {
            std::vector<std::string> names;
            std::vector<FolderItem> items;
            for (size_t i = 0; i < 5000; ++i) {
                names.push_back(i == at ? c.failing : "file " + std::to_string(i) + ".txt");
                items.push_back({names.back(), EntryKind::File});
            }
            FolderPicture folder(items);
            const BatchReport report = WalkBatch(names, c.options, folder);
            ASSERT_EQ(report.entries.size(), at + 1) << "stopped at " << at;
            EXPECT_EQ(report.entries.back().outcome, c.outcome);
            EXPECT_FALSE(report.completed);
            for (size_t i = 0; i < at; ++i)
                ASSERT_EQ(report.entries[i].target, BuildNewName(names[i], c.options).NewName);
            EXPECT_TRUE(folder.Lookup(names.back()).has_value()); // the last file was not reached
        }
    }
}

// A file whose new name is taken, and whose own name is a numbered variant of it, passes over its
// own name: the look-up finds the file itself there, also in other letters where case is ignored.
TEST(BatchPlan, OwnNameIsPassedOverAsANumberedCandidate)
{
    struct Case
    {
        const char* name;
        bool caseInsensitive;
        std::string file;
        std::string search, replacement;
        std::string expected;
    };
    for (const Case& c : {
             Case{"same bytes", false, "a (1).txt", " (1)", "", "a (2).txt"},
             Case{"other letters", true, "B (1).txt", "B (1)", "b", "b (2).txt"},
         }) {
        SCOPED_TRACE(c.name);
        RenameOptions options;
        options.Mode = RenameMode::Replacement;
        options.SearchText = c.search;
        options.ReplacementText = c.replacement;
        options.MatchCase = true;
        FolderFacts facts;
        facts.caseInsensitive = c.caseInsensitive;
        FolderPicture picture(
            {{c.file, EntryKind::File}, {"a.txt", EntryKind::File}, {"b.txt", EntryKind::File}}, facts);
        const BatchReport plan = WalkBatch(std::vector<std::string>{c.file}, options, picture);
        ASSERT_EQ(plan.entries.size(), 1u);
        EXPECT_EQ(plan.entries[0].outcome, EntryOutcome::Renamed);
        EXPECT_EQ(plan.entries[0].target, c.expected);
        if (c.caseInsensitive)
            continue;
        TempFolder folder;
        folder.AddFiles({c.file, "a.txt", "b.txt"});
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        LinuxFileSystem fileSystem;
        const BatchReport run = WalkBatch(std::vector<std::string>{c.file}, options, fileSystem);
        ASSERT_EQ(chdir("/"), 0);
        ASSERT_EQ(run.entries.size(), 1u);
        EXPECT_EQ(run.entries[0].target, c.expected);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{c.expected, "a.txt", "b.txt"}));
    }
}

// An entry that merely looks like a numbered variant of the wanted name takes only its own
// number, whatever its kind: every file that needs a number gets the lowest free one, the run as
// the dry run foresees it.
TEST(BatchPlan, EntryThatLooksNumberedTakesOnlyItsOwnNumber)
{
    struct Case
    {
        const char* what;
        std::function<void(const TempFolder&)> make; // puts an entry named "x (7).txt"
    };
    const Case cases[] = {
        {"folder", [](const TempFolder& f) { f.MakeFolder("x (7).txt"); }},
        {"link to a folder",
         [](const TempFolder& f) {
             f.MakeFolder("sub");
             f.MakeLink("sub", "x (7).txt");
         }},
        {"file", [](const TempFolder& f) { f.AddFile("x (7).txt"); }},
    };
    RenameOptions options;
    options.Mode = RenameMode::Removal;
    options.RemovalKind = LeadingDigits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.make(folder);
        // "001x.txt" takes "x.txt"; the 120 after it need a number.
        std::vector<std::string> names;
        for (int i = 1; i <= 121; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03dx.txt", i);
            names.push_back(name);
            folder.AddFile(name);
        }
        const std::string lookAlike = folder.Contents().at("x (7).txt");
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        LinuxFileSystem fileSystem;
        const BatchReport plan =
            PlanBatch(std::vector<std::string_view>(names.begin(), names.end()), options, fileSystem);
        const BatchReport run = WalkBatch(names, options, fileSystem);
        ASSERT_EQ(chdir("/"), 0);
        std::vector<std::pair<std::string, std::string>> expected;
        for (size_t i = 0; i < names.size(); ++i)
            expected.emplace_back(names[i],
                                  i == 0 ? "x.txt" : "x (" + std::to_string(i < 7 ? i : i + 1) + ").txt");
        EXPECT_EQ(Renames(run), expected);
        EXPECT_EQ(Renames(plan), expected);
        EXPECT_EQ(folder.Contents().at("x (7).txt"), lookAlike);
    }
}
