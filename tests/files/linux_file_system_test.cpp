/*
 * Checks the ground the file list stands on: the wording of I/O errors, the folder a
 * LinuxFileSystem holds, its moves that never replace a file, and the matching of names against
 * patterns. Folder changes report failure by throwing IoError, moves by returning an error number,
 * and a folder's reading by an empty result with ReadError beside it. The file system tests work
 * on real files and look at the disk after each move, so that a refused move is seen to have
 * changed nothing. The faster routes, NamePattern and RefusalsAhead, are held against the plain
 * ones they must agree with.
 */
#include "../support/file_flags.h"
#include "files/file_system.h"
#include "files/io_error.h"
#include "files/no_replace_move.h"
#include "files/refusals_ahead.h"
#include "files/wildcard.h"
#include "rules/case_mapping.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using namespace quillory;

// Pairs a system error number with the words a user is to see. Several numbers may share one
// message, so the number is checked separately.
struct ErrorCase
{
    const char* name;
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
    int errorNumber;
    std::string message;
};

class IoErrorTest : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(IoErrorTest, WordsTheErrorByItsMeaning)
{
    const IoError error(GetParam().errorNumber);
    // The expected message is a std::string, so this compares the text and not two pointers.
    EXPECT_EQ(error.what(), GetParam().message);
    EXPECT_EQ(error.ErrorNumber(), GetParam().errorNumber);
}

// Errors are grouped by what they mean to the user: a path through a file, a name too long and a
// loop of links all read "Invalid filename". The rest, 0 included, fall back to the number itself,
// such as 21 for EISDIR on Linux.
INSTANTIATE_TEST_SUITE_P(Cases, IoErrorTest,
                         testing::Values(ErrorCase{"NoEntry", ENOENT, "File not found"},
                                         ErrorCase{"NotAFolder", ENOTDIR, "Invalid filename"},
                                         ErrorCase{"NameTooLong", ENAMETOOLONG, "Invalid filename"},
                                         ErrorCase{"LinkLoop", ELOOP, "Invalid filename"},
                                         ErrorCase{"ProcessFiles", EMFILE, "Too many open files"},
                                         ErrorCase{"SystemFiles", ENFILE, "Too many open files"},
                                         ErrorCase{"Access", EACCES, "File access denied"},
                                         ErrorCase{"NotPermitted", EPERM, "File access denied"},
                                         ErrorCase{"NoSpace", ENOSPC, "Disk full"},
                                         ErrorCase{"Quota", EDQUOT, "Disk full"},
                                         // Codes without a meaning of their own give their number.
                                         ErrorCase{"IsAFolder", EISDIR, "I/O error 21"},
                                         ErrorCase{"InputOutput", EIO, "I/O error 5"},
                                         ErrorCase{"NoMedium", ENOMEDIUM, "I/O error 123"},
                                         ErrorCase{"Zero", 0, "I/O error 0"}),
                         CaseName());

namespace {

// The real file system on a temporary folder, which is the current folder.
class LinuxFileSystemTest : public testing::Test
{
protected:
    // The process and fs start in the same folder, so a relative path means the same to both until
    // a test moves fs away.
    LinuxFileSystemTest()
    {
        std::filesystem::current_path(folder.Path());
        fs.ChangeFolder(folder.Path());
    }

    // Declared before fs and so destroyed after it: the file system lets go of its folder before
    // the folder itself goes.
    TempFolder folder;
    LinuxFileSystem fs;
};

} // namespace

TEST_F(LinuxFileSystemTest, ChangeFolderFollowsLinksAndReportsRefusals)
{
    folder.MakeFolder("real/inner");
    folder.MakeLink("real", "link");
    folder.MakeFile("file");
    fs.ChangeFolder("link/inner");
    // The path reported is the resolved one: entering "link/inner" gives "real/inner", without the
    // link in it.
    EXPECT_EQ(fs.CurrentFolder(), folder / "real/inner");
    // Goes back by the full path, so that the relative paths below start from the temporary folder
    // again.
    fs.ChangeFolder(folder.Path());

    struct Refusal
    {
        std::string path;
        int errorNumber;
    };
    // "file/x" fails because a file stands where a folder is needed, which is ENOTDIR and not
    // ENOENT. A name of 5000 letters is beyond what Linux takes for a name (255 bytes) or a path
    // (4096).
    for (const Refusal& refusal :
         {Refusal{"missing", ENOENT}, Refusal{"file", ENOTDIR}, Refusal{"file/x", ENOTDIR},
          Refusal{std::string(5000, 'a'), ENAMETOOLONG}}) {
        // Shortened to 20 characters, so the longest path does not flood the message of a failure.
        SCOPED_TRACE(refusal.path.substr(0, 20));
        try {
            fs.ChangeFolder(refusal.path);
            // Not fatal, unlike FAIL, so the remaining refusals are still tried.
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            EXPECT_EQ(error.ErrorNumber(), refusal.errorNumber);
        }
        // A refused change keeps the folder held before, so the file system is never left without
        // one.
        EXPECT_EQ(fs.CurrentFolder(), folder.Path());
    }
}

// The folder is held by a descriptor, never as the process's working folder: two file systems
// on two folders each read and move in their own, relative paths are taken from the folder held,
// and a folder that may be searched but not read is entered as a working folder would be.
TEST_F(LinuxFileSystemTest, HoldsItsFolderApartFromTheProcess)
{
    folder.MakeFolder("one");
    folder.MakeFolder("two/inner");
    folder.MakeFile("one/a.txt", "one");
    folder.MakeFile("two/a.txt", "two");
    LinuxFileSystem other(folder / "two");
    fs.ChangeFolder("one");
    EXPECT_EQ(std::filesystem::current_path(), folder.Path());

    // Both moves name the same "a.txt". The contents "one" and "two" then prove that each was
    // taken in the folder of its own file system.
    EXPECT_EQ(fs.Move("a.txt", "b.txt"), 0);
    EXPECT_EQ(other.Move("a.txt", "c.txt"), 0);
    EXPECT_EQ(ReadWholeFile(folder / "one/b.txt"), "one");
    EXPECT_EQ(ReadWholeFile(folder / "two/c.txt"), "two");
    EXPECT_TRUE(other.IsFolder("inner"));
    EXPECT_FALSE(fs.IsFolder("inner"));
    other.ChangeFolder("inner");
    EXPECT_EQ(other.CurrentFolder(), folder / "two/inner");
    // Taken from "two/inner", where this file system stands. From the process's folder the same
    // path would lead out of the temporary folder.
    other.ChangeFolder("../../one");
    EXPECT_EQ(other.CurrentFolder(), folder / "one");

    // Removed and made anew under the same path, the folder is entered anew by its path.
    LinuxFileSystem gone(folder / "two/inner");
    std::filesystem::remove(folder / "two/inner");
    // The path is looked up again even when it names the folder already held. With that folder
    // removed the change must throw, and not succeed by way of the descriptor.
    EXPECT_THROW(gone.ChangeFolder(folder / "two/inner"), IoError);

    // Root may read any folder whatever its permissions, so the refusal expected below would not
    // come.
    if (geteuid() != 0) {
        folder.MakeFolder("searchable");
        folder.MakeFile("searchable/x.txt");
        // The execute permission alone lets a process enter the folder and reach names it knows,
        // but not list them.
        std::filesystem::permissions(folder / "searchable", std::filesystem::perms::owner_exec);
        LinuxFileSystem searchable;
        EXPECT_NO_THROW(searchable.ChangeFolder(folder / "searchable"));
        // A refused listing does not throw. It looks like an empty folder, so a caller has to ask
        // ReadError to tell the two apart.
        EXPECT_TRUE(searchable.ReadCurrentFolder().empty());
        EXPECT_EQ(searchable.ReadError(), EACCES);
        // Looking up one known name needs no permission to list, so it works where the reading did
        // not.
        EXPECT_EQ(searchable.Lookup("x.txt"), EntryKind::File);
        // Gives the permissions back, so that the contents can be listed and deleted when the
        // temporary folder goes.
        std::filesystem::permissions(folder / "searchable", std::filesystem::perms::owner_all);
    }

    // A folder that cannot be entered holds nothing, and tells why wherever it is asked.
    LinuxFileSystem missing(folder / "missing");
    // The constructor has not thrown for the missing folder. The error appears at the first
    // question whose answer needs it.
    EXPECT_THROW(missing.CurrentFolder(), IoError);
    EXPECT_TRUE(missing.ReadCurrentFolder().empty());
    EXPECT_EQ(missing.ReadError(), ENOENT);
}

TEST_F(LinuxFileSystemTest, TellsTheKindOfEachEntry)
{
    folder.MakeFile("file");
    folder.MakeFolder("folder");
    folder.MakeLink("folder", "folder-link");
    folder.MakeLink("file", "file-link");
    folder.MakeLink("nowhere", "dangling");
    // A link to itself can never be followed to an end. It is still an entry of the folder and has
    // to count as a link, not as an error.
    folder.MakeLink("loop", "loop");
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);

    // Only a link that leads to a folder takes on the kind of its target. Links to a file, to
    // nothing or to themselves stay links.
    const std::map<std::string, EntryKind> expected = {
        {"file", EntryKind::File},      {"folder", EntryKind::Folder}, {"folder-link", EntryKind::Folder},
        {"file-link", EntryKind::Link}, {"dangling", EntryKind::Link}, {"loop", EntryKind::Link},
        {"pipe", EntryKind::Special},
    };
    // A map makes the order of the reading irrelevant. The comparison is still exact, so entries
    // such as "." and ".." may not appear.
    std::map<std::string, EntryKind> read;
    for (const FolderItem& item : fs.ReadCurrentFolder())
        read[item.name] = item.kind;
    EXPECT_EQ(read, expected);
    // Asks for each entry by its name as well, because reading a folder and looking up one name
    // must tell the same kind.
    for (const auto& [name, kind] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs.Lookup(name), kind);
        EXPECT_EQ(fs.IsFolder(name), kind == EntryKind::Folder);
    }
    EXPECT_EQ(fs.Lookup("missing"), std::nullopt);
    EXPECT_FALSE(fs.IsFolder("missing"));
}

TEST_F(LinuxFileSystemTest, MoveRenamesAFile)
{
    folder.MakeFile("old.txt", "contents");
    EXPECT_EQ(fs.Move("old.txt", "new.txt"), 0);
    // The new name alone would not prove a rename: a copy that left the old file behind would pass
    // the other checks.
    EXPECT_FALSE(std::filesystem::exists(folder / "old.txt"));
    EXPECT_EQ(ReadWholeFile(folder / "new.txt"), "contents");
}

// A name that is already in use, and what bears it. The source is "a.txt" in each case.
struct TakenCase
{
    const char* name;
    friend void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }
    std::string target;
    bool targetIsLink; // a dangling link bears the name
};

class MoveOntoTakenNameTest : public LinuxFileSystemTest, public testing::WithParamInterface<TakenCase>
{
};

TEST_P(MoveOntoTakenNameTest, NeverReplaces)
{
    folder.MakeFile("a.txt", "source");
    if (GetParam().targetIsLink)
        folder.MakeLink("nowhere", GetParam().target);
    else
        folder.MakeFile(GetParam().target, "target");

    // The answer has to be EEXIST for a dangling link too. A check that follows links would find
    // nothing there and take the name for free.
    EXPECT_EQ(fs.Move("a.txt", GetParam().target), EEXIST);
    EXPECT_EQ(ReadWholeFile(folder / "a.txt"), "source");
    if (GetParam().targetIsLink) {
        // Reads the link itself instead of following it, as its target does not exist.
        EXPECT_EQ(std::filesystem::read_symlink(folder / GetParam().target), "nowhere");
    } else {
        EXPECT_EQ(ReadWholeFile(folder / GetParam().target), "target");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveOntoTakenNameTest,
                         testing::Values(TakenCase{"OtherFile", "b.txt", false},
                                         // On a case-sensitive file system this is another file.
                                         TakenCase{"NameDifferingInCase", "A.txt", false},
                                         TakenCase{"DanglingLink", "b.txt", true}),
                         CaseName());

TEST_F(LinuxFileSystemTest, MoveChangesOnlyTheLetterCaseWhenTheNameIsFree)
{
    folder.MakeFile("a.txt", "source");
    EXPECT_EQ(fs.Move("a.txt", "A.txt"), 0);
    EXPECT_EQ(ReadWholeFile(folder / "A.txt"), "source");
    // The old spelling has to be gone, or the move would have left two names for the file.
    EXPECT_EQ(fs.Lookup("a.txt"), std::nullopt);
}

TEST_F(LinuxFileSystemTest, HardLinksDifferingInCaseAreTwoNames)
{
    // Renaming one hard link onto another would do nothing yet succeed: it must be refused.
    folder.MakeFile("a.txt", "shared");
    // Two names for one file, which a comparison of the files' identities alone would take for a
    // mere change of case.
    ASSERT_EQ(link((folder / "a.txt").c_str(), (folder / "A.txt").c_str()), 0);
    EXPECT_EQ(fs.Move("a.txt", "A.txt"), EEXIST);
    EXPECT_EQ(fs.Move(folder / "a.txt", folder / "A.txt"), EEXIST); // by full paths too
    // Both names have to survive. Had the old one been removed as if the move were done, the file
    // would have lost a name unasked.
    EXPECT_EQ(fs.Lookup("a.txt"), EntryKind::File);
    EXPECT_EQ(fs.Lookup("A.txt"), EntryKind::File);
}

TEST_F(LinuxFileSystemTest, MoveTakesTheLinkNotWhatItPointsTo)
{
    folder.MakeFile("target.txt", "target");
    folder.MakeFolder("folder");
    folder.MakeLink("target.txt", "link");
    folder.MakeLink("folder", "folder-link");

    EXPECT_EQ(fs.Move("link", "renamed-link"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "renamed-link"));
    // The link's text moves unchanged. It is relative, but still leads to the same file because
    // the link stays in its folder.
    EXPECT_EQ(std::filesystem::read_symlink(folder / "renamed-link"), "target.txt");
    EXPECT_EQ(ReadWholeFile(folder / "target.txt"), "target");

    // Lookup calls such a link a folder, yet a move has to rename the link and leave the folder
    // where it is.
    EXPECT_EQ(fs.Move("folder-link", "renamed-folder-link"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "renamed-folder-link"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder"));
}

TEST_F(LinuxFileSystemTest, MoveOfAMissingEntryFails)
{
    EXPECT_EQ(fs.Move("missing", "other"), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(folder / "other"));
}

TEST_F(LinuxFileSystemTest, ReadOnlyFolderRefusesTheMove)
{
    // For root the move would succeed, so there would be no refusal to check.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which ignores folder permissions";
    folder.MakeFolder("locked");
    folder.MakeFile("locked/a.txt", "source");
    // The folder can still be entered and read, but its names cannot be changed. It is this
    // permission, not that of the file, which decides about a rename.
    ASSERT_EQ(chmod((folder / "locked").c_str(), 0555), 0);
    fs.ChangeFolder("locked");
    EXPECT_EQ(fs.Move("a.txt", "b.txt"), EACCES);
    EXPECT_EQ(ReadWholeFile(folder / "locked/a.txt"), "source");
    EXPECT_FALSE(std::filesystem::exists(folder / "locked/b.txt"));
    // Makes the folder writable again, so that the file in it can be deleted afterwards.
    chmod((folder / "locked").c_str(), 0755);
}

// The file name and the pattern are matched as given, so a case that needs folding has to bring
// both sides lowered.
struct WildcardCase
{
    const char* name;
    friend void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.name; }
    std::string fileName;
    std::string pattern;
    bool matches;
};

class WildcardTest : public testing::TestWithParam<WildcardCase>
{
};

TEST_P(WildcardTest, Matches)
{
    EXPECT_EQ(MatchesWildcard(T(GetParam().fileName), T(GetParam().pattern)), GetParam().matches);
}

// In the BackTracking case "*ab?" first fits "abc", which leaves "abd" over. The star then has to
// grow to "abc", so that "ab?" takes the rest. A star may also stand for nothing, and "*.*" is an
// exception that matches names without a dot. The question mark takes a whole character: the ж it
// covers is two bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, WildcardTest,
                         testing::Values(WildcardCase{"StarMatchesAll", "anything.txt", "*", true},
                                         WildcardCase{"StarMatchesEmpty", "", "*", true},
                                         WildcardCase{"StarDotStarWithDot", "a.b", "*.*", true},
                                         WildcardCase{"StarDotStarWithoutDot", "noext", "*.*", true},
                                         WildcardCase{"Extension", "a.txt", "*.txt", true},
                                         WildcardCase{"ExtensionMustEnd", "a.txt.bak", "*.txt", false},
                                         WildcardCase{"FilterPattern", "c.txt.bak", "*.txt*", true},
                                         WildcardCase{"FilterPatternNeedsDot", "txt.doc", "*.txt*", false},
                                         WildcardCase{"QuestionOne", "abc", "a?c", true},
                                         WildcardCase{"QuestionNotNone", "ac", "a?c", false},
                                         WildcardCase{"QuestionNotTwo", "abbc", "a?c", false},
                                         WildcardCase{"QuestionIsOneCodePoint", "жук", "?ук", true},
                                         WildcardCase{"BackTracking", "abcabd", "*ab?", true},
                                         WildcardCase{"SeveralStars", "a-b-c", "*-*-*", true},
                                         WildcardCase{"SeveralStarsTooFew", "a-b", "*-*-*", false},
                                         WildcardCase{"Literal", "readme", "readme", true},
                                         WildcardCase{"LiteralPrefixOnly", "readme2", "readme", false},
                                         WildcardCase{"Cyrillic", "отчёт.док", "*.док", true},
                                         // Case folding is the caller's: both sides come lower-cased.
                                         WildcardCase{"NoFoldingOfItsOwn", "a.txt", "*.TXT", false},
                                         WildcardCase{"EmptyPatternOnlyEmpty", "a", "", false}),
                         CaseName());

TEST(Wildcard, CallerFoldsCaseWithLowerAnsi)
{
    // Lowering one side alone would not do, since the matcher compares characters exactly. Here
    // the name and the pattern each hold capitals that the other lacks.
    EXPECT_TRUE(MatchesWildcard(LowerAnsi(T("ОТЧЁТ.ДОК")), LowerAnsi(T("*.Док"))));
    EXPECT_TRUE(MatchesWildcard(LowerAnsi(T("Report.TXT")), LowerAnsi(T("*.txt*"))));
}

// A pattern made ready for many names answers, for a name as stored, what the name decoded and
// lowered answers: through the byte search of "*TEXT*" too, where lowering makes ASCII letters of
// İ and of the Kelvin sign, and for bytes that are not UTF-8.
TEST(NamePattern, AnswersAsTheNameDecodedAndLowered)
{
    struct Case
    {
        std::string name;
        std::string pattern;
        bool matches;
    };
    // The names are given as raw bytes. The literal before "b" is split, because the compiler
    // would otherwise read that letter as one more digit of the escape. The lone 0xC4 is the first
    // byte of İ but not İ itself, so "*.i*" must not find it, and in front of ".txt" it must not
    // swallow the dot. The letters of "файл.тхт" merely look Latin.
    const Case cases[] = {
        {"Report.TXT", "*.txt*", true},
        {"c.txt.bak", "*.txt*", true},
        {"txt.doc", "*.txt*", false},
        {"a.tx", "*.txt*", false},
        {".txt", "*.txt*", true},
        {"a..txt", "*.txt*", true},
        {"файл.TxT", "*.txt*", true},
        {"файл.тхт", "*.txt*", false},
        {"x.\xC4\xB0", "*.i*", true},        // İ lowers to i
        {"x.\xC4\xB0", "*.\xC4\xB0*", true}, // and matches itself, lowered alike
        {"a.\xE2\x84\xAA"
         "b",
         "*.kb*", true}, // the Kelvin sign lowers to k
        {"a.\xE2\x84\xAA", "*.kb*", false},
        {"a.\xC4\x84", "*.\xC4\x85*", true}, // Ą lowers to ą
        {"bad\xFF.TXT", "*.txt*", true},
        {"bad\xC4.txt", "*.txt*", true}, // a lone lead byte stands on its own
        {"bad.\xC4", "*.i*", false},
        {"ОТЧЁТ.ДОК", "*.док*", true},
        {"ATXT", "*txt*", true},
        {"AT.XT", "*txt*", false},
        {"noext", "*.*", true},
        {"noext", "*", true},
        {"a.txt", "*.t?t*", true},
        {"a.txt.bak", "*.txt", false},
        {"a.txt", "*.txt", true},
        {"a.txt", "a*", true},
        {"b.txt", "a*", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.pattern);
        // The pattern is decoded and lowered once, ahead of all names. NamePattern expects it in
        // this form, while the names go to it as stored.
        const Text pattern = LowerAnsi(DecodeName(c.pattern));
        NamePattern ready(pattern);
        EXPECT_EQ(ready.Matches(c.name), c.matches);
        // The plain route has to give the same answer, so a wrong expectation in the table cannot
        // pass as a fault of NamePattern alone.
        EXPECT_EQ(MatchesWildcard(LowerAnsi(DecodeName(c.name)), pattern), c.matches);
    }
}

// The byte search counts on these two being the only characters that lower into ASCII.
TEST(NamePattern, OnlyIDotAndKelvinSignLowerIntoAscii)
{
    std::vector<char32_t> intoAscii;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        // The range 0xD800 to 0xDFFF is set aside for surrogates, which are not characters, so
        // their lowering is of no interest.
        if ((c < 0xD800 || c > 0xDFFF) && LowerChar(c) < 0x80)
            intoAscii.push_back(c);
    }
    // These are İ and the Kelvin sign. A further character in this list would mean names in which
    // the byte search misses a letter, and the search would have to learn it.
    EXPECT_EQ(intoAscii, (std::vector<char32_t>{0x130, 0x212A}));
}

// The detour of a case-only change on a folder that ignores case, tried where the second step
// meets a taken name: the file goes back to its own name and no temporary name stays.
TEST_F(LinuxFileSystemTest, MoveThroughTemporaryNameGoesBackWhenTheSecondStepFails)
{
    struct Case
    {
        const char* name;
        bool targetTaken;
        int error;
        // The names the folder must hold in the end. The comparison is exact, so a temporary name
        // left behind fails the case.
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"free", false, 0, {"b.txt"}},
        {"taken", true, EEXIST, {"a.txt", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so nothing that one case leaves can hide in the next.
        TempFolder here;
        here.AddFile("a.txt");
        if (c.targetTaken)
            here.AddFile("b.txt", "other");
        // The paths are full ones, so the descriptor plays no part. AT_FDCWD would matter only to
        // a relative path, which it ties to the process's folder.
        EXPECT_EQ(MoveThroughTemporaryName(AT_FDCWD, here / "a.txt", here / "b.txt"), c.error);
        EXPECT_EQ(here.Names(), c.after);
        // A file made without contents holds its own first name, so "a.txt" inside tells the
        // source from "other", wherever it ended up.
        EXPECT_EQ(ReadWholeFile(c.targetTaken ? here / "a.txt" : here / "b.txt"), "a.txt");
    }
}

// The refusals asked ahead on a second thread are the plain look's, whatever the order of the
// questions, for names the list does not hold too.
TEST(RefusalsAheadTest, AnswersAsThePlainLookDoes)
{
    TempFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("f" + std::to_string(i) + ".txt");
        folder.MakeFile(names.back());
    }
    // Immutable files are refused (where the file system has the flag and we may set it).
    std::vector<std::string> immutable;
    // Every 37th file from 0 to 296, nine in all, so the refusals lie scattered among names that
    // may be moved.
    for (int i = 0; i < 300; i += 37) {
        // Only files that really took the flag are remembered. Where none can, the list stays
        // empty and the test still compares the answers, all of them without this refusal.
        if (SetImmutable(folder / names[i], true))
            immutable.push_back(folder / names[i]);
    }
    LinuxFileSystem plain(folder.Path());
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    std::size_t refused = 0;
    for (const auto* order : {&names, &reversed}) {
        // The names are handed over in the same order in both rounds; only the questions run
        // backwards in the second. An answer therefore has to be found by its name and not by its
        // turn.
        RefusalsAhead ahead(folder.Path(), names, plain);
        for (const std::string& name : *order) {
            const int refusal = ahead.RefusalOf(name);
            EXPECT_EQ(refusal, plain.MoveRefusalOf(name)) << name;
            refused += refusal != 0 ? 1 : 0;
        }
        // A name outside the list has no answer prepared, so it has to get the one the plain look
        // gives at that moment.
        EXPECT_EQ(ahead.RefusalOf("not-listed.txt"), plain.MoveRefusalOf("not-listed.txt"));
    }
    // Each flagged file is met once in each of the two rounds, so nine files make 18 refusals.
    // This also shows that the answers compared above were not simply all 0.
    EXPECT_EQ(refused, 2 * immutable.size());
    // An immutable file cannot be deleted, so the flags have to go before the temporary folder
    // does. The checks above are not fatal, so a failure among them still leads here.
    for (const std::string& path : immutable)
        SetImmutable(path, false);
}
