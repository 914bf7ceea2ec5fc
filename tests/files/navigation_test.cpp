/*
 * Drives a FolderNavigator, its FileList and a counting file system over a real temporary folder
 * and checks that they stay in step. The fixture lays out the folders on disk; Start() then builds
 * the volumes, the list and the navigator, so it has to run before a test touches them, except in
 * the tests that build these objects themselves to control when the reading happens. A test then
 * opens a folder, chooses a drive, refreshes or hands over a reading, and compares the tree, the
 * listed names, the folder readings and the observer's notifications. ExpectChainOn is the shared
 * check that all parts stand on one folder, and the case tables feed the same steps with many
 * paths.
 */
#include "counting_file_system.h"
#include "files/io_error.h"
#include "files/navigation.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillory;

namespace {

// Counts the two notifications apart, so a test can tell a rebuilt tree from a changed drive.
// Assigning {} zeroes both counts and leaves the object in place, so the pointer the navigator
// holds stays valid.
class CountingObserver : public NavigatorObserver
{
public:
    void TreeChanged() override { ++trees; }
    void DriveChanged() override { ++drives; }
    int trees = 0;
    int drives = 0;
};

// Indexes into the vector that Start() fills; SelectDrive, CurrentDrive and RememberedFolder take
// the same numbers.
constexpr size_t kRootVolume = 0;
constexpr size_t kStickVolume = 1;
constexpr size_t kGoneVolume = 2;

// A small tree in a real temporary folder, with "vol" standing for a second volume and "gone" for
// a volume whose mount point cannot be entered:
//   home/work: alpha/ (a1.txt) Beta/ .hidden/ Gamma-link -> home/other, dangling -> nowhere, file.txt
//   home/other: inner/ notes.txt
//   vol/docs: report.txt
class NavigationTest : public testing::Test
{
protected:
    NavigationTest()
    {
        root.MakeFolder("home/work/alpha");
        root.MakeFolder("home/work/Beta");
        root.MakeFolder("home/work/.hidden");
        root.MakeFolder("home/other/inner");
        root.MakeFolder("vol/docs");
        root.MakeFile("home/work/file.txt", "work");
        root.MakeFile("home/work/alpha/a1.txt", "a1");
        root.MakeFile("home/other/notes.txt", "notes");
        root.MakeFile("vol/docs/report.txt", "report");
        root.MakeLink(root / "home/other", "home/work/Gamma-link");
        root.MakeLink("nowhere", "home/work/dangling");
        // The process and the file system object each have a working folder of their own. Both
        // begin on home/work, but only the second is expected to move, which ExpectChainOn checks
        // on every call.
        std::filesystem::current_path(root / "home/work");
        fs.ChangeFolder(root / "home/work");
    }

    // Begins the list's reading before the navigator exists, so tests that need the tree to read
    // first cannot use this and build the objects themselves.
    void Start()
    {
        std::vector<Volume> volumes(3);
        volumes[kRootVolume] = {"/", "ext4", "/dev/vda1", "", VolumeKind::Fixed};
        // This mount point lies below "/" as well, so a path such as vol/docs matches two volumes;
        // the tests expect the deeper one to win.
        volumes[kStickVolume] = {root / "vol", "vfat", "/dev/sdb1", "STICK", VolumeKind::Removable};
        // The constructor never makes this folder, which is why entering the volume fails with
        // "File not found".
        volumes[kGoneVolume] = {root / "gone", "ext4", "/dev/sdc1", "", VolumeKind::Fixed};
        source = std::make_unique<FixedVolumeSource>(volumes);
        list = std::make_unique<FileList>(fs);
        list->StartReading();
        navigator = std::make_unique<FolderNavigator>(fs, *list, *source, &observer);
        // Drops whatever was notified during construction, so the tests count from zero.
        observer = {};
    }

    // The tree, the file list and the file system all stand on the folder; the process's working
    // folder stays where the program started.
    void ExpectChainOn(const std::string& folder)
    {
        EXPECT_EQ(navigator->CurrentFolder(), folder);
        EXPECT_EQ(list->ListedFolder(), folder);
        EXPECT_EQ(fs.CurrentFolder(), folder);
        EXPECT_EQ(ProcessFolder(), root / "home/work");
        const auto& tree = navigator->TreeEntries();
        // An ASSERT, since the next lines index with this value. It returns from this helper only;
        // the calling test goes on.
        ASSERT_LT(navigator->CurrentTreeEntry(), tree.size());
        EXPECT_EQ(tree[navigator->CurrentTreeEntry()].path, folder);
        EXPECT_EQ(tree[navigator->CurrentTreeEntry()].glyph, TreeGlyph::CurrentFolder);
    }

    // Gives the names in the list's own order. Sub-folders are not among them, but a dangling link
    // is: home/work yields "dangling" and "file.txt".
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (const FileEntry& entry : list->Entries())
            names.emplace_back(entry.name);
        return names;
    }

    // Members are destroyed in reverse order: the navigator goes before the list, the source, the
    // observer and the file system it was built on, and the temporary folder goes last. Keep a new
    // member below whatever it refers to.
    TempFolder root;
    CountingFileSystem fs;
    CountingObserver observer;
    std::unique_ptr<FixedVolumeSource> source;
    std::unique_ptr<FileList> list;
    std::unique_ptr<FolderNavigator> navigator;
};

// The entries of the path from "/" down to folder, as the tree shows them.
std::vector<TreeEntry> ChainOf(const std::string& folder)
{
    // The root is put in by hand at level 0, because relative_path() below leaves it out. For
    // "/a/b" the result is "/" at level 0, "/a" at level 1 and "/a/b" at level 2.
    std::vector<TreeEntry> chain = {{"/", "/", 0, TreeGlyph::OpenFolder}};
    std::string path;
    for (const auto& element : std::filesystem::path(folder).relative_path()) {
        path += "/" + element.string();
        // The size before the push is the number of folders above this one, and so its level.
        chain.push_back({element.string(), path, static_cast<int>(chain.size()), TreeGlyph::OpenFolder});
    }
    // Done after the loop so that it also holds for "/", where the loop adds nothing and the root
    // entry itself is the current folder.
    chain.back().glyph = TreeGlyph::CurrentFolder;
    return chain;
}

// Compares field by field, so a failure names the entry and the field. The size is asserted first
// because the loop indexes both vectors by the expected count.
void ExpectTree(const std::vector<TreeEntry>& actual, const std::vector<TreeEntry>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i) + " " + expected[i].path);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].path, expected[i].path);
        EXPECT_EQ(actual[i].level, expected[i].level);
        EXPECT_EQ(actual[i].glyph, expected[i].glyph);
    }
}

} // namespace

TEST_F(NavigationTest, StartsOnTheWorkingFolderAndItsVolume)
{
    Start();
    EXPECT_EQ(navigator->CurrentDrive(), kRootVolume);
    ExpectChainOn(root / "home/work");
    EXPECT_EQ(navigator->RememberedFolder(kRootVolume), root / "home/work");
    // A volume not visited yet answers with its mount point.
    EXPECT_EQ(navigator->RememberedFolder(kStickVolume), root / "vol");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"dangling", "file.txt"}));
}

TEST_F(NavigationTest, TreeShowsThePathDownAndTheSortedVisibleSubFolders)
{
    Start();
    const std::string work = root / "home/work";
    std::vector<TreeEntry> expected = ChainOf(work);
    // Sub-folders sit one level below the current folder, which is the last entry of the chain.
    const int level = expected.back().level + 1;
    // Hidden folders, files and a dangling link are left out; a link to a folder is shown.
    for (const char* name : {"alpha", "Beta", "Gamma-link"})
        expected.push_back({name, work + "/" + name, level, TreeGlyph::ClosedFolder});
    ExpectTree(navigator->TreeEntries(), expected);
    // Three sub-folders follow the current folder, so it stands at size - 1 - 3.
    EXPECT_EQ(navigator->CurrentTreeEntry(), expected.size() - 4);
}

TEST_F(NavigationTest, TreeAtTheRootHasOneChainEntry)
{
    Start();
    navigator->OpenFolder("/");
    ExpectChainOn("/");
    const auto& tree = navigator->TreeEntries();
    ASSERT_GE(tree.size(), 1u);
    EXPECT_EQ(tree[0].path, "/");
    EXPECT_EQ(tree[0].glyph, TreeGlyph::CurrentFolder);
    // What lies in "/" depends on the machine, so only the shape of the entries is checked: level
    // 1, and a path with a single slash before the name.
    for (size_t i = 1; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].level, 1);
        EXPECT_EQ(tree[i].path, "/" + tree[i].name);
    }
}

TEST_F(NavigationTest, OpeningATreeEntryGoesToItsPath)
{
    Start();
    const auto& tree = navigator->TreeEntries();
    // The sub-folders follow the current entry in the order alpha, Beta, so +1 is alpha and +2 is
    // Beta. The path is copied because opening the folder rebuilds the entries.
    const std::string beta = tree[navigator->CurrentTreeEntry() + 2].path;
    navigator->OpenFolder(beta);
    ExpectChainOn(root / "home/work/Beta");
    // The entry of the folder above goes one step up.
    navigator->OpenFolder(navigator->TreeEntries()[navigator->CurrentTreeEntry() - 1].path);
    ExpectChainOn(root / "home/work");
}

// One path and where it should lead. PrintTo makes GoogleTest show the case's name instead of the
// raw bytes of the struct.
struct OpenCase
{
    const char* name;
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
    std::string path; // "@" stands for the temporary folder
    // Relative to the temporary folder, without the "@".
    std::string expectedFolder;
    size_t expectedDrive;
};

class OpenFolderTest : public NavigationTest, public testing::WithParamInterface<OpenCase>
{
};

// The case tables are built before any fixture has its temporary folder, so they carry "@" in its
// place. Only a leading "@" is replaced: "@/vol" becomes the folder's path plus "/vol", while
// "alpha" and "" come back unchanged and stay relative or empty.
std::string Expand(const std::string& path, const TempFolder& root)
{
    return path.starts_with('@') ? root.Path() + path.substr(1) : path;
}

TEST_P(OpenFolderTest, OpensTheFolderThePathNames)
{
    Start();
    navigator->OpenFolder(Expand(GetParam().path, root));
    ExpectChainOn(root / GetParam().expectedFolder);
    EXPECT_EQ(navigator->CurrentDrive(), GetParam().expectedDrive);
    // One rebuild, also when the drive changes on the way, and also for "dangling", which leads
    // back to the folder already shown.
    EXPECT_EQ(observer.trees, 1);
}

// A last element that is a file, a dangling link or a wildcard pattern is dropped and the folder
// before it opens. A link to a folder ends on its target's path: Gamma-link gives home/other.
// Relative paths start from home/work, where the navigator stands after Start().
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFolderTest,
    testing::Values(OpenCase{"Absolute", "@/home/other", "home/other", kRootVolume},
                    OpenCase{"FileOpensItsFolder", "@/home/other/notes.txt", "home/other", kRootVolume},
                    OpenCase{"TrailingSlash", "@/home/other/", "home/other", kRootVolume},
                    OpenCase{"Relative", "alpha", "home/work/alpha", kRootVolume},
                    OpenCase{"RelativeUp", "../other/inner", "home/other/inner", kRootVolume},
                    OpenCase{"WildcardStar", "@/home/other/*.txt", "home/other", kRootVolume},
                    OpenCase{"WildcardQuestionMark", "@/home/other/no?es", "home/other", kRootVolume},
                    OpenCase{"DanglingLinkCountsAsFile", "dangling", "home/work", kRootVolume},
                    OpenCase{"LinkSpelledAsTheSystemDoes", "Gamma-link", "home/other", kRootVolume},
                    OpenCase{"DotDotInTheMiddle", "@/home/work/../other", "home/other", kRootVolume},
                    OpenCase{"OtherVolume", "@/vol/docs", "vol/docs", kStickVolume},
                    OpenCase{"OtherVolumeMountPoint", "@/vol", "vol", kStickVolume},
                    OpenCase{"FileOnOtherVolume", "@/vol/docs/report.txt", "vol/docs", kStickVolume}),
    CaseName());

// A path that must be refused and the exact text the IoError carries.
struct RefusedCase
{
    const char* name;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
    std::string path;
    std::string message;
};

class OpenFolderRefusedTest : public NavigationTest, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(OpenFolderRefusedTest, RaisesAndChangesNothing)
{
    Start();
    // Picks file.txt, the second entry, so that a list which was reset or read again would give
    // itself away by its selection.
    list->SelectEntry(1);
    // Plain auto takes a copy here; a reference would follow the navigator's own entries and
    // compare them with themselves.
    const auto treeBefore = navigator->TreeEntries();
    const int readsBefore = fs.Reads();
    // Caught by hand instead of with EXPECT_THROW because the message is compared too. FAIL()
    // returns from the test, so a missing error is not followed by the checks below.
    try {
        navigator->OpenFolder(Expand(GetParam().path, root));
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), GetParam().message.c_str());
    }
    ExpectChainOn(root / "home/work");
    ExpectTree(navigator->TreeEntries(), treeBefore);
    EXPECT_EQ(navigator->CurrentDrive(), kRootVolume);
    EXPECT_EQ(observer.trees + observer.drives, 0);
    // A refusal has to come before any folder is read, not after a reading that is then thrown
    // away.
    EXPECT_EQ(fs.Reads(), readsBefore);
    EXPECT_EQ(list->Selected(), 1);
}

// Something absent gives "File not found", while a file used as a folder gives "Invalid filename".
// MissingOnOtherVolume leaves the drive on the root volume too; OpenStartFolder differs there and
// keeps the new drive. CaseCounts relies on a temporary folder whose file system tells letter case
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFolderRefusedTest,
    testing::Values(RefusedCase{"MissingFolder", "@/home/missing", "File not found"},
                    RefusedCase{"MissingParent", "@/home/missing/deeper", "File not found"},
                    RefusedCase{"MissingWithTrailingSlash", "missing/", "File not found"},
                    RefusedCase{"MissingBeforeWildcard", "missing/*.txt", "File not found"},
                    RefusedCase{"FileInTheMiddle", "@/home/work/file.txt/x", "Invalid filename"},
                    RefusedCase{"MissingOnOtherVolume", "@/vol/missing", "File not found"},
                    RefusedCase{"CaseCounts", "@/HOME/work", "File not found"}),
    CaseName());

// Naming the shown folder again does not re-read it; Refresh() is the call that does.
TEST_F(NavigationTest, EmptyPathOrTheCurrentFolderChangesNothing)
{
    Start();
    const int readsBefore = fs.Reads();
    navigator->OpenFolder("");
    navigator->OpenFolder(root / "home/work");
    EXPECT_EQ(observer.trees + observer.drives, 0);
    EXPECT_EQ(fs.Reads(), readsBefore);
    ExpectChainOn(root / "home/work");
}

TEST_F(NavigationTest, OpeningAFolderOnAnotherVolumeSelectsItAndRebuildsOnce)
{
    Start();
    const int readsBefore = fs.Reads();
    navigator->OpenFolder(root / "vol/docs");
    EXPECT_EQ(navigator->CurrentDrive(), kStickVolume);
    EXPECT_EQ(observer.drives, 1);
    EXPECT_EQ(observer.trees, 1);           // the drive step's rebuild is held back
    EXPECT_EQ(fs.Reads() - readsBefore, 1); // the tree's reading serves the file list too
    // The remembered folder moves on from the mount point to the folder opened.
    EXPECT_EQ(navigator->RememberedFolder(kStickVolume), root / "vol/docs");
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"report.txt"});
}

// The window builds the tree before it shows the file list: the list's first reading is the one
// the tree made for its sub-folders, and the readings after it are the list's own.
TEST_F(NavigationTest, FileListStartedAfterTheTreeTakesItsReading)
{
    // Start() is not used, since it begins the list's reading before the tree is built. Here the
    // navigator reads in its constructor, and that is before the count is taken.
    std::vector<Volume> volumes(1);
    volumes[0] = {"/", "ext4", "/dev/vda1", "", VolumeKind::Fixed};
    source = std::make_unique<FixedVolumeSource>(volumes);
    list = std::make_unique<FileList>(fs);
    navigator = std::make_unique<FolderNavigator>(fs, *list, *source, &observer);
    const int readsBefore = fs.Reads();
    list->StartReading();
    EXPECT_EQ(fs.Reads(), readsBefore);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"dangling", "file.txt"}));

    // Made after the tree's reading, so it can appear only if RescanFiles() reads the folder again
    // rather than reusing what it was given.
    root.MakeFile("home/work/new.txt");
    list->RescanFiles();
    EXPECT_EQ(fs.Reads(), readsBefore + 1);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"dangling", "file.txt", "new.txt"}));
}

// A window reads its folder away from the tree: until the reading comes, the tree shows the path
// down to its folder without sub-folders, reads nothing and hands the list nothing; the reading it
// takes then serves the tree and the list without another one.
TEST_F(NavigationTest, TreeThatWaitsForAReadingTakesItWhole)
{
    std::vector<Volume> volumes(1);
    volumes[0] = {"/", "ext4", "/dev/vda1", "", VolumeKind::Fixed};
    source = std::make_unique<FixedVolumeSource>(volumes);
    list = std::make_unique<FileList>(fs);
    const int readsBefore = fs.Reads();
    navigator =
        std::make_unique<FolderNavigator>(fs, *list, *source, &observer, FolderNavigator::Reading::Later);
    // The start folder may still change while the tree waits: "../other" from home/work leads to
    // home/other, and no folder is read for it.
    navigator->OpenStartFolder("../other");
    EXPECT_TRUE(navigator->AwaitsReading());
    ExpectTree(navigator->TreeEntries(), ChainOf(root / "home/other"));
    EXPECT_EQ(fs.Reads(), readsBefore);

    // A file system object of its own, with its own current folder, so this reading does not show
    // in the count kept by fs.
    LinuxFileSystem away;
    away.ChangeFolder(root / "home/other");
    const NameOrder order;
    OrderedReading reading = ReadOrdered(away, order);
    // The folder is passed along with the reading so that the navigator can tell whether it still
    // fits the folder it stands on.
    navigator->TakeReading(root / "home/other", &reading);
    // Comes after TakeReading, so the list finds the reading the tree was given and the count at
    // the end stays where it was.
    list->StartReading();
    EXPECT_FALSE(navigator->AwaitsReading());
    std::vector<TreeEntry> tree = ChainOf(root / "home/other");
    // The chain's levels run from 0 to size - 1, so its size is the level of a sub-folder.
    tree.push_back(
        {"inner", root / "home/other/inner", static_cast<int>(tree.size()), TreeGlyph::ClosedFolder});
    ExpectTree(navigator->TreeEntries(), tree);
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(fs.Reads(), readsBefore);
}

// A reading of a folder the tree has left, or one that failed, is not shown: a waiting tree reads
// its own folder instead.
TEST_F(NavigationTest, ReadingOfAnotherFolderIsReadAgain)
{
    // Each round builds a new list and a new waiting navigator, because the one before has already
    // taken its reading.
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed reading" : "reading of another folder");
        std::vector<Volume> volumes(1);
        volumes[0] = {"/", "ext4", "/dev/vda1", "", VolumeKind::Fixed};
        source = std::make_unique<FixedVolumeSource>(volumes);
        list = std::make_unique<FileList>(fs);
        navigator =
            std::make_unique<FolderNavigator>(fs, *list, *source, &observer, FolderNavigator::Reading::Later);
        LinuxFileSystem away;
        away.ChangeFolder(root / "vol/docs");
        const NameOrder order;
        OrderedReading reading = ReadOrdered(away, order);
        const int readsBefore = fs.Reads();
        // A null pointer stands for a reading that failed. Otherwise the reading is a good one,
        // but of vol/docs while the tree stands on home/work.
        navigator->TakeReading(root / "vol/docs", failed ? nullptr : &reading);
        list->StartReading();
        // One reading in all: the tree reads home/work itself and the list is served from that.
        EXPECT_EQ(fs.Reads(), readsBefore + 1);
        ExpectChainOn(root / "home/work");
        EXPECT_EQ(ListedNames(), (std::vector<std::string>{"dangling", "file.txt"}));
    }
}

// The root volume must come back to home/other, the last folder opened on it, and not to home/work
// where it started.
TEST_F(NavigationTest, EachVolumeRemembersItsLastFolder)
{
    Start();
    navigator->OpenFolder(root / "vol/docs");
    navigator->OpenFolder(root / "home/other"); // back on the root volume
    EXPECT_EQ(navigator->CurrentDrive(), kRootVolume);

    navigator->SelectDrive(kStickVolume);
    ExpectChainOn(root / "vol/docs");
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"report.txt"});

    navigator->SelectDrive(kRootVolume);
    ExpectChainOn(root / "home/other");
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"notes.txt"});
    // Both calls to OpenFolder cross to the other volume and both calls to SelectDrive do too,
    // which makes four.
    EXPECT_EQ(observer.drives, 4);
}

TEST_F(NavigationTest, ChoosingTheShownVolumeChangesNothing)
{
    Start();
    navigator->SelectDrive(kStickVolume);
    // The first choice really does change the drive; clearing the counts leaves only the repeated
    // one to be measured.
    observer = {};
    const int readsBefore = fs.Reads();
    navigator->SelectDrive(kStickVolume);
    EXPECT_EQ(observer.trees + observer.drives, 0);
    EXPECT_EQ(fs.Reads(), readsBefore);
    ExpectChainOn(root / "vol");
}

TEST_F(NavigationTest, ClearedDriveBoxIsSetAgainByOpeningAFolder)
{
    Start();
    // An empty choice clears the drive and nothing else: the folder, the tree and the list stay.
    navigator->SelectDrive(std::nullopt);
    EXPECT_FALSE(navigator->CurrentDrive().has_value());
    ExpectChainOn(root / "home/work");

    navigator->OpenFolder("alpha");
    EXPECT_EQ(navigator->CurrentDrive(), kRootVolume);
    ExpectChainOn(root / "home/work/alpha");
}

// The drive is set before its folder is entered and is not set back on failure, so afterwards the
// chosen drive and the volume of the shown folder differ. Code that reads CurrentDrive() must not
// take it for the volume of CurrentFolder().
TEST_F(NavigationTest, RefusedVolumeKeepsTheDriveBoxChoiceAndTheFolder)
{
    Start();
    try {
        navigator->SelectDrive(kGoneVolume);
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_EQ(navigator->CurrentDrive(), kGoneVolume);
    ExpectChainOn(root / "home/work");
    EXPECT_EQ(observer.trees, 0);
}

TEST_F(NavigationTest, VolumeWhoseRememberedFolderIsGoneOpensAtItsMountPoint)
{
    Start();
    navigator->OpenFolder(root / "vol/docs");
    // Leaves the volume first, so that vol/docs is just a remembered path when it is deleted and
    // not the folder being shown.
    navigator->OpenFolder(root / "home/work");
    std::filesystem::remove_all(root / "vol/docs");

    navigator->SelectDrive(kStickVolume);
    ExpectChainOn(root / "vol");
    // The fallback replaces the remembered path, so the deleted folder is not tried again.
    EXPECT_EQ(navigator->RememberedFolder(kStickVolume), root / "vol");
}

TEST_F(NavigationTest, SelectDriveRejectsAnIndexBeyondTheList)
{
    Start();
    // The volumes have indexes 0 to 2, so 3 is the first one out of range. The drive must be
    // unchanged after the throw.
    EXPECT_THROW(navigator->SelectDrive(3), std::out_of_range);
    EXPECT_EQ(navigator->CurrentDrive(), kRootVolume);
}

// Folder and drive are those expected after the call whether it succeeds or throws, since a failed
// start can still have moved the drive.
struct StartCase
{
    const char* name;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
    std::string argument;
    std::string expectedFolder;
    size_t expectedDrive;
    std::string error; // "" when the start succeeds
};

class OpenStartFolderTest : public NavigationTest, public testing::WithParamInterface<StartCase>
{
};

TEST_P(OpenStartFolderTest, PointsTheChainAtTheStartFolder)
{
    Start();
    const StartCase& c = GetParam();
    try {
        navigator->OpenStartFolder(Expand(c.argument, root));
        // Reached only when nothing was thrown, so a case that expects an error fails here.
        EXPECT_EQ(c.error, "");
    } catch (const IoError& error) {
        EXPECT_EQ(error.what(), c.error);
    }
    ExpectChainOn(root / c.expectedFolder);
    EXPECT_EQ(navigator->CurrentDrive(), c.expectedDrive);
}

// The start goes in two steps, first the drive and then the folder, and the failing cases show how
// far each one gets.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenStartFolderTest,
    testing::Values(
        StartCase{"NoArgument", "", "home/work", kRootVolume, ""},
        StartCase{"Folder", "@/home/other", "home/other", kRootVolume, ""},
        StartCase{"FolderOnOtherVolume", "@/vol/docs", "vol/docs", kStickVolume, ""},
        StartCase{"File", "@/vol/docs/report.txt", "vol/docs", kStickVolume, ""},
        StartCase{"TrailingSlash", "@/home/other/", "home/other", kRootVolume, ""},
        StartCase{"VolumeMountPoint", "@/vol", "vol", kStickVolume, ""},
        StartCase{"RelativeToTheWorkingFolder", "../other", "home/other", kRootVolume, ""},
        StartCase{"RelativeOnOtherVolume", "../../vol/docs", "vol/docs", kStickVolume, ""},
        // The drive step is done, the folder step fails: the chain stays on the drive's folder.
        StartCase{"MissingFolderOnOtherVolume", "@/vol/missing", "vol", kStickVolume, "File not found"},
        StartCase{"MissingFolderOnTheSameVolume", "@/home/missing", "home/work", kRootVolume,
                  "File not found"},
        // The drive step fails: the folder step is not tried.
        StartCase{"VolumeThatCannotBeEntered", "@/gone/x", "home/work", kGoneVolume, "File not found"}),
    CaseName());

// The path entries need no reading, so they can still be shown for a deleted folder, without
// sub-folders. The list keeps its last names instead of going empty.
TEST_F(NavigationTest, RefreshAfterTheFolderWasDeletedShowsThePathAndKeepsTheList)
{
    Start();
    navigator->OpenFolder("alpha");
    ASSERT_EQ(ListedNames(), std::vector<std::string>{"a1.txt"});
    std::filesystem::remove_all(root / "home/work/alpha");

    try {
        navigator->Refresh();
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    ExpectTree(navigator->TreeEntries(), ChainOf(root / "home/work/alpha"));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"a1.txt"});
    EXPECT_EQ(navigator->CurrentFolder(), root / "home/work/alpha");

    // The user can still climb out of it.
    navigator->OpenFolder(navigator->TreeEntries()[navigator->CurrentTreeEntry() - 1].path);
    ExpectChainOn(root / "home/work");
}

TEST_F(NavigationTest, RefreshShowsNewSubFoldersAndFiles)
{
    Start();
    root.MakeFolder("home/work/Zeta");
    root.MakeFile("home/work/new.txt");
    const int readsBefore = fs.Reads();
    navigator->Refresh();
    EXPECT_EQ(fs.Reads() - readsBefore, 1); // the tree's reading serves the list too
    // Zeta sorts after alpha, Beta and Gamma-link, so the new folder has to be the last entry.
    EXPECT_EQ(navigator->TreeEntries().back().name, "Zeta");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"dangling", "file.txt", "new.txt"}));

    // A later re-reading of the list reads anew: the refresh's reading served it alone.
    root.MakeFile("home/work/newer.txt");
    list->RescanFiles();
    EXPECT_EQ(fs.Reads() - readsBefore, 2);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"dangling", "file.txt", "new.txt", "newer.txt"}));
}

TEST_F(NavigationTest, DoubleClickOnTheFileListOpensTheListedFolderInTheShell)
{
    Start();
    // Moves away from the start folder first, so that a shell handed home/work would be noticed.
    navigator->OpenFolder(root / "vol/docs");
    RecordingShell shell;
    navigator->OpenListedFolder(shell);
    EXPECT_EQ(shell.Opened(), std::vector<std::string>{root / "vol/docs"});
}
