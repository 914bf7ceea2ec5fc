#include "files/batch_rename.h"
#include "files/io_error.h"
#include "rules/conversion_error.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>

using namespace quillory;

namespace {

class RecordingView : public BatchEvents
{
public:
    void SetWaitCursor(bool on) override { cursor.push_back(on); }
    void ShowForbiddenName(const EntryResult&) override { ++forbiddenBoxes; }
    void ShowKeptNames(const BatchReport& report) override { keptNames.push_back(report.NotRenamed()); }

    std::vector<bool> cursor;
    std::vector<std::size_t> keptNames;
    int forbiddenBoxes = 0;
};

// Runs one batch in the folder through the real file system, as the rename button does.
struct FolderSession
{
    explicit FolderSession(const TempFolder& folder)
        : fileSystem((EnterFolder(folder), folder.Path())), list(fileSystem)
    {
        list.StartReading();
    }
    static void EnterFolder(const TempFolder& folder) { EXPECT_EQ(chdir(folder.Path().c_str()), 0); }

    LinuxFileSystem fileSystem;
    FileList list;
    RecordingView view;
};

struct BatchCase
{
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    RenameOptions options;
    std::vector<std::string> expected; // every entry of the folder afterwards, sub-folders included
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class BatchRenameTest : public testing::TestWithParam<BatchCase>
{
};

TEST_P(BatchRenameTest, RenamesOnDisk)
{
    const BatchCase& c = GetParam();
    TempFolder folder;
    folder.AddFiles(c.files);
    for (const std::string& sub : c.folders)
        folder.MakeFolder(sub);
    const auto contentsBefore = folder.ContentSet();

    FolderSession run(folder);
    RunBatchRename(c.options, run.list, run.fileSystem, run.view);

    EXPECT_EQ(folder.Names(), c.expected);
    EXPECT_EQ(folder.ContentSet(), contentsBefore);
    EXPECT_EQ(run.view.cursor, (std::vector<bool>{true, false}));
    // The list was re-read after the walk: it shows the new names (hidden files and folders aside).
    const auto listed = std::ranges::count_if(c.expected, [&](const std::string& name) {
        return !name.starts_with('.') && std::ranges::find(c.folders, name) == c.folders.end();
    });
    EXPECT_EQ(run.list.Count(), static_cast<size_t>(listed));
}

const auto increase = Options(RenameMode::NumberShift);
const auto leadingDigits = Options(RenameMode::Removal, [](auto& o) { o.RemovalKind = LeadingDigits; });
const auto noNumbering = [](RenameOptions options) {
    options.NumberOnCollision = false;
    return options;
};
const auto renameTo = [](const std::string& name) {
    return Options(RenameMode::Replacement, [name](auto& o) {
        o.SearchText = "a";
        o.ReplacementText = name;
        o.KeepExtension = false;
    });
};

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRenameTest,
    testing::Values(
        BatchCase{"ShiftTakesNumberedNameWhileOldNameStands",
                  {"a1.txt", "a2.txt"},
                  {},
                  increase,
                  {"a2 (1).txt", "a3.txt"}},
        BatchCase{"ShiftWithoutNumberingKeepsTakenName",
                  {"a1.txt", "a2.txt"},
                  {},
                  noNumbering(increase),
                  {"a1.txt", "a3.txt"}},
        BatchCase{"CaseChangeMovesDirectly", {"file.txt"}, {}, Options(RenameMode::LetterCase), {"File.txt"}},
        BatchCase{"SameNewNameGetsNumber", {"1a.txt", "2a.txt"}, {}, leadingDigits, {"a (1).txt", "a.txt"}},
        BatchCase{"SameNewNameWithoutNumbering",
                  {"1a.txt", "2a.txt"},
                  {},
                  noNumbering(leadingDigits),
                  {"2a.txt", "a.txt"}},
        BatchCase{"FirstFreeNumber",
                  {"a", "b.txt", "b (1).txt"},
                  {},
                  renameTo("b.txt"),
                  {"b (1).txt", "b (2).txt", "b.txt"}},
        BatchCase{"NumberBeforeLastDot",
                  {"a", "photo.JPG"},
                  {},
                  renameTo("photo.JPG"),
                  {"photo (1).JPG", "photo.JPG"}},
        BatchCase{"NumberWithoutDot", {"a", "README"}, {}, renameTo("README"), {"README", "README (1)"}},
        BatchCase{"NumberBeforeHiddenName",
                  {"a", ".htaccess"},
                  {},
                  renameTo(".htaccess"),
                  {" (1).htaccess", ".htaccess"}},
        BatchCase{"FreeHiddenNameIsNotGiven", {"a"}, {}, renameTo(".htaccess"), {"a"}},
        // ".h (1).txt" would hide the file as much as ".h.txt".
        BatchCase{"TakenHiddenNameIsNotNumberedIntoAHiddenOne",
                  {"a", ".h.txt"},
                  {},
                  renameTo(".h.txt"),
                  {".h.txt", "a"}},
        BatchCase{"FolderNameCountsAsFreeAndMoveFails", {"1sub"}, {"sub"}, leadingDigits, {"1sub", "sub"}},
        BatchCase{"NumberedFolderNameTakesOnlyItsNumber",
                  {"1a", "2a", "3a"},
                  {"a (1)"},
                  leadingDigits,
                  {"a", "a (1)", "a (2)", "a (3)"}},
        BatchCase{"HiddenFilesStayOut", {".1hidden", "1shown"}, {}, leadingDigits, {".1hidden", "shown"}}),
    [](const testing::TestParamInfo<BatchCase>& param) { return std::string(param.param.name); });

TEST(BatchRename, ForbiddenNameStopsTheWalk)
{
    TempFolder folder;
    folder.AddFiles({"a-1", "b-2", "c=3", "d=4"});
    FolderSession run(folder);
    const auto options = Options(RenameMode::Replacement, [](auto& o) {
        o.SearchText = "=";
        o.ReplacementText = ":";
    });
    const BatchReport report = RunBatch(options, run.list, run.fileSystem, run.view);

    EXPECT_EQ(run.view.forbiddenBoxes, 1);
    EXPECT_FALSE(report.completed);
    ASSERT_EQ(report.entries.size(), 3u); // the fourth entry is never reached
    EXPECT_EQ(report.entries[2].outcome, EntryOutcome::Forbidden);
    EXPECT_EQ(report.entries[2].target, "c:3");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a-1", "b-2", "c=3", "d=4"}));
    EXPECT_EQ(run.list.Count(), 4u);
    EXPECT_EQ(run.view.cursor, (std::vector<bool>{true, false}));
}

// A folder whose look-up does not see one name, as one through FUSE may not yet see another
// program's new file: the move there fails with EEXIST all the same.
class FolderWithAnUnseenName : public FolderPicture
{
public:
    FolderWithAnUnseenName(const std::vector<FolderItem>& items, std::string unseen)
        : FolderPicture(items), m_unseen(std::move(unseen))
    {
    }
    std::optional<EntryKind> Lookup(const std::string& name) override
    {
        return name == m_unseen ? std::nullopt : FolderPicture::Lookup(name);
    }

private:
    std::string m_unseen;
};

// A file keeps its name because "a folder bears the name" only when the look-up finds a folder
// there; any other entry that makes the move fail takes the name.
TEST(BatchRename, TakenNameIsAFolderOnlyWhenTheLookUpFindsOne)
{
    struct Case
    {
        const char* what;
        EntryKind kind; // of the entry at "b.txt"
        bool seen;
        bool numbering;
        RefusalReason reason;
    };
    const Case cases[] = {
        {"folder", EntryKind::Folder, true, true, RefusalReason::FolderBearsName},
        {"folder, no numbering", EntryKind::Folder, true, false, RefusalReason::FolderBearsName},
        {"unseen file", EntryKind::File, false, true, RefusalReason::NameTaken},
        {"unseen file, no numbering", EntryKind::File, false, false, RefusalReason::NameTaken},
        {"unseen folder", EntryKind::Folder, false, true, RefusalReason::NameTaken},
    };
    const auto aToB = Options(RenameMode::Replacement, [](auto& o) {
        o.SearchText = "a";
        o.ReplacementText = "b";
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenameOptions options = aToB;
        options.NumberOnCollision = c.numbering;
        FolderWithAnUnseenName folder({{"a.txt", EntryKind::File}, {"b.txt", c.kind}}, c.seen ? "" : "b.txt");
        const BatchReport report = WalkBatch(std::vector<std::string>{"a.txt"}, options, folder);
        ASSERT_EQ(report.entries.size(), 1u);
        EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Refused);
        EXPECT_EQ(report.entries[0].target, "b.txt");
        EXPECT_EQ(report.entries[0].reason, c.reason);
    }

    // The same on disk, where the look-up sees the folder.
    TempFolder disk;
    disk.AddFile("a.txt");
    disk.MakeFolder("b.txt");
    FolderSession run(disk);
    const BatchReport report = RunBatch(aToB, run.list, run.fileSystem, run.view);
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].reason, RefusalReason::FolderBearsName);
}

TEST(BatchRename, OverLargeNumberStopsAfterEarlierRenames)
{
    TempFolder folder;
    folder.AddFiles({"a1", "b1", "c99999999999", "d1"});
    FolderSession run(folder);
    try {
        RunBatchRename(Options(RenameMode::NumberShift), run.list, run.fileSystem, run.view);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'99999999999' is not a valid integer value");
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a2", "b2", "c99999999999", "d1"}));
    EXPECT_EQ(run.list.Name(0), "a2"); // the list was re-read before the error left the run
    EXPECT_EQ(run.view.cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(run.view.forbiddenBoxes, 0);
}

// The walk uses the position and threshold texts as normalised; the window writes them back into
// its edits itself (tests/ui). With an empty list no text is read, so even a bad one is no error.
TEST(BatchRename, WalkUsesNormalisedTextsOnlyWhenThereAreFiles)
{
    const auto addAfter = [](const std::string& position) {
        return Options(RenameMode::Addition, [position](auto& o) {
            o.AddPlace = AfterCharacter;
            o.AddText = "-";
            o.AddPositionText = position;
        });
    };
    const auto shiftFromEmpty = Options(RenameMode::NumberShift, [](auto& o) { o.ShiftFromText = ""; });

    TempFolder empty;
    FolderSession emptyRun(empty);
    RunBatchRename(addAfter("x"), emptyRun.list, emptyRun.fileSystem, emptyRun.view); // no error: no entry
    RunBatchRename(shiftFromEmpty, emptyRun.list, emptyRun.fileSystem, emptyRun.view);

    TempFolder folder;
    folder.AddFiles({"abcdef", "track 9"});
    FolderSession run(folder);
    RunBatchRename(addAfter(" 3 \t"), run.list, run.fileSystem, run.view);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"abc-def", "tra-ck 9"}));

    RunBatchRename(shiftFromEmpty, run.list, run.fileSystem, run.view);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"abc-def", "tra-ck 10"}));

    EXPECT_THROW(RunBatchRename(addAfter("x"), run.list, run.fileSystem, run.view), ConversionError);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"abc-def", "tra-ck 10"}));
    EXPECT_EQ(run.view.cursor.back(), false);
}

TEST(BatchRename, MissingFolderTouchesNothing)
{
    auto folder = std::make_unique<TempFolder>();
    folder->AddFile("a.txt");
    FolderSession run(*folder);
    const std::string path = folder->Path();
    folder.reset(); // deleted outside the program
    try {
        RunBatchRename(Options(RenameMode::LetterCase), run.list, run.fileSystem, run.view);
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_EQ(run.view.cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(run.list.Count(), 1u); // the old snapshot stays
    ASSERT_EQ(chdir("/"), 0);
}

// RunBatch reads the list first and so renames a file that came after the last reading, then
// re-reads it; the command line's walk renames the list as it stands and reads nothing afterwards.
TEST(BatchRename, WalkOfTheListAsReadReadsNothingAfter)
{
    const auto prefix = Options(RenameMode::Addition, [](auto& o) {
        o.AddPlace = AtStart;
        o.AddText = "new ";
    });
    for (const bool walkOnly : {false, true}) {
        SCOPED_TRACE(walkOnly ? "walk only" : "read first and after");
        TempFolder folder;
        folder.AddFiles({"a.txt", "b.txt"});
        FolderSession run(folder);
        folder.AddFile("c.txt"); // after the list was read
        const BatchReport report =
            RunBatch(prefix, run.list, run.fileSystem, run.view, {BatchKind::Run, !walkOnly, !walkOnly});
        EXPECT_EQ(report.entries.size(), walkOnly ? 2u : 3u);
        EXPECT_EQ(folder.Names(), walkOnly
                                      ? (std::vector<std::string>{"c.txt", "new a.txt", "new b.txt"})
                                      : (std::vector<std::string>{"new a.txt", "new b.txt", "new c.txt"}));
        ASSERT_EQ(run.list.Count(), walkOnly ? 2u : 3u);
        EXPECT_EQ(run.list.Name(1), walkOnly ? "b.txt" : "new b.txt");
        EXPECT_EQ(run.view.cursor, (std::vector<bool>{true, false}));
    }
}

namespace {

class CountingView : public BatchEvents
{
public:
    CountingView(bool keepsEveryResult, std::size_t stopAfter)
        : m_keepsEveryResult(keepsEveryResult), m_stopAfter(stopAfter)
    {
    }
    void EntryDone(const EntryResult&) override { ++told; }
    bool StopRequested() override { return told == m_stopAfter; }
    bool KeepsEveryResult() const override { return m_keepsEveryResult; }

    std::size_t told = 0;

private:
    bool m_keepsEveryResult;
    std::size_t m_stopAfter;
};

} // namespace

// The command line's report counts the renamed and unchanged files instead of keeping them: its
// totals are those of a report that keeps every result, here on a list long enough for the new
// names to be built ahead, with a taken name, stopped on request before its end.
TEST(BatchRename, ReportThatCountsRenamedFilesTellsTheSameTotals)
{
    std::vector<std::string> files;
    for (int i = 0; i < 400; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, i % 3 == 0 ? "%03d q" : "%03d x", i);
        files.push_back(name);
    }
    files.push_back("100 y"); // the new name of "100 x", taken
    const auto xToY = noNumbering(Options(RenameMode::Replacement, [](auto& o) {
        o.SearchText = "x";
        o.ReplacementText = "y";
    }));

    std::vector<BatchReport> reports;
    for (const bool keepsEveryResult : {true, false}) {
        TempFolder folder;
        folder.AddFiles(files);
        FolderSession run(folder);
        CountingView view(keepsEveryResult, 303); // up to "301 x", "100 y" included
        reports.push_back(RunBatch(xToY, run.list, run.fileSystem, view, {BatchKind::Run, false, false}));
        EXPECT_EQ(view.told, reports.back().Reached());
    }
    const BatchReport& kept = reports[0];
    const BatchReport& counted = reports[1];
    EXPECT_EQ(kept.Renamed(), 200u);
    EXPECT_EQ(kept.NotRenamed(), 1u);
    EXPECT_EQ(kept.NotReached(), 98u);
    EXPECT_TRUE(kept.stopped);
    EXPECT_EQ(counted.Renamed(), kept.Renamed());
    EXPECT_EQ(counted.NotRenamed(), kept.NotRenamed());
    EXPECT_EQ(counted.Reached(), kept.Reached());
    EXPECT_EQ(counted.NotReached(), kept.NotReached());
    EXPECT_TRUE(counted.stopped);
    ASSERT_EQ(counted.entries.size(), 1u);
    EXPECT_EQ(counted.entries[0].outcome, EntryOutcome::Taken);
    EXPECT_EQ(counted.entries[0].oldName, "100 x");
}
