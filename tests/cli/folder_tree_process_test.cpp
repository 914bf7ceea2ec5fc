// Runs over several folders as a real process: a folder that changes between the reading and the
// walk, trees deeper than any path the system takes, mounts inside a tree, and memory running out.
#include "../files/temp_folder.h"
#include "../support/sanitizers.h"
#include "command_process.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// What happens to the sub-folder b while the run renames the first folder's file.
enum class Change { LinkToOutside, OtherFolder, Deleted };

struct ChangedFolderCase
{
    const char* name;
    Change change;
    bool fromList; // the files named in a --from0 list rather than a recursive run
    std::string err;
};

void PrintTo(const ChangedFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

void ChangeFolder(const TempFolder& folder, Change change)
{
    const std::string b = folder / "top/b";
    switch (change) {
    case Change::LinkToOutside:
        ASSERT_EQ(rename(b.c_str(), (folder / "b-old").c_str()), 0);
        ASSERT_EQ(symlink((folder / "victim").c_str(), b.c_str()), 0);
        break;
    case Change::OtherFolder:
        ASSERT_EQ(rename(b.c_str(), (folder / "b-old").c_str()), 0);
        ASSERT_EQ(rename((folder / "victim").c_str(), b.c_str()), 0);
        break;
    case Change::Deleted:
        ASSERT_EQ(unlink((b + "/secret.txt").c_str()), 0);
        ASSERT_EQ(rmdir(b.c_str()), 0);
        break;
    }
}

} // namespace

class ChangedFolder : public testing::TestWithParam<ChangedFolderCase>
{
};

namespace {

// Makes top/a.txt, top/b/secret.txt, top/c/c.txt and victim/secret.txt, and runs the program held
// in its first write, after every folder was read, while the sub-folder b changes.
ProcessResult RunWhileFolderChanges(const TempFolder& folder, const std::vector<std::string>& arguments,
                                    Change change)
{
    for (const char* sub : {"top/b", "top/c", "victim"})
        folder.MakeFolder(sub);
    folder.AddFiles({"top/a.txt", "top/b/secret.txt", "top/c/c.txt", "victim/secret.txt"});
    ProcessOptions options;
    options.stdoutFull = true;
    CommandProcess process(arguments, options);
    process.WaitUntilBlockedOnOutput();
    ChangeFolder(folder, change);
    return process.Wait();
}

} // namespace

// The walk renames nothing outside the tree, tells the folder it passes over, and does the rest.
TEST_P(ChangedFolder, IsPassedOverAndTold)
{
    const ChangedFolderCase& c = GetParam();
    TempFolder folder;
    std::vector<std::string> arguments = {"--mode", "case", "--case", "upper"};
    std::string prefix;
    if (c.fromList) {
        const std::string list = folder / "list";
        prefix = folder / "top/";
        std::ofstream(list) << prefix << "a.txt" << '\0' << prefix << "b/secret.txt" << '\0' << prefix
                            << "c/c.txt" << '\0';
        arguments.insert(arguments.end(), {"--from0", list});
    } else {
        arguments.insert(arguments.end(), {"-R", folder / "top"});
    }
    const ProcessResult result = RunWhileFolderChanges(folder, arguments, c.change);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out,
              prefix + "a.txt -> " + prefix + "A.txt\n" + prefix + "c/c.txt -> " + prefix + "c/C.txt\n");
    EXPECT_EQ(result.err,
              "quillory-rename: " + prefix + c.err +
                  "quillory-rename: 2 renamed, 0 not renamed, 1 folder not read, 1 not reached\n");
    const std::string outside = c.change == Change::OtherFolder ? "top/b" : "victim";
    if (c.change != Change::Deleted) {
        EXPECT_EQ(NamesIn(folder / outside), (std::set<std::string>{"secret.txt"}));
    }
}

// With --json, the folder passed over is a refused path, and each of its files is not reached.
TEST(ChangedFolderInJson, IsRefusedAndItsFilesNotReached)
{
    TempFolder folder;
    const ProcessResult result = RunWhileFolderChanges(
        folder, {"--mode", "case", "--case", "upper", "--json", "-R", folder / "top"}, Change::Deleted);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(
        result.out,
        "{\"old\":\"a.txt\",\"new\":\"A.txt\",\"outcome\":\"renamed\",\"reason\":null}\n"
        "{\"old\":\"b/\",\"new\":null,\"outcome\":\"refused\",\"reason\":\"No such file or directory\"}\n"
        "{\"old\":\"b/secret.txt\",\"new\":null,\"outcome\":\"not-reached\",\"reason\":null}\n"
        "{\"old\":\"c/c.txt\",\"new\":\"c/C.txt\",\"outcome\":\"renamed\",\"reason\":null}\n");
    EXPECT_EQ(result.err, "quillory-rename: b/: No such file or directory; 1 file not reached\n"
                          "quillory-rename: 2 renamed, 0 not renamed, 1 folder not read, 1 not reached\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedFolder,
    testing::Values(
        ChangedFolderCase{"RecursiveLinkToOutside", Change::LinkToOutside, false,
                          "b/: no longer a folder: a link or a file took its place; 1 file not reached\n"},
        ChangedFolderCase{"RecursiveOtherFolder", Change::OtherFolder, false,
                          "b/: no longer the folder that was read: another folder took its place; 1 file "
                          "not reached\n"},
        ChangedFolderCase{"RecursiveDeleted", Change::Deleted, false,
                          "b/: No such file or directory; 1 file not reached\n"},
        ChangedFolderCase{"ListLinkToOutside", Change::LinkToOutside, true,
                          "b/: no longer the folder that was read: another folder took its place; 1 file "
                          "not reached\n"},
        ChangedFolderCase{"ListDeleted", Change::Deleted, true,
                          "b/: No such file or directory; 1 file not reached\n"}),
    [](const testing::TestParamInfo<ChangedFolderCase>& param) { return std::string(param.param.name); });

namespace {

constexpr int Depth = 20;
const std::string LongName(250, 'd');

// The folder "top" and below it folders of 250-byte names, `depth` deep, each of them with the file
// x.txt: the deepest path is longer than PATH_MAX, so each folder is made from its parent.
void MakeDeepTree(const TempFolder& temp, int depth = Depth)
{
    temp.MakeFolder("top");
    temp.AddFile("top/x.txt");
    int folder = open((temp / "top").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(mkdirat(folder, LongName.c_str(), 0755), 0);
        const int next = openat(folder, LongName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = next;
        const int file = openat(folder, "x.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        close(file);
    }
    close(folder);
}

// The names of the files below `root`, level by level, with their folders left out.
std::vector<std::set<std::string>> FilesByLevel(const std::string& root)
{
    std::vector<std::set<std::string>> levels;
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (folder >= 0) {
        DIR* listing = fdopendir(dup(folder));
        std::set<std::string> files;
        while (const dirent* entry = listing ? readdir(listing) : nullptr) {
            if (entry->d_type == DT_REG)
                files.insert(entry->d_name);
        }
        if (listing)
            closedir(listing);
        levels.push_back(files);
        const int next = openat(folder, LongName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = next;
    }
    return levels;
}

} // namespace

// Every folder of a tree deeper than PATH_MAX is reached: by the dry run, by the run with its undo
// log, and by the undo.
TEST(FolderTree, DeeperThanAnyPathIsRenamedWhole)
{
    TempFolder folder;
    MakeDeepTree(folder);
    ASSERT_GT((Depth * (LongName.size() + 1)), static_cast<std::size_t>(PATH_MAX));
    const std::vector<std::string> upper = {"--mode", "case", "--case", "upper", "-R", folder / "top"};
    std::vector<std::string> arguments = upper;
    arguments.push_back("-n");
    const ProcessResult dry = RunProcess(arguments);
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.err, "");
    EXPECT_EQ(Lines(dry.out).size(), Depth + 2u);
    EXPECT_EQ(Lines(dry.out).back(), "21 files: 21 will be renamed.");

    arguments = upper;
    arguments.insert(arguments.end(), {"--undo-log", folder / "undo.log"});
    const ProcessResult run = RunProcess(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines(run.out).size(), Depth + 1u);
    const std::vector<std::set<std::string>> renamed(Depth + 1, std::set<std::string>{"X.txt"});
    EXPECT_EQ(FilesByLevel(folder / "top"), renamed);

    const ProcessResult undo = RunProcess({"--undo", folder / "undo.log"});
    EXPECT_EQ(undo.status, 0);
    EXPECT_EQ(undo.err, "");
    const std::vector<std::set<std::string>> back(Depth + 1, std::set<std::string>{"x.txt"});
    EXPECT_EQ(FilesByLevel(folder / "top"), back);
}

// A folder whose path no line of the undo log can hold is told and passed over; the folders
// above it are renamed and logged.
TEST(FolderTree, FolderTooDeepForTheUndoLogIsTold)
{
    TempFolder folder;
    const int depth = 70;
    MakeDeepTree(folder, depth);
    const std::vector<std::string> arguments = {"--mode", "case",         "--case",     "upper",
                                                "-R",     folder / "top", "--undo-log", folder / "undo.log"};
    const ProcessResult result = RunProcess(arguments);
    // The log's line is "folder PATH", and these names need no escape.
    const std::size_t limit = 16384 - std::string("folder ").size();
    std::string expectedErr;
    std::vector<std::set<std::string>> expected = {{"X.txt"}};
    std::size_t passedOver = 0;
    std::string shown;
    for (int level = 1; level <= depth; ++level) {
        shown += LongName + "/";
        const bool tooLong = (folder / "top").size() + level * (LongName.size() + 1) > limit;
        expected.push_back({tooLong ? "x.txt" : "X.txt"});
        if (tooLong) {
            ++passedOver;
            expectedErr +=
                "quillory-rename: " + shown + ": its path is too long for the undo log; 1 file not reached\n";
        }
    }
    ASSERT_GT(passedOver, 0u);
    expectedErr += "quillory-rename: " + std::to_string(depth + 1 - passedOver) +
                   " renamed, 0 not renamed, " + std::to_string(passedOver) + " folders not read, " +
                   std::to_string(passedOver) + " not reached\n";
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, expectedErr);
    EXPECT_EQ(FilesByLevel(folder / "top"), expected);
}

// A tree deeper than the folders the program may hold open at once is renamed down to the level
// where the open files run out, and that folder is told.
TEST(FolderTree, DeeperThanTheOpenFilesIsToldWhereItStops)
{
    TempFolder folder;
    const int depth = 40;
    MakeDeepTree(folder, depth);
    ProcessOptions options;
    options.openFiles = 24;
    const ProcessResult result =
        RunProcess({"--mode", "case", "--case", "upper", "-R", folder / "top"}, options);
    EXPECT_EQ(result.status, 3);
    const std::vector<std::string> err = Lines(result.err);
    ASSERT_EQ(err.size(), 2u) << result.err;
    EXPECT_TRUE(err[0].ends_with("(Too many open files)")) << err[0].substr(err[0].rfind('/'));
    EXPECT_EQ(err[1], "quillory-rename: " + std::to_string(Lines(result.out).size()) +
                          " renamed, 0 not renamed, 1 folder not read");
    // Every level above the one told is renamed; none below it is entered.
    const std::vector<std::set<std::string>> levels = FilesByLevel(folder / "top");
    const std::size_t renamed = Lines(result.out).size();
    ASSERT_GT(renamed, 5u);
    ASSERT_LT(renamed, depth + 1u);
    for (std::size_t level = 0; level < levels.size(); ++level)
        EXPECT_EQ(levels[level], (std::set<std::string>{level < renamed ? "X.txt" : "x.txt"})) << level;
    std::string shown = "quillory-rename: ";
    for (std::size_t level = 0; level < renamed; ++level)
        shown += LongName + "/";
    EXPECT_TRUE(err[0].starts_with(shown + ": ")) << "the folder told is not the first one not renamed";
}

// A file system mounted inside the tree is not entered, and is told.
TEST(FolderTree, MountInsideTheTreeIsNotEntered)
{
    TempFolder folder;
    folder.MakeFolder("top/mnt");
    folder.MakeFolder("top/z");
    folder.AddFiles({"top/a.txt", "top/z/z.txt"});
    if (mount("tmpfs", (folder / "top/mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    std::ofstream(folder / "top/mnt/m.txt") << "";
    const ProcessResult result = RunProcess({"--mode", "case", "--case", "upper", "-R", folder / "top"});
    umount((folder / "top/mnt").c_str());
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "a.txt -> A.txt\nz/z.txt -> z/Z.txt\n");
    EXPECT_EQ(result.err, "quillory-rename: mnt/: another file system: not entered\n"
                          "quillory-rename: 2 renamed, 0 not renamed, 1 folder not read\n");
}

// A list too long for the memory the program may have ends with a message of its own, and nothing
// is renamed.
TEST(FolderTree, ListBeyondTheMemoryEndsInWords)
{
#ifdef QUILLORY_TEST_SANITIZED
    GTEST_SKIP() << "a sanitizer reserves more address space than the cap leaves";
#else
    TempFolder folder;
    folder.AddFile("a.txt");
    const std::string list = folder / "list";
    {
        std::ofstream file(list, std::ios::binary);
        const std::string name = std::string(63, 'n') + '\0';
        for (int i = 0; i < 1 << 20; ++i)
            file << name; // 64 MiB of names
        file << folder / "a.txt" << '\0';
    }
    ProcessOptions options;
    options.addressSpace = std::size_t{100} << 20;
    const ProcessResult result = RunProcess({"--mode", "case", "--case", "upper", "--from0", list}, options);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quillory-rename: out of memory; nothing was renamed\n");
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"a.txt", "list"}));
#endif
}
