// A batch on real folders must never lose or replace a file, whatever the names and whatever
// happens to the folder while it runs.
#include "files/batch_rename.h"
#include "files/io_error.h"
#include "silent_view.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>

using namespace quillory;

namespace {

// The real file system with a hook that runs just before each move: another program at work.
class InterferedFileSystem : public LinuxFileSystem
{
public:
    std::function<void(const std::string& from, const std::string& to)> beforeMove;
    int Move(const std::string& from, const std::string& to) override
    {
        if (beforeMove)
            beforeMove(from, to);
        return LinuxFileSystem::Move(from, to);
    }
};

RenameOptions Upper()
{
    RenameOptions options;
    options.Mode = RenameMode::LetterCase;
    options.CaseStyle = AllUpper;
    return options;
}

RenameOptions AddAtStart(const std::string& text)
{
    RenameOptions options;
    options.Mode = RenameMode::Addition;
    options.AddPlace = AtStart;
    options.AddText = text;
    return options;
}

BatchReport RunIn(const TempFolder& folder, const RenameOptions& options, FileSystem& fileSystem)
{
    EXPECT_EQ(chdir(folder.Path().c_str()), 0);
    fileSystem.ChangeFolder(folder.Path());
    FileList list(fileSystem);
    list.StartReading();
    SilentView view;
    BatchReport report = RunBatch(options, list, fileSystem, view);
    EXPECT_EQ(chdir("/"), 0);
    return report;
}

} // namespace

TEST(BatchReliability, TargetCreatedBetweenTestAndMoveIsNeverReplaced)
{
    TempFolder folder;
    folder.AddFiles({"a.txt", "b.txt"});
    InterferedFileSystem fileSystem;
    // Each time the batch is about to move onto a free name, another program creates it first.
    fileSystem.beforeMove = [&](const std::string&, const std::string& to) {
        if (to == "A.txt" || to == "A (1).txt")
            folder.AddFile(to, "intruder " + to);
    };
    const BatchReport report = RunIn(folder, Upper(), fileSystem);

    const auto contents = folder.Contents();
    EXPECT_EQ(contents.at("A.txt"), "intruder A.txt");
    EXPECT_EQ(contents.at("A (1).txt"), "intruder A (1).txt");
    EXPECT_EQ(contents.at("A (2).txt"), "a.txt"); // the next free number
    EXPECT_EQ(contents.at("B.txt"), "b.txt");
    EXPECT_EQ(contents.size(), 4u);
    EXPECT_EQ(report.entries[0].target, "A (2).txt");
}

TEST(BatchReliability, WithoutNumberingAnIntruderKeepsItsFileAndOursItsName)
{
    TempFolder folder;
    folder.AddFile("a.txt");
    InterferedFileSystem fileSystem;
    fileSystem.beforeMove = [&](const std::string&, const std::string& to) {
        folder.AddFile(to, "intruder");
    };
    RenameOptions options = Upper();
    options.NumberOnCollision = false;
    const BatchReport report = RunIn(folder, options, fileSystem);
    EXPECT_EQ(folder.Contents(),
              (std::map<std::string, std::string>{{"A.txt", "intruder"}, {"a.txt", "a.txt"}}));
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Taken);
}

TEST(BatchReliability, FolderDeletedDuringTheRunLosesNothing)
{
    TempFolder parent;
    parent.MakeFolder("work");
    const std::string work = parent / "work";
    for (const char* name : {"a", "b", "c", "d"})
        std::ofstream(work + "/" + name) << name;

    InterferedFileSystem fileSystem;
    int moves = 0;
    // After two moves the folder is moved away (as a user would in a file manager).
    fileSystem.beforeMove = [&](const std::string&, const std::string&) {
        if (++moves == 3) {
            ASSERT_EQ(rename(work.c_str(), (parent / "moved").c_str()), 0);
        }
    };
    ASSERT_EQ(chdir(work.c_str()), 0);
    fileSystem.ChangeFolder(work);
    FileList list(fileSystem);
    list.StartReading();
    SilentView view;
    // The re-read after the walk cannot enter the folder any more.
    EXPECT_THROW(RunBatch(Upper(), list, fileSystem, view), IoError);
    ASSERT_EQ(chdir("/"), 0);

    // The process kept working in the moved folder by its handle: every file is there, once.
    std::map<std::string, std::string> moved;
    for (const char* name : {"A", "B", "C", "D", "a", "b", "c", "d"}) {
        std::ifstream file(parent / "moved/" + name);
        if (file)
            moved[name] = std::string(std::istreambuf_iterator<char>(file), {});
    }
    EXPECT_EQ(moved.size(), 4u);
    std::multiset<std::string> contents;
    for (const auto& [name, content] : moved)
        contents.insert(content);
    EXPECT_EQ(contents, (std::multiset<std::string>{"a", "b", "c", "d"}));
}

TEST(BatchReliability, AwkwardNamesRoundTripByteForByte)
{
    TempFolder folder;
    const std::string longName(255, 'n');
    const std::vector<std::string> names = {"caf\xe9 menu.txt", "line\nbreak.txt",          "-rf",
                                            "--help",           "\xd0\x9f\xd1\x80\xd0\xb8", longName};
    folder.AddFiles(names);
    LinuxFileSystem fileSystem;
    const auto before = folder.ContentSet();
    const BatchReport report = RunIn(folder, AddAtStart("x"), fileSystem);

    EXPECT_EQ(folder.ContentSet(), before);
    const auto contents = folder.Contents();
    EXPECT_EQ(contents.at("xcaf\xe9 menu.txt"), "caf\xe9 menu.txt"); // the invalid byte is kept as it was
    EXPECT_EQ(contents.at("xline\nbreak.txt"), "line\nbreak.txt");
    EXPECT_EQ(contents.at("x-rf"), "-rf");
    EXPECT_EQ(contents.at("x--help"), "--help");
    EXPECT_EQ(contents.at("xПри"), "\xd0\x9f\xd1\x80\xd0\xb8");
    // One byte too many for the file system: refused, the file keeps its name.
    EXPECT_EQ(contents.at(longName), longName);
    const auto refused =
        std::ranges::find_if(report.entries, [&](const EntryResult& e) { return e.oldName == longName; });
    ASSERT_NE(refused, report.entries.end());
    EXPECT_EQ(refused->outcome, EntryOutcome::Refused);
    EXPECT_EQ(refused->error, ENAMETOOLONG);
}

TEST(BatchReliability, SymbolicLinksAreRenamedAsLinks)
{
    TempFolder folder;
    folder.AddFile("target.txt");
    ASSERT_EQ(symlink("target.txt", (folder / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder / "dangling").c_str()), 0);
    LinuxFileSystem fileSystem;
    RunIn(folder, Upper(), fileSystem);
    EXPECT_EQ(folder.Contents(),
              (std::map<std::string, std::string>{
                  {"DANGLING", "-> nowhere"}, {"LINK.txt", "-> target.txt"}, {"TARGET.txt", "target.txt"}}));
}

TEST(BatchReliability, ReadOnlyFolderRefusesEveryMove)
{
    TempFolder folder;
    // Root passes over permissions, so as root the folder is a file system mounted read-only.
    const bool mounted = geteuid() == 0 && mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "") == 0;
    if (geteuid() == 0 && !mounted)
        GTEST_SKIP() << "cannot mount a read-only file system here";
    folder.AddFiles({"a", "b"});
    if (mounted)
        ASSERT_EQ(mount(nullptr, folder.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    else
        chmod(folder.Path().c_str(), 0555);

    {
        // The file system holds the folder open: it goes before the unmount, which it would hinder.
        LinuxFileSystem fileSystem;
        const BatchReport report = RunIn(folder, Upper(), fileSystem);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b"}));
        for (const EntryResult& entry : report.entries)
            EXPECT_EQ(entry.outcome, EntryOutcome::Refused);
    }
    if (mounted) {
        EXPECT_EQ(umount(folder.Path().c_str()), 0) << std::strerror(errno);
    }
}

TEST(BatchReliability, DryRunOfReadOnlyFolderForeseesRefusals)
{
    FolderPicture folder({{"a", EntryKind::File}}, FolderFacts{EACCES});
    const BatchReport report = WalkBatch({"a"}, Upper(), folder);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Refused);
    EXPECT_EQ(report.entries[0].error, EACCES);
}
