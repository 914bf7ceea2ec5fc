// The undo log: its fields, its reading (whole lines only, every prefix of a log a prefix of its
// moves, anything else refused), and --undo-log and --undo in the process of the test.
#include "../files/temp_folder.h"
#include "cli/rename_command.h"
#include "cli/undo_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <random>
#include <sstream>
#include <sys/stat.h>

using namespace quillory;

namespace {

struct CommandResult
{
    int status;
    std::string out, err;
};

CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const volatile std::sig_atomic_t* stopSignal = nullptr)
{
    std::ostringstream out, err;
    const int status = RunRenameCommand(
        arguments, out, err, [] { return std::optional<std::string>(); }, stopSignal);
    return {status, out.str(), err.str()};
}

std::uint64_t InodeOf(const std::string& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// The start of a log of the first version, whose "try" lines give only the inode: the cases below
// write such lines by hand, and a log of that version must still be taken back.
std::string LogStart(const std::string& folder)
{
    return std::string(UndoLogHeaderVersion1) + "\nfolder " + EscapeLogField(folder) + "\n";
}

EntryIdentity Identity(std::uint64_t inode, std::int64_t size, std::int64_t modifiedNs, EntryKind kind)
{
    EntryIdentity identity;
    identity.kind = kind;
    identity.inode = inode;
    identity.bornNs = modifiedNs / 2;
    identity.size = size;
    identity.modifiedNs = modifiedNs;
    return identity;
}

} // namespace

TEST(UndoLogField, EscapesOnlyWhatCouldBreakALineOrMislead)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain.txt", "plain.txt"},
        {"two words", "two%20words"},
        {"100%", "100%25"},
        {"%41", "%2541"}, // an escape-like text stays that text
        {"new\nline\r", "new%0Aline%0D"},
        {"tab\tdel\x7F", "tab%09del%7F"},
        {"done", "done"},
        {"\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt", "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt"},
        {"bad\xFF\xD0", "bad%FF%D0"},  // a byte that starts nothing, a cut sequence
        {"\xED\xA0\x80", "%ED%A0%80"}, // an encoded surrogate
        {"c1\xC2\x85", "c1%C2%85"},    // NEXT LINE
        {"txt.\xE2\x80\xAE"
         "exe",
         "txt.%E2%80%AEexe"},                                       // RIGHT-TO-LEFT OVERRIDE
        {"ls\xE2\x80\xA8ps\xE2\x80\xA9", "ls%E2%80%A8ps%E2%80%A9"}, // line and paragraph separators
        {"/home/user/My Files", "/home/user/My%20Files"},
    };
    for (const auto& [bytes, field] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(EscapeLogField(bytes), field);
        EXPECT_EQ(UnescapeLogField(field), bytes);
    }
}

TEST(UndoLogField, AnyBytesComeBackFromOneSpaceFreeField)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(1, 40), byte(0, 255);
    for (int i = 0; i < 5000; ++i) {
        std::string bytes(static_cast<size_t>(length(random)), '\0');
        for (char& c : bytes)
            c = static_cast<char>(byte(random));
        const std::string field = EscapeLogField(bytes);
        SCOPED_TRACE(field);
        EXPECT_TRUE(std::none_of(field.begin(), field.end(),
                                 [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }));
        EXPECT_EQ(UnescapeLogField(field), bytes);
    }
}

TEST(UndoLogField, RefusesWhatNoLogHolds)
{
    for (const std::string field :
         {"", "a b", "a\tb", "a\x7F", "%", "%4", "a%4", "%G1", "%1g", "\xFF", "\xD0"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(UnescapeLogField(field), std::nullopt);
    }
    EXPECT_EQ(UnescapeLogField("%e2%80%ae"), "\xE2\x80\xAE"); // lower-case digits are digits too
}

// A log written as a batch writes it, cut after every one of its bytes: each cut reads as the
// moves whose "done" it holds whole, and the move whose "try" it holds without its outcome, never
// as anything else.
TEST(UndoLogRead, EveryPrefixReadsAsThePrefixOfTheMoves)
{
    struct Attempt
    {
        LoggedMove logged;
        bool done;
    };
    const std::vector<Attempt> attempts = {
        {{{"a b", "x y", Identity(11, 0, 0, EntryKind::File)}}, true},
        {{{"new\nline", "done", Identity(12, 5, -1, EntryKind::Link)}}, false},
        {{{"new\nline", "done (1)", Identity(12, 5, -1, EntryKind::Link)}}, true},
        {{{"\xFF%", "try", Identity(1844674407370955161, INT64_MAX, INT64_MIN + 1, EntryKind::File)}}, true},
        {{{"fail", "plan", Identity(7, 1, 1'700'000'000'123'456'789, EntryKind::File)}}, false},
    };
    const std::vector<MoveRecord> plan = {{"a b", "x y"}, {"new\nline", "done (1)"}, {"\xFF%", "try"}};
    TempFolder folder;
    const std::string path = folder / "undo.log";
    std::vector<std::pair<off_t, off_t>> ends; // where each attempt's "try" line and its outcome end
    {
        UndoLogWriter writer;
        ASSERT_EQ(writer.Create(AT_FDCWD, path), 0);
        ASSERT_TRUE(writer.Start("/a folder/\n", plan));
        for (const Attempt& attempt : attempts) {
            ASSERT_TRUE(
                writer.Try(attempt.logged.move.from, attempt.logged.move.to, *attempt.logged.move.identity));
            const off_t tried = std::filesystem::file_size(path);
            ASSERT_TRUE(writer.Outcome(attempt.done));
            ends.push_back({tried, std::filesystem::file_size(path)});
        }
    }
    const std::string text = ReadWholeFile(path);
    const size_t folderEnd = text.find('\n', UndoLogHeader.size() + 1) + 1;
    ASSERT_EQ(ends.back().second, static_cast<off_t>(text.size()));

    for (size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        UndoLog log;
        ASSERT_NO_THROW(log = ReadUndoLog(std::string_view(text).substr(0, cut)));
        EXPECT_EQ(log.folder.has_value(), cut >= folderEnd);
        if (log.folder) {
            EXPECT_EQ(*log.folder, "/a folder/\n");
        }
        EXPECT_LE(log.plan.size(), plan.size());
        EXPECT_TRUE(std::equal(log.plan.begin(), log.plan.end(), plan.begin()));

        std::vector<LoggedMove> moves;
        std::optional<LoggedMove> unfinished;
        for (size_t i = 0; i < attempts.size(); ++i) {
            const auto off = static_cast<off_t>(cut);
            if (attempts[i].done && ends[i].second <= off)
                moves.push_back(attempts[i].logged);
            if (ends[i].first <= off && off < ends[i].second)
                unfinished = attempts[i].logged;
        }
        EXPECT_EQ(log.moves, moves);
        EXPECT_EQ(log.unfinished, unfinished);
    }
    EXPECT_EQ(ReadUndoLog(text).plan, plan);
}

// A change of letter case through a temporary name is logged as the moves it is made of; read,
// they are one move from the first name to the last, none where the file went back, and a move on
// from the temporary name cut short keeps the move to it.
TEST(UndoLogRead, MovesThroughATemporaryNameReadAsOne)
{
    struct Case
    {
        const char* name;
        std::string lines; // after "try a A 1" and the first step's "fail"
        std::vector<std::pair<std::string, std::string>> moves;
        std::optional<std::pair<std::string, std::string>> unfinished;
    };
    const std::string toTemporary = "try a .quillory-7-0 1\ndone\n";
    const Case cases[] = {
        {"both steps made", toTemporary + "try .quillory-7-0 A 1\ndone\n", {{"a", "A"}}, std::nullopt},
        {"the second step refused and the file back",
         toTemporary + "try .quillory-7-0 A 1\nfail\ntry .quillory-7-0 a 1\ndone\n",
         {},
         std::nullopt},
        {"cut short in the first step", "try a .quillory-7-0 1\n", {}, std::pair{"a", ".quillory-7-0"}},
        {"cut short in the second step",
         toTemporary + "try .quillory-7-0 A 1\n",
         {{"a", ".quillory-7-0"}},
         std::pair{".quillory-7-0", "A"}},
        {"cut short on the way back",
         toTemporary + "try .quillory-7-0 A 1\nfail\ntry .quillory-7-0 a 1\n",
         {{"a", ".quillory-7-0"}},
         std::pair{".quillory-7-0", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UndoLog log = ReadUndoLog(LogStart("/f") + "try a A 1\nfail\n" + c.lines);
        std::vector<std::pair<std::string, std::string>> moves;
        for (const LoggedMove& logged : log.moves)
            moves.emplace_back(logged.move.from, logged.move.to);
        EXPECT_EQ(moves, c.moves);
        ASSERT_EQ(log.unfinished.has_value(), c.unfinished.has_value());
        if (c.unfinished) {
            EXPECT_EQ(log.unfinished->move.from, c.unfinished->first);
            EXPECT_EQ(log.unfinished->move.to, c.unfinished->second);
        }
    }
}

// The lines after an "undo" line are an undo's own steps in that folder: read apart from the
// batch's moves, which they never add to; the batch's move left without its outcome stays the one
// it cut short, and so does each undo's.
TEST(UndoLogRead, AnUndosStepsAreReadApart)
{
    const std::string identity = " 1 0 0 0 file\n";
    const std::string header = std::string(UndoLogHeaderFolders) + "\n";
    const UndoLog log = ReadUndoLog(
        header + "folder /one\ntry a A" + identity + "done\n" + "folder /two\ntry b B" + identity +
        "done\ntry c C" + identity + "undo /two\ntry B b" + identity + "fail\ntry B .quillory-9-0" +
        identity + "done\ntry .quillory-9-0 b" + identity + "hold b\n" + "undo /one\ntry A a" + identity +
        "done\n" + "undo /two\ntry B .quillory-10-0" + identity);
    const auto names = [](const std::vector<LoggedMove>& moves) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const LoggedMove& logged : moves)
            pairs.emplace_back(logged.move.from, logged.move.to);
        return pairs;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    ASSERT_EQ(log.earlier.size(), 1u);
    EXPECT_EQ(names(log.earlier[0].moves), (Pairs{{"a", "A"}}));
    EXPECT_EQ(names(log.earlier[0].undoMoves), (Pairs{{"A", "a"}}));
    EXPECT_EQ(names(log.earlier[0].undoUnfinished), Pairs{});
    EXPECT_EQ(names(log.moves), (Pairs{{"b", "B"}}));
    ASSERT_TRUE(log.unfinished);
    EXPECT_EQ(log.unfinished->move.to, "C");
    EXPECT_EQ(names(log.undoMoves), (Pairs{{"B", ".quillory-9-0"}}));
    EXPECT_EQ(names(log.undoUnfinished), (Pairs{{".quillory-9-0", "b"}, {"B", ".quillory-10-0"}}));
    ASSERT_EQ(log.undoUnfinished[0].placeholders.size(), 1u);
    EXPECT_EQ(log.undoUnfinished[0].placeholders[0].first, "b");
    EXPECT_FALSE(log.undone);
}

// A log that is not one, or has a whole line that is not well formed, moves nothing at all, not
// even the moves of the good lines before it.
TEST(UndoCommand, RefusesAMalformedLogAndMovesNothing)
{
    struct Case
    {
        const char* name;
        std::string text; // "F" stands for the folder line
        int line;
        std::string reason;
    };
    const std::string good = "try b a 1\ndone\n";
    const Case cases[] = {
        {"another file", "hello\nworld\n", 1, "not a quillory-rename undo log"},
        {"another file without a line end",
         "\x7F"
         "ELF\x02\x01",
         1, "not a quillory-rename undo log"},
        {"a later version", "quillory-rename undo log 4\n" + good, 1, "not a quillory-rename undo log"},
        {"no folder line", std::string(UndoLogHeader) + "\n" + good, 2,
         "the second line must be \"folder PATH\", with an absolute PATH"},
        {"relative folder", std::string(UndoLogHeader) + "\nfolder tmp\n" + good, 2,
         "the second line must be \"folder PATH\", with an absolute PATH"},
        {"done without try", "Fdone\n", 3, "\"done\" without a \"try\" line before it"},
        {"fail after done", "F" + good + "fail\n", 5, "\"fail\" without a \"try\" line before it"},
        {"try before the outcome", "Ftry b a 1\ntry c d 2\n", 4,
         "a \"try\" line before the outcome of the move before it"},
        {"plan after the moves", "F" + good + "plan c d\n", 5, "a \"plan\" line after the first move"},
        {"plan with one name", "Fplan c\n" + good, 3, "a \"plan\" line needs two names"},
        {"path outside the folder", "F" + good + "try ..%2Fx y 1\n", 5,
         "a \"try\" line needs two names and an inode number"},
        {"raw slash", "F" + good + "try a/b c 1\n", 5, "a \"try\" line needs two names and an inode number"},
        {"dot dot", "F" + good + "try .. c 1\n", 5, "a \"try\" line needs two names and an inode number"},
        {"zero byte", "F" + good + "try a%00b c 1\n", 5,
         "a \"try\" line needs two names and an inode number"},
        {"no inode", "F" + good + "try c d\n", 5, "a \"try\" line needs two names and an inode number"},
        {"inode not a number", "F" + good + "try c d 1x\n", 5,
         "a \"try\" line needs two names and an inode number"},
        {"inode too large", "F" + good + "try c d 18446744073709551616\n", 5,
         "a \"try\" line needs two names and an inode number"},
        {"cut escape", "F" + good + "try c%4 d 1\n", 5, "a \"try\" line needs two names and an inode number"},
        {"two spaces", "F" + good + "try c  d 1\n", 5, "a \"try\" line needs two names and an inode number"},
        {"carriage return", "Ftry b a 1\ndone\r\n", 4, "not a line of an undo log"},
        {"words after done", "Ftry b a 1\ndone now\n", 4, "\"done\" stands alone on its line"},
        {"empty line", "F" + good + "\n", 5, "not a line of an undo log"},
        {"unknown line", "F" + good + "redo everything\n", 5, "not a line of an undo log"},
        {"undo in a folder the log does not name", "F" + good + "undo /elsewhere\n", 5,
         "an \"undo\" line needs the path of a folder that the log names"},
        {"plan after an undo", "F" + good + "undo F\nplan c d\n", 6,
         "a \"plan\" line after an \"undo\" line"},
        {"placeholder at a name the move does not give", "Ftry b a 1\nhold flag\n", 4,
         "a \"hold\" line must name the new name of the move tried"},
        {"line after undone", "F" + good + "undone\ntry c d 1\n", 6, "a line after \"undone\""},
        {"words after undone", "F" + good + "undone now\n", 5, "\"undone\" stands alone on its line"},
        {"move from a temporary name no move gave", "F" + good + "try .quillory-1-0 c 1\n", 5,
         "a move from a temporary name that no move before it gave"},
        {"hidden name shaped almost like a temporary one", "F" + good + "try c .quillory-1 1\n", 5,
         "a hidden name, which no batch renames or gives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.AddFile("a"); // what "try b a" moved: a misread would move it back to b
        TempFolder logs;
        std::string text = c.text;
        if (text.starts_with('F'))
            text = LogStart(folder.Path()) + text.substr(1);
        if (const std::size_t undo = text.find("undo F\n"); undo != std::string::npos)
            text.replace(undo + 5, 1, EscapeLogField(folder.Path()));
        logs.MakeFile("undo.log", text);

        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "quillory-rename: " + (logs / "undo.log") + ": line " + std::to_string(c.line) +
                                  ": " + c.reason + "; nothing was moved\n");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a"}));
    }
}

// A log cut short before its first move holds nothing to undo: it is no error.
TEST(UndoCommand, LogCutBeforeItsFirstMoveUndoesNothing)
{
    TempFolder logs;
    const std::string full = LogStart("/no/such/folder") + "plan a b\ntry a b 5\ndone\n";
    for (const size_t cut :
         {size_t{0}, size_t{10}, UndoLogHeader.size() + 1, UndoLogHeader.size() + 9, full.find("try")}) {
        SCOPED_TRACE(full.substr(0, cut));
        logs.MakeFile("undo.log", full.substr(0, cut));
        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
    // With its move, the same log must enter its folder, and cannot.
    logs.MakeFile("undo.log", full);
    const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "quillory-rename: /no/such/folder: No such file or directory\n");
}

TEST(UndoCommand, LogThatCannotBeReadIsAnError)
{
    TempFolder logs;
    logs.MakeFolder("folder");
    ASSERT_EQ(mkfifo((logs / "fifo").c_str(), 0644), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"missing", "No such file or directory"},
        {"folder", "not a regular file"},
        {"fifo", "not a regular file"}, // and no wait for a writer
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const CommandResult result = RunCommand({"--undo", logs / name});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "quillory-rename: " + (logs / name) + ": the undo log cannot be read: " + reason + "\n");
    }
}

// The batch ended between a move and its record: the disk tells whether the move happened, by
// the file's inode and not by its names alone.
TEST(UndoCommand, MoveWithoutItsOutcomeIsTakenBackOnlyWhenItHappened)
{
    struct Case
    {
        const char* name;
        std::string fileAt;  // where the tried file is now: "b" before the move, "a" after it, "c" elsewhere
        std::string otherAt; // another program's file, or ""
        std::string tail;    // after the "try" line
        int status;
        std::string out;
        std::map<std::string, std::string> after;
    };
    const Case cases[] = {
        {"moved", "a", "", "", 0, "a -> b\n", {{"b", "ours"}}},
        {"moved, outcome cut short", "a", "", "do", 0, "a -> b\n", {{"b", "ours"}}},
        {"not moved", "b", "", "", 0, "", {{"b", "ours"}}},
        {"refused", "a", "", "fail\n", 0, "", {{"a", "ours"}}},
        {"not moved, the new name taken", "b", "a", "", 0, "", {{"a", "other"}, {"b", "ours"}}},
        {"refused, the file gone, the new name another file's",
         "c",
         "a",
         "",
         0,
         "",
         {{"a", "other"}, {"c", "ours"}}},
        {"moved, the old name taken since", "a", "b", "", 3, "", {{"a", "ours"}, {"b", "other"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.AddFile("b", "ours");
        const std::uint64_t inode = InodeOf(folder / "b");
        if (c.fileAt != "b")
            std::filesystem::rename(folder / "b", folder / c.fileAt);
        if (!c.otherAt.empty())
            folder.AddFile(c.otherAt, "other");
        TempFolder logs;
        logs.MakeFile("undo.log",
                      LogStart(folder.Path()) + "plan b a\ntry b a " + std::to_string(inode) + "\n" + c.tail);

        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(folder.Contents(), c.after);
    }
}

// The log of a batch as it is on disk, line for line; then the undo, and the undo again.
TEST(UndoCommand, RecordsEveryMoveTriedAndTakesBackThoseMade)
{
    TempFolder root;
    root.MakeFolder("files");
    root.AddFiles({"files/a1", "files/a2"});
    ASSERT_EQ(chdir(root.Path().c_str()), 0);
    // The log's name is relative to the folder the command starts in, not to the batch's folder.
    const CommandResult batch = RunCommand({"files", "--mode", "shift", "--undo-log", "undo.log"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, "a1 -> a2 (1)\na2 -> a3\n");
    // "try FROM TO INODE BTIME SIZE MTIME KIND": the file as it was before its move, which keeps it.
    const auto identity = [](const std::string& path) {
        struct statx info
        {
        };
        EXPECT_EQ(statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_ALL, &info), 0) << path;
        const auto nanoseconds = [](const statx_timestamp& t) {
            return std::to_string(t.tv_sec * 1'000'000'000LL + t.tv_nsec);
        };
        return std::to_string(info.stx_ino) + ' ' +
               ((info.stx_mask & STATX_BTIME) != 0 ? nanoseconds(info.stx_btime) : "0") + ' ' +
               std::to_string(info.stx_size) + ' ' + nanoseconds(info.stx_mtime) + " file";
    };
    const std::string first = identity(root / "files/a2 (1)");
    const std::string second = identity(root / "files/a3");
    EXPECT_EQ(ReadWholeFile(root / "undo.log"), "quillory-rename undo log 2\n"
                                                "recipe quillory-recipe%201\n"
                                                "recipe keep-extension=yes\n"
                                                "recipe numbering=yes\n"
                                                "recipe order=name\n"
                                                "recipe step=shift\n"
                                                "folder " +
                                                    EscapeLogField(root / "files") +
                                                    "\n"
                                                    "plan a1 a2%20(1)\n"
                                                    "plan a2 a3\n"
                                                    "try a1 a2 " +
                                                    first +
                                                    "\n"
                                                    "fail\n"
                                                    "try a1 a2%20(1) " +
                                                    first +
                                                    "\n"
                                                    "done\n"
                                                    "try a2 a3 " +
                                                    second +
                                                    "\n"
                                                    "done\n");

    const CommandResult undo = RunCommand({"--undo", root / "undo.log"});
    EXPECT_EQ(undo.status, 0);
    EXPECT_EQ(undo.out, "a3 -> a2\na2 (1) -> a1\n");
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(root.Names(), (std::vector<std::string>{"files", "undo.log"}));
    EXPECT_EQ(ReadWholeFile(root / "files/a1"), "files/a1");
    EXPECT_EQ(ReadWholeFile(root / "files/a2"), "files/a2");
    EXPECT_FALSE(std::filesystem::exists(root / "files/a3"));
    EXPECT_FALSE(std::filesystem::exists(root / "files/a2 (1)"));

    const CommandResult again = RunCommand({"--undo", root / "undo.log"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");
}

// A log written into the batch's own folder is not one of the files the batch renames.
TEST(UndoCommand, LogInTheBatchFolderIsNotRenamed)
{
    TempFolder folder;
    folder.AddFiles({"a.txt", "b.txt"});
    const CommandResult batch =
        RunCommand({folder.Path(), "--mode", "case", "--case", "upper", "--undo-log", folder / "undo.log"});
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.out, "a.txt -> A.txt\nb.txt -> B.txt\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"A.txt", "B.txt", "undo.log"}));
    EXPECT_EQ(RunCommand({"--undo", folder / "undo.log"}).out, "B.txt -> b.txt\nA.txt -> a.txt\n");
}

TEST(UndoCommand, SignalStopsTheUndoBetweenFiles)
{
    TempFolder folder;
    folder.AddFiles({"a", "b"});
    TempFolder logs;
    ASSERT_EQ(
        RunCommand({folder.Path(), "--mode", "add", "--add", "x", "--undo-log", logs / "undo.log"}).status,
        0);
    volatile std::sig_atomic_t signal = SIGINT;
    const CommandResult undo = RunCommand({"--undo", logs / "undo.log"}, &signal);
    EXPECT_EQ(undo.status, 128 + SIGINT);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, "quillory-rename: 0 renamed, 0 not renamed, 2 not reached: stopped by SIGINT\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"xa", "xb"}));
}

// A log that is not the batch's own moves at most files that match it exactly: a wrong inode, a
// folder, a hidden name or a file that took the name since stay where they are, each told.
TEST(UndoCommand, LogFromElsewhereMovesNothingItDoesNotMatch)
{
    struct Case
    {
        const char* name;
        std::function<std::string(const TempFolder&)> tries; // the moves the log says were made
        int status;
        std::string err; // a part of standard error
        std::vector<std::string> after;
    };
    const auto line = [](const std::string& from, const std::string& to, const std::string& inode) {
        return "try " + from + " " + to + " " + inode + "\ndone\n";
    };
    const Case cases[] = {
        {"another file's inode",
         [&](const TempFolder& f) {
             return line("gone.conf", "secret.conf", std::to_string(InodeOf(f / "a") + 0));
         },
         3,
         "secret.conf: not renamed: another file is in its place",
         {"a", "folder", "secret.conf", "to-folder"}},
        {"a folder with its own inode",
         [&](const TempFolder& f) { return line("moved", "folder", std::to_string(InodeOf(f / "folder"))); },
         3,
         "folder: not renamed: a folder bears the name",
         {"a", "folder", "secret.conf", "to-folder"}},
        {"a hidden name",
         [&](const TempFolder& f) { return line(".ssh", "a", std::to_string(InodeOf(f / "a"))); },
         2,
         "line 3: a hidden name, which no batch renames or gives; nothing was moved",
         {"a", "folder", "secret.conf", "to-folder"}},
        {"a link that leads to a folder, with its own inode",
         [&](const TempFolder& f) {
             return line("moved", "to-folder", std::to_string(InodeOf(f / "to-folder")));
         },
         3,
         "to-folder: not renamed: it is a link to a folder, which no batch renames",
         {"a", "folder", "secret.conf", "to-folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.AddFiles({"a", "secret.conf"});
        folder.MakeFolder("folder");
        folder.MakeLink("folder", "to-folder");
        TempFolder logs;
        logs.MakeFile("undo.log", LogStart(folder.Path()) + c.tries(folder));
        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(folder.Names(), c.after);
    }
}

// After a.txt -> A.txt, another program moves its own file over A.txt: the undo leaves it there.
TEST(UndoCommand, FileThatTookTheNameSinceStays)
{
    TempFolder folder;
    folder.MakeFile("a.txt", "ours");
    folder.MakeFile("b.txt", "ours b");
    TempFolder logs;
    const CommandResult batch =
        RunCommand({folder.Path(), "--mode", "case", "--case", "upper", "--undo-log", logs / "undo.log"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    folder.MakeFile("other", "theirs");
    std::filesystem::rename(folder / "other", folder / "A.txt");

    const CommandResult undo = RunCommand({"--undo", logs / "undo.log"});
    EXPECT_EQ(undo.status, 3);
    EXPECT_EQ(undo.out, "B.txt -> b.txt\n");
    EXPECT_NE(undo.err.find("A.txt: not renamed: another file is in its place"), std::string::npos)
        << undo.err;
    EXPECT_EQ(folder.Contents(),
              (std::map<std::string, std::string>{{"A.txt", "theirs"}, {"b.txt", "ours b"}}));
}

// The log is read as it goes: a NUL byte or a line longer than any log holds ends the reading at
// once, with the line named and nothing moved.
TEST(UndoCommand, RefusesNulBytesAndEndlessLines)
{
    TempFolder folder;
    folder.AddFile("a");
    const std::string good =
        LogStart(folder.Path()) + "try b a " + std::to_string(InodeOf(folder / "a")) + "\n";
    const std::pair<std::string, std::string> cases[] = {
        {good + "done\n" + std::string(1 << 20, '\0'), "line 5: holds a NUL byte, which no undo log holds"},
        {good + std::string("do\0ne\n", 6), "line 4: holds a NUL byte, which no undo log holds"},
        {good + std::string(3 << 20, 'x'), "line 4: longer than any line of an undo log"},
        {good + std::string(UndoLogLineLimit + 1, 'x') + "\n", "line 4: longer than any line of an undo log"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(reason);
        TempFolder logs;
        logs.MakeFile("undo.log", text);
        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "quillory-rename: " + (logs / "undo.log") + ": " + reason + "; nothing was moved\n");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a"}));
    }
}

// A move by link and unlink killed between its two steps leaves one file under two names: the undo
// takes the new name away and the file keeps its old one. Two files that only look alike are not
// one file, and a file of two names where the old name is another's keeps both.
TEST(UndoCommand, FileLeftUnderTwoNamesKeepsOnlyItsOldOne)
{
    struct Case
    {
        const char* name;
        bool linked; // the new name is a second link of the file; else a copy of it
        int status;
        std::string out;
        std::map<std::string, std::string> after;
    };
    const Case cases[] = {
        {"linked", true, 0, "b -> a\n", {{"a", "ours"}}},
        {"a copy under the new name", false, 0, "", {{"a", "ours"}, {"b", "ours"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.AddFile("a", "ours");
        if (c.linked)
            ASSERT_EQ(link((folder / "a").c_str(), (folder / "b").c_str()), 0);
        else
            std::filesystem::copy_file(folder / "a", folder / "b");
        LinuxFileSystem fileSystem(folder.Path());
        const EntryIdentity identity = *fileSystem.IdentityOf("a");
        TempFolder logs;
        {
            UndoLogWriter writer;
            ASSERT_EQ(writer.Create(AT_FDCWD, logs / "undo.log"), 0);
            ASSERT_TRUE(writer.Start(folder.Path(), {{"a", "b"}}));
            ASSERT_TRUE(writer.Try("a", "b", identity)); // killed before "done"
        }
        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(folder.Contents(), c.after);
    }
}

// Killed between the making of a placeholder and the move onto it: the undo removes the placeholder
// only when it can prove it its own: the log, written by the same user, recorded its identity, and
// the name still holds that empty file of the same user. Anything less is left and told; another
// program's empty file, which the recorded identity tells from ours, is left silently.
TEST(UndoCommand, PlaceholderLeftByAKillGoesOnlyWhenProvenOurs)
{
    constexpr uid_t Nobody = 65534;
    struct Case
    {
        const char* name;
        bool recorded;     // the log has the "held" line
        bool otherInode;   // the recorded identity is another file's
        bool bornUnknown;  // the recorded identity gives no birth time, where the file system keeps one
        bool logOfAnother; // another user owns the log
        bool fileOfAnother;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"our placeholder", true, false, false, false, false, 0, ""},
        {"another program's empty file", true, true, false, false, false, 0, ""},
        {"an identity without the birth time", true, false, true, false, false, 0, ""},
        {"made but not recorded", false, false, false, false, false, 3,
         "quillory-rename: b: left in place: an empty file that a move cut short may have made as its "
         "placeholder; the undo log ended before it recorded which file the move made there\n"},
        {"a log that another user wrote", true, false, false, true, false, 3,
         "quillory-rename: b: left in place: an empty file that a move cut short may have made as its "
         "placeholder; the undo log belongs to another user, and proves nothing of its files\n"},
        {"an empty file of another user", true, false, false, false, true, 3,
         "quillory-rename: b: left in place: an empty file that a move cut short may have made as its "
         "placeholder; another user owns it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.logOfAnother || c.fileOfAnother) && geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        TempFolder folder;
        folder.AddFile("a", "ours");
        folder.MakeFile("b", "");
        LinuxFileSystem fileSystem(folder.Path());
        EntryIdentity placeholder = *fileSystem.IdentityOf("b");
        if (c.otherInode)
            ++placeholder.inode;
        if (c.bornUnknown) {
            if (placeholder.bornNs == 0)
                continue; // this file system tells no birth time
            placeholder.bornNs = 0;
        }
        TempFolder logs;
        {
            UndoLogWriter writer;
            ASSERT_EQ(writer.Create(AT_FDCWD, logs / "undo.log"), 0);
            ASSERT_TRUE(writer.Start(folder.Path(), {{"a", "b"}}));
            ASSERT_TRUE(writer.Try("a", "b", *fileSystem.IdentityOf("a")));
            ASSERT_TRUE(writer.Hold("b"));
            if (c.recorded) {
                ASSERT_TRUE(writer.Held(placeholder)); // killed before the move onto it
            }
        }
        if (c.logOfAnother) {
            ASSERT_EQ(chown((logs / "undo.log").c_str(), Nobody, Nobody), 0);
        }
        if (c.fileOfAnother) {
            ASSERT_EQ(chown((folder / "b").c_str(), Nobody, Nobody), 0);
        }
        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        std::map<std::string, std::string> after = {{"a", "ours"}, {"b", ""}};
        if (c.status == 0 && !c.otherInode && !c.bornUnknown)
            after.erase("b");
        EXPECT_EQ(folder.Contents(), after);
    }
}

// An undo killed in the middle of a move leaves what its own record names: the file under the
// temporary name of its case change, under both names after its link, or beside its placeholder at
// the old name. The next undo finishes it: the file ends under its old name alone.
TEST(UndoCommand, UndoCutShortIsFinishedByTheNext)
{
    constexpr const char* Temporary = ".quillory-9-0";
    struct Case
    {
        const char* name;
        std::function<void(const TempFolder&)> leave; // the folder as the killed undo left it
        std::function<void(UndoLogWriter&, const EntryIdentity& file, LinuxFileSystem&)> steps;
        std::string out;
    };
    const Case cases[] = {
        {"under its undo's temporary name",
         [](const TempFolder& f) { std::filesystem::rename(f / "b", f / Temporary); },
         [](UndoLogWriter& w, const EntryIdentity& file, LinuxFileSystem&) {
             ASSERT_TRUE(w.Try("b", Temporary, file));
             ASSERT_TRUE(w.Outcome(true));
         },
         std::string(Temporary) + " -> a\n"},
        {"under both names after its undo's link",
         [](const TempFolder& f) { ASSERT_EQ(link((f / "b").c_str(), (f / "a").c_str()), 0); },
         [](UndoLogWriter& w, const EntryIdentity& file, LinuxFileSystem&) {
             ASSERT_TRUE(w.Try("b", "a", file));
         },
         ""},
        {"beside its undo's placeholder", [](const TempFolder& f) { f.MakeFile("a", ""); },
         [](UndoLogWriter& w, const EntryIdentity& file, LinuxFileSystem& fileSystem) {
             ASSERT_TRUE(w.Try("b", "a", file));
             ASSERT_TRUE(w.Hold("a"));
             ASSERT_TRUE(w.Held(*fileSystem.IdentityOf("a")));
         },
         "b -> a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.AddFile("b", "ours"); // moved a -> b by the batch
        LinuxFileSystem fileSystem(folder.Path());
        const EntryIdentity file = *fileSystem.IdentityOf("b");
        TempFolder logs;
        c.leave(folder);
        {
            UndoLogWriter writer;
            ASSERT_EQ(writer.Create(AT_FDCWD, logs / "undo.log"), 0);
            ASSERT_TRUE(writer.Start(folder.Path(), {{"a", "b"}}));
            ASSERT_TRUE(writer.Try("a", "b", file));
            ASSERT_TRUE(writer.Outcome(true));
            ASSERT_TRUE(writer.Undo(folder.Path()));
            c.steps(writer, file, fileSystem);
        }
        const CommandResult result = RunCommand({"--undo", logs / "undo.log"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(folder.Contents(), (std::map<std::string, std::string>{{"a", "ours"}}));
    }
}

// A log of several folders: each "folder" line begins a folder's part, read apart from the others;
// only such a log takes a second "folder" line, and never between a move and its outcome.
TEST(UndoLogRead, SeveralFoldersEachWithItsOwnMoves)
{
    const std::string identity = " 1 0 0 0 file\n";
    const std::string header = std::string(UndoLogHeaderFolders) + "\n";
    const UndoLog log =
        ReadUndoLog(header + "folder /one\nplan a A\ntry a A" + identity +
                    "done\nfolder /two\nplan b B\ntry b B" + identity + "done\ntry c C" + identity);
    ASSERT_EQ(log.earlier.size(), 1u);
    EXPECT_EQ(log.earlier[0].folder, "/one");
    ASSERT_EQ(log.earlier[0].moves.size(), 1u);
    EXPECT_EQ(log.earlier[0].moves[0].move.from, "a");
    EXPECT_EQ(log.folder, "/two");
    EXPECT_EQ(log.plan, (std::vector<MoveRecord>{{"b", "B"}}));
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(log.moves[0].move.from, "b");
    ASSERT_TRUE(log.unfinished);
    EXPECT_EQ(log.unfinished->move.from, "c");

    struct Case
    {
        std::string text, message;
    };
    const Case refused[] = {
        {std::string(UndoLogHeader) + "\nfolder /one\ntry a A" + identity + "done\nfolder /two\n",
         "line 5: not a line of an undo log"},
        {header + "folder /one\ntry a A" + identity + "folder /two\n",
         "line 4: a \"folder\" line before the outcome of the move before it"},
        {header + "folder /one\nfolder two\n", "line 3: a \"folder\" line needs an absolute PATH"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        try {
            ReadUndoLog(c.text);
            ADD_FAILURE() << "read as a log";
        } catch (const UndoLogError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// A run over several folders, recursive or over chosen files, is undone whole, the last folder
// first, each name shown after its folder; a second undo moves nothing.
TEST(UndoCommand, RunOverSeveralFoldersGoesBackWhole)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"recursive", {"-R", "."}},
        {"chosen files", {"a.txt", "sub/b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, logs;
        folder.MakeFolder("sub");
        folder.AddFiles({"a.txt", "sub/b.txt"});
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        std::vector<std::string> arguments = {"--mode", "case",       "--case",
                                              "upper",  "--undo-log", logs / "u.log"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult run = RunCommand(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(ReadWholeFile(logs / "u.log").starts_with(std::string(UndoLogHeaderFolders) + "\n"));
        EXPECT_TRUE(std::filesystem::exists(folder / "sub/B.txt"));

        const CommandResult undo = RunCommand({"--undo", logs / "u.log"});
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(undo.out, (folder / "sub/B.txt") + " -> " + (folder / "sub/b.txt") + "\n" +
                                (folder / "A.txt") + " -> " + (folder / "a.txt") + "\n");
        EXPECT_EQ(undo.err, "");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.txt", "sub"}));
        EXPECT_TRUE(std::filesystem::exists(folder / "sub/b.txt"));
        EXPECT_EQ(RunCommand({"--undo", logs / "u.log"}).out, "");
    }
}

// Whatever times and sizes a file reports, the line written for it reads back the same, the
// least and the greatest numbers included; one beyond them is no number of a log.
TEST(UndoLogRead, IdentityAtTheLimitsReadsBack)
{
    EntryIdentity identity;
    identity.kind = EntryKind::Link;
    identity.inode = UINT64_MAX;
    identity.bornNs = INT64_MIN;
    identity.size = INT64_MAX;
    identity.modifiedNs = INT64_MIN;
    TempFolder logs;
    {
        UndoLogWriter writer;
        ASSERT_EQ(writer.Create(AT_FDCWD, logs / "u.log"), 0);
        ASSERT_TRUE(writer.Start("/f", {}));
        ASSERT_TRUE(writer.Try("a", "b", identity));
        ASSERT_TRUE(writer.Outcome(true));
    }
    const UndoLog log = ReadUndoLog(ReadWholeFile(logs / "u.log"));
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(log.moves[0].move.identity, identity);

    const std::string header = std::string(UndoLogHeader) + "\nfolder /f\n";
    for (const char* line : {"try a b 1 -9223372036854775809 0 0 file\n",
                             "try a b 1 0 0 9223372036854775808 file\n", "try a b 1 0 -1 0 file\n"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(ReadUndoLog(header + line), UndoLogError);
    }
}

// The log records the recipe its batch ran, line by line before the folder, a line longer than a
// log's line in pieces; every prefix of the log reads, and logs written before hold none.
TEST(UndoLogRead, RecipeIsRecordedAndReadBack)
{
    const std::string recipe =
        "quillory-recipe 1\nkeep-extension=yes\nstep=replace\nsearch=" + std::string(20000, 'x') +
        "%\\x0A \nreplace=" + std::string(9000, ' ') + "\n";
    TempFolder folder;
    const std::string path = folder / "undo.log";
    {
        UndoLogWriter writer;
        ASSERT_EQ(writer.Create(AT_FDCWD, path), 0);
        ASSERT_TRUE(writer.Start("/f", {{"a", "b"}}, false, recipe));
    }
    const std::string text = ReadWholeFile(path);
    const UndoLog log = ReadUndoLog(text);
    EXPECT_EQ(log.recipe, recipe);
    EXPECT_EQ(log.folder, "/f");
    EXPECT_EQ(log.plan, (std::vector<MoveRecord>{{"a", "b"}}));
    for (std::size_t cut = 0; cut <= text.size(); cut += 97) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        ASSERT_NO_THROW(ReadUndoLog(std::string_view(text).substr(0, cut)));
    }
    EXPECT_EQ(ReadUndoLog(LogStart("/f")).recipe, "");

    struct Case
    {
        std::string text, message;
    };
    const std::string header = std::string(UndoLogHeader) + "\n";
    const Case refused[] = {
        {header + "recipe+ x\nfolder /f\n", "line 2: a \"recipe+\" line without a \"recipe\" line before it"},
        {header + "recipe\nfolder /f\n", "line 2: a \"recipe\" line needs a piece of a line of a recipe"},
        {header + "recipe a%0Ab\nfolder /f\n",
         "line 2: a \"recipe\" line needs a piece of a line of a recipe"},
        {header + "folder /f\nrecipe x\n", "line 3: not a line of an undo log"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        try {
            ReadUndoLog(c.text);
            ADD_FAILURE() << "read";
        } catch (const UndoLogError& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
        }
    }
}
