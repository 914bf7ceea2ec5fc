#include "files/undo.h"
#include "silent_view.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillory;

namespace {

RenameOptions Shift()
{
    RenameOptions options;
    options.Mode = RenameMode::NumberShift;
    return options;
}

RenameOptions DigitsRemoved()
{
    RenameOptions options;
    options.Mode = RenameMode::Removal;
    options.RemovalKind = quillory::LeadingDigits;
    return options;
}

struct UndoCase
{
    const char* name;
    std::vector<std::string> files;
    RenameOptions options;
    std::function<void(const TempFolder&)> meanwhile; // what another program does between the two
    std::vector<std::string> afterUndo;
    std::vector<RefusalReason> refusals; // of the steps back that kept their names, last move first
};

void PrintTo(const UndoCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class UndoTest : public testing::TestWithParam<UndoCase>
{
};

// A batch, whatever another program does, then its undo: every file that can go back does, with
// its content, and the others are told.
TEST_P(UndoTest, PutsBackWhatTheBatchMoved)
{
    const UndoCase& c = GetParam();
    TempFolder folder;
    folder.AddFiles(c.files);
    const auto contents = folder.ContentSet();
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    LinuxFileSystem fileSystem;
    FileList list(fileSystem);
    list.StartReading();
    SilentView events;
    const BatchReport batch = RunBatch(c.options, list, fileSystem, events);
    if (c.meanwhile)
        c.meanwhile(folder);

    const BatchReport undo = UndoMoves(MovesOf(batch), fileSystem);
    EXPECT_EQ(folder.Names(), c.afterUndo);
    std::vector<RefusalReason> refusals;
    for (const EntryResult& entry : undo.entries) {
        if (KeptItsName(entry))
            refusals.push_back(entry.reason);
    }
    EXPECT_EQ(refusals, c.refusals);
    if (!c.meanwhile) {
        EXPECT_EQ(folder.ContentSet(), contents);
        // Undoing twice does no harm: every step finds its file back already.
        const BatchReport again = UndoMoves(MovesOf(batch), fileSystem);
        EXPECT_EQ(again.Renamed(), 0u);
        EXPECT_EQ(again.NotRenamed(), 0u);
        EXPECT_EQ(folder.Names(), c.afterUndo);
    }
    ASSERT_EQ(chdir("/"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoTest,
    testing::Values(
        // a1 became «a2 (1)» while a2 still stood, then a2 became a3: undone last first.
        UndoCase{"NumberedCollision", {"a1.txt", "a2.txt"}, Shift(), nullptr, {"a1.txt", "a2.txt"}, {}},
        UndoCase{"TwoNamesToOne", {"1a.txt", "2a.txt"}, DigitsRemoved(), nullptr, {"1a.txt", "2a.txt"}, {}},
        UndoCase{"FileRemovedSince",
                 {"a1.txt", "b1.txt"},
                 Shift(),
                 [](const TempFolder& f) { std::filesystem::remove(f / "a2.txt"); },
                 {"b1.txt"},
                 {RefusalReason::FileGone}},
        UndoCase{"OldNameTakenSince",
                 {"a1.txt", "b1.txt"},
                 Shift(),
                 [](const TempFolder& f) { f.AddFile("b1.txt", "another program's file"); },
                 {"a1.txt", "b1.txt", "b2.txt"},
                 {RefusalReason::NameTaken}}),
    [](const testing::TestParamInfo<UndoCase>& param) { return std::string(param.param.name); });
