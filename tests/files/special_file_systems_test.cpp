#include "../support/fuse_mount.h"
#include "files/batch_rename.h"
#include "files/file_system.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a lookup of "A.TXT" meets while only "a.txt" exists.
enum class OtherCase {
    NotFound,       // letter case counts: another spelling is another name
    OwnInodeNumber, // found, but reported with an inode number of its own
    SameInodeNumber // found, and reported as the same file
};

void PrintTo(OtherCase otherCase, std::ostream* os)
{
    const char* names[] = {"NotFound", "OwnInodeNumber", "SameInodeNumber"};
    *os << names[static_cast<int>(otherCase)];
}

// How each file system answers the calls the no-replace move is built from. The batch relies on
// these answers: keep the table true to the real file systems.
struct FileSystemCase
{
    MountKind kind;
    friend void PrintTo(const FileSystemCase& c, std::ostream* os) { *os << FuseMount::Name(c.kind); }
    int noReplaceToFreeName; // errno of renameat2(RENAME_NOREPLACE) onto a free name; 0 when it moves
    int hardLink;            // errno of link(); 0 when it works
    OtherCase otherCase;
    bool caseOnlyRenameTakes; // rename("a.txt", "A.TXT") changes the name on disk
    // What the program learns of the file system: which spellings are one name where case is
    // ignored, and whether names are limited in UTF-16 units (255) rather than bytes.
    quillory::CaseFolding folding;
    bool utf16Names;
};

const FileSystemCase FileSystemCases[] = {
    {MountKind::ExFat, EINVAL, EPERM, OtherCase::OwnInodeNumber, true, quillory::CaseFolding::ExFatUpcase,
     true},
    {MountKind::Ntfs, EINVAL, 0, OtherCase::NotFound, true, quillory::CaseFolding::NtfsUpcase, true},
    // Reports success and changes nothing: a case-only rename must go through a temporary name.
    // lowntfs-3g holds names to 255 bytes besides the 255 UTF-16 units of NTFS.
    {MountKind::NtfsIgnoreCase, EINVAL, 0, OtherCase::SameInodeNumber, false,
     quillory::CaseFolding::NtfsUpcase, false},
    {MountKind::BindFs, EINVAL, 0, OtherCase::NotFound, true, quillory::CaseFolding::Lower, false},
    // OpenSSH's server links through its hardlink@openssh.com extension, which disable_hardlink
    // leaves unused: sshfs answers ENOSYS then, which the kernel hands on as EPERM.
    {MountKind::Sshfs, EINVAL, 0, OtherCase::NotFound, true, quillory::CaseFolding::Lower, false},
    {MountKind::SshfsNoLinks, EINVAL, EPERM, OtherCase::NotFound, true, quillory::CaseFolding::Lower, false},
};

// The test name: the file system's name with what gtest does not allow made underscores.
std::string KindName(const testing::TestParamInfo<FileSystemCase>& info)
{
    std::string name = FuseMount::Name(info.param.kind);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

int ErrorOf(int result)
{
    return result == 0 ? 0 : errno;
}

void Write(const std::string& path, const std::string& contents)
{
    std::ofstream file(path, std::ios::binary);
    file << contents;
    ASSERT_TRUE(file.good()) << path;
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The names the folder lists, as the file system spells them.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

OtherCase LookUpOtherCase(const std::string& lower, const std::string& upper)
{
    struct stat lowerInfo = {};
    struct stat upperInfo = {};
    if (stat(lower.c_str(), &lowerInfo) != 0 || stat(upper.c_str(), &upperInfo) != 0)
        return OtherCase::NotFound;
    return lowerInfo.st_ino == upperInfo.st_ino ? OtherCase::SameInodeNumber : OtherCase::OwnInodeNumber;
}

// The loop devices whose backing file lies in `folder`.
std::set<std::string> LoopDevicesInto(const std::string& folder)
{
    std::set<std::string> devices;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/block")) {
        const std::string backing = Read(entry.path().string() + "/loop/backing_file");
        if (backing.rfind(folder + "/", 0) == 0)
            devices.insert(entry.path().filename().string());
    }
    return devices;
}

class SpecialFileSystemTest : public testing::TestWithParam<FileSystemCase>
{
protected:
    void SetUp() override
    {
        if (const auto reason = FuseUnavailableReason())
            GTEST_SKIP() << *reason;
    }
};

} // namespace

TEST_P(SpecialFileSystemTest, MountsAnEmptyFolderAndLeavesNothingBehind)
{
    std::string mountPoint;
    std::string folder;
    {
        FuseMount mount(GetParam().kind);
        ASSERT_TRUE(mount.Mounted()) << mount.Why();
        mountPoint = mount.Path();
        folder = std::filesystem::path(mountPoint).parent_path().string();
        EXPECT_TRUE(IsMountPoint(mountPoint));
        EXPECT_TRUE(Names(mountPoint).empty());
        Write(mountPoint + "/a.txt", "a");
        EXPECT_EQ(Read(mountPoint + "/a.txt"), "a");
    }
    EXPECT_FALSE(IsMountPoint(mountPoint));
    EXPECT_EQ(LoopDevicesInto(folder), std::set<std::string>());
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_P(SpecialFileSystemTest, AnswersTheMoveCallsAsTheTableSays)
{
    const FileSystemCase& expected = GetParam();
    FuseMount mount(expected.kind);
    ASSERT_TRUE(mount.Mounted()) << mount.Why();
    const auto at = [&](const char* name) { return mount.Path() + "/" + name; };
    Write(at("a.txt"), "a");
    Write(at("b.txt"), "b");

    EXPECT_EQ(
        ErrorOf(renameat2(AT_FDCWD, at("b.txt").c_str(), AT_FDCWD, at("c.txt").c_str(), RENAME_NOREPLACE)),
        expected.noReplaceToFreeName);
    // The kernel finds a taken name itself, before it asks the file system about the flag.
    EXPECT_EQ(
        ErrorOf(renameat2(AT_FDCWD, at("b.txt").c_str(), AT_FDCWD, at("a.txt").c_str(), RENAME_NOREPLACE)),
        EEXIST);
    EXPECT_EQ(Names(mount.Path()), (std::set<std::string>{"a.txt", "b.txt"}));

    EXPECT_EQ(ErrorOf(link(at("a.txt").c_str(), at("link.txt").c_str())), expected.hardLink);
    unlink(at("link.txt").c_str());

    EXPECT_EQ(LookUpOtherCase(at("a.txt"), at("A.TXT")), expected.otherCase);
    // An exclusive create meets the other spelling exactly where a lookup does.
    const int created = open(at("A.TXT").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_EQ(created < 0 ? errno : 0, expected.otherCase == OtherCase::NotFound ? 0 : EEXIST);
    if (created >= 0) {
        close(created);
        unlink(at("A.TXT").c_str());
    }

    EXPECT_EQ(ErrorOf(rename(at("a.txt").c_str(), at("A.TXT").c_str())), 0);
    const char* nameOnDisk = expected.caseOnlyRenameTakes ? "A.TXT" : "a.txt";
    EXPECT_EQ(Names(mount.Path()), (std::set<std::string>{nameOnDisk, "b.txt"}));
    EXPECT_EQ(Read(at(nameOnDisk)), "a");
}

// The daemons of exFAT and NTFS name no subtype in the mount table: the program tells them by
// their volumes. What could refuse the move of one entry is not shown on any of these.
TEST_P(SpecialFileSystemTest, ProgramLearnsHowNamesAreComparedAndMeasured)
{
    const FileSystemCase& expected = GetParam();
    FuseMount mount(expected.kind);
    ASSERT_TRUE(mount.Mounted()) << mount.Why();
    Write(mount.Path() + "/a.txt", "a");
    quillory::LinuxFileSystem fileSystem(mount.Path());
    const quillory::FolderFacts facts = fileSystem.CurrentFolderFacts(fileSystem.ReadCurrentFolder());
    EXPECT_EQ(facts.caseInsensitive, expected.otherCase != OtherCase::NotFound);
    EXPECT_EQ(facts.folding, expected.folding);
    EXPECT_EQ(facts.nameLimit.utf16, expected.utf16Names);
    EXPECT_EQ(facts.nameLimit.max, 255U);
    EXPECT_EQ(fileSystem.NameMax().utf16, expected.utf16Names);
    // None of them shows the immutable and append-only flags: a plan asks nothing of each entry,
    // which on a share would cost a round trip per file and key typed, and says so.
    EXPECT_TRUE(facts.entriesForeseen);
    EXPECT_EQ(fileSystem.MoveRefusalOf("a.txt"), 0);
    quillory::RenameOptions prefix;
    prefix.Mode = quillory::RenameMode::Addition;
    prefix.AddText = "x_";
    const quillory::BatchReport plan = quillory::PlanBatchInFolder(mount.Path(), {"a.txt"}, prefix);
    EXPECT_TRUE(plan.entriesForeseen);
    EXPECT_EQ(plan.Renamed(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileSystemTest, testing::ValuesIn(FileSystemCases), KindName);

// The program's own move on each file system: every step of the no-replace chain ends with the
// file under its new name, a symbolic link moves itself, a taken name is refused with the file
// untouched, and no placeholder or temporary name is left behind.
TEST_P(SpecialFileSystemTest, ProgramMovesNeverReplaceAndLeaveNothingBehind)
{
    FuseMount mount(GetParam().kind);
    ASSERT_TRUE(mount.Mounted()) << mount.Why();
    const std::string& root = mount.Path();
    Write(root + "/a.txt", "a");
    Write(root + "/taken.txt", "taken");
    const bool links = symlink("a.txt", (root + "/link").c_str()) == 0;
    {
        quillory::LinuxFileSystem fileSystem;
        const std::filesystem::path saved = std::filesystem::current_path();
        fileSystem.ChangeFolder(root);
        EXPECT_EQ(fileSystem.Move("a.txt", "b.txt"), 0);
        EXPECT_EQ(fileSystem.Move("b.txt", "taken.txt"), EEXIST);
        EXPECT_EQ(fileSystem.Move("b.txt", "B.TXT"), 0); // a case-only change
        if (links) {
            EXPECT_EQ(fileSystem.Move("link", "moved-link"), 0);
        }
        std::filesystem::current_path(saved);
    }
    std::set<std::string> expected = {"B.TXT", "taken.txt"};
    if (links) {
        expected.insert("moved-link");
        EXPECT_TRUE(std::filesystem::is_symlink(root + "/moved-link"));
        EXPECT_EQ(std::filesystem::read_symlink(root + "/moved-link"), "a.txt");
    }
    // A folder that ignores case may show every name in lower case: the spelling on disk is
    // checked through the command-line table, which mounts such an image again case-sensitively.
    if (GetParam().otherCase != OtherCase::SameInodeNumber) {
        EXPECT_EQ(Names(root), expected);
    }
    EXPECT_EQ(Read(root + "/B.TXT"), "a");
    EXPECT_EQ(Read(root + "/taken.txt"), "taken");
}

// What an undo does where a move by link and unlink was cut short between its steps: the second
// name goes, and a file of its own under a name is never taken for one, even where inode numbers
// and link counts tell nothing (sshfs gives each name a number of its own and one link). There,
// only the move cut short may have left two names that look alike: after any other, a copy with
// the same bytes and times is a file of its own.
TEST_P(SpecialFileSystemTest, ProgramRemovesOnlyASecondName)
{
    FuseMount mount(GetParam().kind);
    ASSERT_TRUE(mount.Mounted()) << mount.Why();
    const auto at = [&](const char* name) { return mount.Path() + "/" + name; };
    Write(at("a.txt"), "a");
    Write(at("other.txt"), "b");
    Write(at("copy.txt"), "a");
    struct stat original = {};
    ASSERT_EQ(stat(at("a.txt").c_str(), &original), 0);
    for (const char* name : {"other.txt", "copy.txt"}) {
        const timespec times[] = {original.st_atim, original.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, at(name).c_str(), times, 0), 0) << name;
    }
    std::set<std::string> expected = {"a.txt", "copy.txt", "other.txt"};
    const bool linked = GetParam().hardLink == 0;
    if (linked) {
        ASSERT_EQ(link(at("a.txt").c_str(), at("second.txt").c_str()), 0);
    }
    {
        quillory::LinuxFileSystem fileSystem(mount.Path());
        EXPECT_EQ(fileSystem.RemoveSecondName("other.txt", "a.txt", true), EEXIST);
        EXPECT_EQ(fileSystem.RemoveSecondName("copy.txt", "a.txt", false), EEXIST);
        if (linked) {
            EXPECT_EQ(fileSystem.RemoveSecondName("second.txt", "a.txt", true), 0);
        }
    }
    EXPECT_EQ(Names(mount.Path()), expected);
    EXPECT_EQ(Read(at("a.txt")), "a");
    EXPECT_EQ(Read(at("copy.txt")), "a");
    EXPECT_EQ(Read(at("other.txt")), "b");
}
