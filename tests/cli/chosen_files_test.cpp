// Runs over chosen files: named as arguments or in a NUL-separated list, in one folder or several.
#include "../files/temp_folder.h"
#include "cli/rename_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <sys/stat.h>

using namespace quillory;

namespace {

struct ChosenCase
{
    const char* name;
    std::vector<std::string> entries; // files, and folders ending in "/"
    std::vector<std::string> arguments;
    std::string input; // standard input, for "-0"
    int status;
    std::string out, err;
    std::set<std::string> after; // every file below the folder, by its path
};

void PrintTo(const ChosenCase& c, std::ostream* os)
{
    *os << c.name;
}

std::set<std::string> FilesBelow(const std::string& folder)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory())
            files.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    return files;
}

} // namespace

class ChosenFilesTest : public testing::TestWithParam<ChosenCase>
{
};

// Each case runs in its temporary folder as the working folder, so that paths are as typed.
TEST_P(ChosenFilesTest, RenamesJustThoseFiles)
{
    const ChosenCase& c = GetParam();
    TempFolder folder;
    for (const std::string& entry : c.entries) {
        if (entry.ends_with('/'))
            folder.MakeFolder(entry);
        else
            folder.AddFile(entry);
    }
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    std::istringstream in(c.input);
    std::ostringstream out, err;
    const int status = RunRenameCommand(
        c.arguments, out, err, [] { return std::optional<std::string>(); }, nullptr, -1, {}, &in);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(FilesBelow(folder.Path()), c.after);
    // Every file kept its content (its first name): none was lost or replaced.
    std::multiset<std::string> before, after;
    for (const std::string& entry : c.entries) {
        if (!entry.ends_with('/'))
            before.insert(entry);
    }
    for (const std::string& file : FilesBelow(folder.Path()))
        after.insert(ReadWholeFile(folder / file));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenFilesTest,
    testing::Values(
        ChosenCase{"OneFileAmongOthers",
                   {"a.txt", "b.txt", "c.txt"},
                   {"--mode", "case", "--case", "upper", "b.txt"},
                   "",
                   0,
                   "b.txt -> B.txt\n",
                   "",
                   {"B.txt", "a.txt", "c.txt"}},
        // The walk takes the chosen files in the order of the folder's list, whatever the order
        // of the arguments, so the numbers are those the whole folder's walk would give them; a
        // file that is not chosen still holds its name.
        ChosenCase{"ListOrderAndCollisionNumbers",
                   {"1a.txt", "2a.txt", "3a.txt", "a.txt"},
                   {"--mode", "remove", "--remove", "digits", "3a.txt", "1a.txt"},
                   "",
                   0,
                   "1a.txt -> a (1).txt\n3a.txt -> a (2).txt\n",
                   "",
                   {"2a.txt", "a (1).txt", "a (2).txt", "a.txt"}},
        ChosenCase{"FilesOfTwoFoldersShowTheirPaths",
                   {"one/", "one/a.txt", "one/b.txt", "two/", "two/c.txt"},
                   {"--mode", "case", "--case", "upper", "two/c.txt", "one/a.txt"},
                   "",
                   0,
                   "two/c.txt -> two/C.txt\none/a.txt -> one/A.txt\n",
                   "",
                   {"one/A.txt", "one/b.txt", "two/C.txt"}},
        ChosenCase{"AFileNamedTwiceIsRenamedOnce",
                   {"a.txt"},
                   {"--mode", "add", "--add", "x", "a.txt", "./a.txt", "a.txt"},
                   "",
                   0,
                   "a.txt -> xa.txt\n",
                   "",
                   {"xa.txt"}},
        // What no batch renames is told with its path and the reason, the rest is renamed, and
        // the status says that some files kept their names.
        ChosenCase{
            "PathsThatNameNoListedFile",
            {"a.txt", ".hidden", "sub/", "file.txt"},
            {"--mode", "case", "--case", "upper", "missing.txt", ".hidden", "sub", "a.txt", "file.txt/",
             "nowhere/b.txt"},
            "",
            3,
            "a.txt -> A.txt\n",
            "quillory-rename: missing.txt: No such file or directory\n"
            "quillory-rename: .hidden: a hidden file: hidden files are never renamed\n"
            "quillory-rename: sub: Is a directory: a folder's files are renamed when it is named alone\n"
            "quillory-rename: file.txt/: Not a directory\n"
            "quillory-rename: nowhere/b.txt: No such file or directory\n"
            "quillory-rename: 1 renamed, 5 not renamed\n",
            {".hidden", "A.txt", "file.txt"}},
        // The extension filter narrows the chosen files as it narrows the list, without an error.
        ChosenCase{"ExtensionFilterPassesOverChosenFiles",
                   {"a.txt", "b.mp3"},
                   {"--mode", "case", "--case", "upper", "--ext", "mp3", "a.txt", "b.mp3"},
                   "",
                   0,
                   "b.mp3 -> B.mp3\n",
                   "",
                   {"B.mp3", "a.txt"}},
        ChosenCase{"VerboseTellsWhatTheFilterPassedOver",
                   {"a.txt", "b.mp3"},
                   {"-v", "--mode", "case", "--case", "upper", "--ext", "mp3", "a.txt", "b.mp3"},
                   "",
                   0,
                   "b.mp3 -> B.mp3\n",
                   "quillory-rename: a.txt: passed over: --ext leaves it out\n",
                   {"B.mp3", "a.txt"}},
        // As find -print0 writes it; names hold spaces and line ends, and the last NUL may lack.
        ChosenCase{"NulSeparatedListOnStandardInput",
                   {"a b.txt", "line\nend.txt", "sub/", "sub/c.txt", "d.txt"},
                   {"--mode", "case", "--case", "upper", "-0"},
                   std::string("./a b.txt\0./sub/c.txt\0line\nend.txt", 35),
                   0,
                   // The folder's names are shown after its first spelling.
                   "./a b.txt -> ./A B.txt\n./line\\x0Aend.txt -> ./LINE\\x0AEND.txt\n"
                   "./sub/c.txt -> ./sub/C.txt\n",
                   "",
                   {"A B.txt", "LINE\nEND.txt", "d.txt", "sub/C.txt"}},
        ChosenCase{"ListAndArgumentsTogether",
                   {"a.txt", "b.txt", "c.txt"},
                   {"--mode", "case", "--case", "upper", "--from0=-", "c.txt"},
                   std::string("a.txt\0", 6),
                   0,
                   "a.txt -> A.txt\nc.txt -> C.txt\n",
                   "",
                   {"A.txt", "C.txt", "b.txt"}},
        ChosenCase{"EmptyListRenamesNothing", {"a.txt"}, {"--mode", "case", "-0"}, "", 0, "", "", {"a.txt"}},
        ChosenCase{"EmptyNameInTheListIsRefusedBeforeAnyMove",
                   {"a.txt", "b.txt"},
                   {"--mode", "case", "--case", "upper", "-0"},
                   std::string("a.txt\0\0b.txt\0", 13),
                   2,
                   "",
                   "quillory-rename: standard input: the list holds an empty name (two NUL bytes in a row, "
                   "or one at its start); nothing was renamed\n",
                   {"a.txt", "b.txt"}},
        ChosenCase{"ListThatCannotBeRead",
                   {"a.txt"},
                   {"--mode", "case", "--from0", "no-such-list"},
                   "",
                   2,
                   "",
                   "quillory-rename: no-such-list: No such file or directory; nothing was renamed\n",
                   {"a.txt"}},
        // The dry run foresees the chosen files only, with their paths.
        ChosenCase{"DryRunOfChosenFiles",
                   {"sub/", "sub/1a.txt", "sub/2a.txt", "sub/a.txt"},
                   {"-n", "--mode", "remove", "--remove", "digits", "sub/2a.txt"},
                   "",
                   0,
                   "sub/2a.txt -> sub/a (1).txt: will get the number (1)\n"
                   "1 file: 1 will get a number.\n",
                   "",
                   {"sub/1a.txt", "sub/2a.txt", "sub/a.txt"}},
        // A forbidden name stops the whole run: the folders after it are not reached.
        ChosenCase{"ForbiddenNameStopsEveryFolder",
                   {"one/", "one/a=1", "two/", "two/b=2"},
                   {"--mode", "replace", "--search", "=", "--replace", ":", "one/a=1", "two/b=2"},
                   "",
                   1,
                   "",
                   "quillory-rename: one/a=1: the new name one/a:1 holds a character that names may not "
                   "hold (\\ / : * ? \" < > |): the batch stops here\n"
                   "quillory-rename: 0 renamed, 0 not renamed, 1 stopped the renaming (forbidden "
                   "characters), 1 not reached\n",
                   {"one/a=1", "two/b=2"}},
        // Every sub-folder is a batch of its own, after its parent, but hidden folders and links
        // to folders are not entered, and no folder is renamed.
        ChosenCase{
            "RecursiveRenamesEverySubFolder",
            {"x.txt", "b/", "b/z.txt", "b/deep/", "b/deep/w.txt", "a/", "a/y.txt", ".hid/", ".hid/h.txt"},
            {"-R", "--mode", "case", "--case", "upper", "."},
            "",
            0,
            "x.txt -> X.txt\na/y.txt -> a/Y.txt\nb/z.txt -> b/Z.txt\nb/deep/w.txt -> b/deep/W.txt\n",
            "",
            {".hid/h.txt", "X.txt", "a/Y.txt", "b/Z.txt", "b/deep/W.txt"}},
        // The numbers are those of each folder: a name taken in one folder is free in another.
        ChosenCase{
            "RecursiveNumbersEachFolderApart",
            {"1a.txt", "a.txt", "sub/", "sub/1a.txt", "sub/2a.txt"},
            {"--recursive", "--mode", "remove", "--remove", "digits", "--json", "."},
            "",
            0,
            "{\"old\":\"1a.txt\",\"new\":\"a (1).txt\",\"outcome\":\"renamed\",\"reason\":null}\n"
            "{\"old\":\"a.txt\",\"new\":\"a.txt\",\"outcome\":\"unchanged\",\"reason\":null}\n"
            "{\"old\":\"sub/1a.txt\",\"new\":\"sub/a.txt\",\"outcome\":\"renamed\",\"reason\":null}\n"
            "{\"old\":\"sub/2a.txt\",\"new\":\"sub/a (1).txt\",\"outcome\":\"renamed\",\"reason\":null}\n",
            "",
            {"a (1).txt", "a.txt", "sub/a (1).txt", "sub/a.txt"}},
        ChosenCase{
            "RecursiveTakesOneFolder",
            {"a.txt"},
            {"-R", "--mode", "case", "a.txt", "."},
            "",
            2,
            "",
            "quillory-rename: --recursive takes one folder, and no files\nTry 'quillory-rename --help'.\n",
            {"a.txt"}}),
    [](const testing::TestParamInfo<ChosenCase>& param) { return std::string(param.param.name); });

// The log of a run over chosen files takes back just those files.
TEST(ChosenFiles, UndoLogOfChosenFiles)
{
    TempFolder folder, logs;
    folder.AddFiles({"a.txt", "b.txt"});
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    std::ostringstream out, err;
    const auto none = [] { return std::optional<std::string>(); };
    const std::string log = logs / "undo.log";
    ASSERT_EQ(
        RunRenameCommand({"--mode", "case", "--case", "upper", "--undo-log", log, "b.txt"}, out, err, none),
        0)
        << err.str();
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"B.txt", "a.txt"}));
    std::ostringstream undoOut, undoErr;
    EXPECT_EQ(RunRenameCommand({"--undo", log}, undoOut, undoErr, none), 0) << undoErr.str();
    EXPECT_EQ(undoOut.str(), "B.txt -> b.txt\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}
