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

namespace {

// The moves of a batch as the window keeps them: each with the identity of its file, looked at
// right after the move.
std::vector<MoveRecord> IdentifiedMoves(const BatchReport& batch, FolderState& folder)
{
    std::vector<MoveRecord> moves = MovesOf(batch);
    for (MoveRecord& move : moves)
        move.identity = folder.IdentityOf(move.to);
    return moves;
}

struct IdentifiedUndoCase
{
    const char* name;
    std::function<void(const TempFolder&)> meanwhile; // what another program does after the batch
    std::map<std::string, std::string> afterUndo;     // names and contents, as Contents() gives them
    std::vector<RefusalReason> refusals;
};

void PrintTo(const IdentifiedUndoCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class IdentifiedUndoTest : public testing::TestWithParam<IdentifiedUndoCase>
{
};

// a1.txt and b1.txt shifted to a2.txt and b2.txt, then another program at work on a2.txt: the undo
// moves a file back only when the name still holds the file the batch moved, whatever else bears
// that name since, and says why it leaves the name alone.
TEST_P(IdentifiedUndoTest, MovesBackOnlyTheFilesTheBatchMoved)
{
    const IdentifiedUndoCase& c = GetParam();
    TempFolder folder;
    folder.MakeFile("a1.txt", "ours a");
    folder.MakeFile("b1.txt", "ours b");
    LinuxFileSystem fileSystem(folder.Path());
    FileList list(fileSystem);
    list.StartReading();
    SilentView events;
    const BatchReport batch = RunBatch(Shift(), list, fileSystem, events);
    const std::vector<MoveRecord> moves = IdentifiedMoves(batch, fileSystem);
    ASSERT_EQ(moves.size(), 2u);
    c.meanwhile(folder);

    const BatchReport undo = UndoMoves(moves, fileSystem);
    EXPECT_EQ(folder.Contents(), c.afterUndo);
    std::vector<RefusalReason> refusals;
    for (const EntryResult& entry : undo.entries) {
        if (KeptItsName(entry))
            refusals.push_back(entry.reason);
    }
    EXPECT_EQ(refusals, c.refusals);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentifiedUndoTest,
    testing::Values(IdentifiedUndoCase{"EditedSinceStillGoesBack",
                                       [](const TempFolder& f) { f.MakeFile("a2.txt", "ours a, edited"); },
                                       {{"a1.txt", "ours a, edited"}, {"b1.txt", "ours b"}},
                                       {}},
                    IdentifiedUndoCase{"AnotherFileMovedOverIt",
                                       [](const TempFolder& f) {
                                           f.MakeFile("other", "theirs");
                                           std::filesystem::rename(f / "other",
                                                                   f / "a2.txt"); // as mv -f does
                                       },
                                       {{"a2.txt", "theirs"}, {"b1.txt", "ours b"}},
                                       {RefusalReason::NotTheMovedFile}},
                    IdentifiedUndoCase{"DeletedAndANewFileUnderItsName",
                                       [](const TempFolder& f) {
                                           std::filesystem::remove(f / "a2.txt");
                                           f.MakeFile("a2.txt", "theirs");
                                       },
                                       {{"a2.txt", "theirs"}, {"b1.txt", "ours b"}},
                                       {RefusalReason::NotTheMovedFile}},
                    IdentifiedUndoCase{"DeletedAndAFolderUnderItsName",
                                       [](const TempFolder& f) {
                                           std::filesystem::remove(f / "a2.txt");
                                           f.MakeFolder("a2.txt");
                                       },
                                       {{"a2.txt", "<folder>"}, {"b1.txt", "ours b"}},
                                       {RefusalReason::FolderBearsName}},
                    IdentifiedUndoCase{"MovedBackByHandAndItsNameTakenAgain",
                                       [](const TempFolder& f) {
                                           std::filesystem::rename(f / "a2.txt", f / "a1.txt");
                                           f.MakeFile("a2.txt", "theirs");
                                       },
                                       {{"a1.txt", "ours a"}, {"a2.txt", "theirs"}, {"b1.txt", "ours b"}},
                                       {}}),
    [](const testing::TestParamInfo<IdentifiedUndoCase>& param) { return std::string(param.param.name); });

// A move that no batch makes is never taken back, whatever its record says: a hidden name, or an
// entry that is not a file or a link.
TEST(UndoMovesTest, NeverMovesAFolderOrAHiddenName)
{
    TempFolder folder;
    folder.MakeFolder("ssh-moved");
    folder.MakeFile("bashrc-moved", "x");
    LinuxFileSystem fileSystem(folder.Path());
    const std::vector<MoveRecord> moves = {
        {".ssh", "ssh-moved", fileSystem.IdentityOf("ssh-moved")},
        {".bashrc", "bashrc-moved", fileSystem.IdentityOf("bashrc-moved")},
        {"bashrc", ".hidden", std::nullopt},
    };
    const BatchReport undo = UndoMoves(moves, fileSystem);
    EXPECT_EQ(undo.Renamed(), 0u);
    EXPECT_EQ(undo.NotRenamed(), 3u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bashrc-moved", "ssh-moved"}));
}

// Where a file system may number a moved file anew (FUSE), its size and modification time tell it
// from another; elsewhere its inode does, whatever became of its content.
TEST(UndoMovesTest, SameEntryByInodeWhereKeptElseBySizeAndTime)
{
    const auto identity = [](EntryKind kind, std::uint64_t inode, std::int64_t size, std::int64_t time,
                             bool kept) {
        EntryIdentity id;
        id.kind = kind;
        id.inode = inode;
        id.size = size;
        id.modifiedNs = time;
        id.inodeKept = kept;
        return id;
    };
    const EntryIdentity recorded = identity(EntryKind::File, 7, 100, 5, true);
    const std::pair<EntryIdentity, bool> cases[] = {
        {identity(EntryKind::File, 7, 100, 5, true), true},
        {identity(EntryKind::File, 7, 999, 9, true), true},   // edited since: still the file
        {identity(EntryKind::File, 8, 100, 5, true), false},  // another file, alike
        {identity(EntryKind::Link, 7, 100, 5, true), false},  // another kind
        {identity(EntryKind::File, 8, 100, 5, false), true},  // numbered anew by the file system
        {identity(EntryKind::File, 7, 101, 5, false), false}, // another size
        {identity(EntryKind::File, 7, 100, 6, false), false}, // another time
    };
    for (const auto& [now, same] : cases) {
        SCOPED_TRACE(testing::Message()
                     << now.inode << ' ' << now.size << ' ' << now.modifiedNs << ' ' << now.inodeKept);
        EXPECT_EQ(SameEntry(recorded, now), same);
    }
}
