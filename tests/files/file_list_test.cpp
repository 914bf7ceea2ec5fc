/*
 * Checks how a FileList reads, filters, sorts and selects the files of a folder, and how a
 * FolderReader delivers a finished reading. The usual path is to put real files into a temporary
 * folder, let Open() build the list and take its first reading, then change the folder, the mask
 * or the order and compare the names listed. Two counters show what a step cost: fs.Reads() for
 * folder readings and the RecordingObserver for notices, so tests note a value beforehand and
 * compare the difference. Where a list may reuse its last reading, NamesOfAFirstReading supplies
 * the expected names from an independent list.
 */
#include "counting_file_system.h"
#include "files/file_list.h"
#include "files/folder_reader.h"
#include "files/io_error.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace quillory;

namespace {

// Counts the notices without acting on them. The counters run on through a test, also across
// several lists, until the test assigns a fresh observer, as
// DeletedFolderRaisesAndKeepsEntriesAndSelection does.
class RecordingObserver : public FileListObserver
{
public:
    void SetWaitCursor() override { ++waits; }
    void RestoreCursor() override { ++restores; }
    void EntriesChanged() override { ++changes; }
    int waits = 0;
    int restores = 0;
    int changes = 0;
};

// Copies the names into strings of their own, so a result taken before a re-reading can still be
// compared, or used to rename files, after the list has changed its entries.
std::vector<std::string> Names(const FileList& list)
{
    std::vector<std::string> names;
    for (const FileEntry& entry : list.Entries())
        names.emplace_back(entry.name);
    return names;
}

// What a list of its own lists on its first reading of `folder` under `mask`.
std::vector<std::string> NamesOfAFirstReading(const std::string& folder, const std::string& mask)
{
    // A file system of its own keeps this reading out of the count in the fixture's fs;
    // MaskOfAWatchedFolderReadsNothing calls this in the middle of its counting.
    LinuxFileSystem fileSystem;
    FileList fresh(fileSystem);
    // Folder and mask are set before StartReading, so the list reads once, under the final mask,
    // and has no earlier reading to reuse.
    fresh.SetListedFolder(folder);
    fresh.SetMask(mask);
    fresh.StartReading();
    return Names(fresh);
}

// Sorts a copy by bytes, for comparisons in which the order of the list is not the point.
// Duplicates stay, so a file listed twice still shows as a difference.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// A file list on a real temporary folder, its window created.
class FileListTest : public testing::Test
{
protected:
    // Sets the process's folder and the folder of fs to the same place. They are separate
    // settings: FolderPathsCompareWithLetterCase later moves fs and checks that the process stayed
    // here.
    FileListTest()
    {
        std::filesystem::current_path(folder.Path());
        fs.ChangeFolder(folder.Path());
    }

    // Builds a new list on each call, dropping the one before, and takes its first reading of the
    // folder fs is in at that moment. Files made before the call are therefore in the list, later
    // ones need another reading.
    FileList& Open()
    {
        list = std::make_unique<FileList>(fs, &observer);
        list->StartReading();
        return *list;
    }

    // Members are destroyed in reverse order: the list goes first, while the file system and
    // observer it was given still exist, and the folder goes last.
    TempFolder folder;
    CountingFileSystem fs;
    RecordingObserver observer;
    std::unique_ptr<FileList> list;
};

// Returns void because the ASSERT macros leave the function with a plain return. A caller
// therefore goes on after a failure here.
void MakeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed first, because the copy below brings no terminator. The strict length check leaves at
    // least one zero byte after the path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Closing the descriptor leaves the socket's name in the folder, and that name is what the
    // test needs.
    close(fd);
}

} // namespace

TEST_F(FileListTest, ListsFilesAndLinksButNotHiddenFoldersOrSpecialEntries)
{
    folder.MakeFile("plain.txt");
    folder.MakeFile(".hidden");
    folder.MakeFolder("sub");
    folder.MakeFolder(".hidden-folder");
    // A pipe and a socket are neither files, folders nor links, so they stand for the special
    // entries the list leaves out.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
    MakeSocket(folder / "sock");
    folder.MakeFile("readonly.txt");
    ASSERT_EQ(chmod((folder / "readonly.txt").c_str(), 0444), 0);
    // A link is judged by where it leads: one to a folder is left out like a folder, while one
    // that leads nowhere is still listed.
    folder.MakeLink("nowhere", "dangling");
    folder.MakeLink("plain.txt", "file-link");
    folder.MakeLink("sub", "folder-link");
    folder.MakeLink(".hidden", ".hidden-link");
    // Linux allows any byte in a name but the slash and the zero byte. These two bytes are not
    // valid UTF-8, and the name must come back byte for byte.
    folder.MakeFile("bad\xff\xfe.txt");
    folder.MakeFile("new\nline.txt");
    folder.MakeFile("noext");

    Open();
    EXPECT_EQ(Sorted(Names(*list)), Sorted({"plain.txt", "readonly.txt", "dangling", "file-link",
                                            "bad\xff\xfe.txt", "new\nline.txt", "noext"}));
}

TEST_F(FileListTest, EmptyFolderGivesAnEmptyList)
{
    Open();
    EXPECT_EQ(list->Count(), 0u);
    // Index 0 is already out of range in an empty list, so nothing gets selected and the path
    // stays empty.
    list->SelectEntry(0);
    EXPECT_EQ(list->SelectedFilePath(), "");
}

TEST(GlyphFor, MarksProgramsByExtensionInAnyCase)
{
    for (const char* name : {"setup.exe", "RUN.COM", "go.Bat", "old.pif", "a.b.exe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GlyphFor(name), GlyphKind::Executable);
    }
    // The extension is what follows the last dot, and it has to match whole: "setup.exe.txt" ends
    // in txt, ".exe." in nothing, "a.exe/" in "exe/". A bare "exe" has no dot and so no extension.
    for (const char* name : {"exe", "setup.exe.txt", "script.sh", ".exe.", "noext", "bat.", "a.exe/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GlyphFor(name), GlyphKind::Unknown);
    }
}

struct OrderCase
{
    const char* name;
    // GoogleTest finds this friend through the argument's type and prints the case by name;
    // without it a failure would show the raw bytes of the struct.
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    const char* locale; // nullptr: LC_ALL unset
    // Serves twice, as the files to create and as the order expected of the list.
    std::vector<std::string> sorted;
};

// Adds a parameter to the shared fixture. GoogleTest builds the fixture anew for each case, so
// every case starts with an empty folder and fresh counters.
class FileListOrderTest : public FileListTest, public testing::WithParamInterface<OrderCase>
{
};

// The files are created in two different orders: the list comes out the same both times.
TEST_P(FileListOrderTest, SortsIgnoringCaseThenByBytes)
{
    ScopedEnv all("LC_ALL", GetParam().locale);
    // LC_ALL outranks LC_COLLATE, which outranks LANG. With LC_ALL unset, as in the NoLocale case,
    // the other two would decide the order, so they are cleared as well.
    ScopedEnv collate("LC_COLLATE", nullptr);
    ScopedEnv lang("LANG", nullptr);
    const std::vector<std::string>& sorted = GetParam().sorted;
    folder.MakeFolder("forward");
    folder.MakeFolder("backward");
    for (size_t i = 0; i < sorted.size(); ++i) {
        folder.MakeFile("forward/" + sorted[i]);
        // Counts down from the last name: of four names, i = 0 makes the first one in "forward"
        // and the fourth in "backward". A list that merely kept the order of creation would fail
        // in one of them.
        folder.MakeFile("backward/" + sorted[sorted.size() - 1 - i]);
    }
    for (const char* sub : {"forward", "backward"}) {
        SCOPED_TRACE(sub);
        fs.ChangeFolder(folder / sub);
        Open();
        EXPECT_EQ(Names(*list), sorted);
        // The same order from a reading sorted away from the list, which the list then takes as is.
        LinuxFileSystem away;
        away.ChangeFolder(folder / sub);
        const NameOrder order;
        FileList given(fs);
        given.SetListedFolder(folder / sub, ReadOrdered(away, order));
        // Noted after the handover, so the check below covers StartReading alone, which has to
        // take its names from the reading it was given.
        const int reads = fs.Reads();
        given.StartReading();
        EXPECT_EQ(fs.Reads(), reads);
        EXPECT_EQ(Names(given), sorted);
    }
}

// Names that differ only in case fall back to their bytes, so "A.txt" (0x41) precedes "a.txt"
// (0x61). In the Russian case "ёж" precedes "Ель", since ё counts as е and ж comes before л. Plain
// byte order would turn the C case into B, D, a, c.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileListOrderTest,
    testing::Values(OrderCase{"Russian",
                              "ru_RU.UTF-8",
                              // Russian collation puts Cyrillic before Latin; ё sorts as е.
                              {"10.txt", "9.txt", "арбуз.txt", "Банан.txt", "ёж.txt", "Ель.txt", "ель.txt",
                               "жук.txt", "Яблоко.txt", "A.txt", "a.txt", "B.txt", "b.TXT"}},
                    OrderCase{"NoLocale",
                              nullptr,
                              {"_x", "10.txt", "9.txt", "A.txt", "a.txt", "b", "B.txt", "Zed", "арбуз",
                               "Банан", "Яблоко"}},
                    OrderCase{"CLocaleIgnoresCaseToo", "C", {"a", "B", "c", "D"}}),
    CaseName());

// The natural order is a choice of the list: it re-sorts the entries at once, without reading the
// folder, keeps the selected file selected, and holds for every reading after, of the whole folder,
// of a mask, and of a reading sorted away in either order.
TEST_F(FileListTest, NaturalOrderReSortsAtOnceAndHoldsForLaterReadings)
{
    // A fixed locale keeps the expected orders below independent of the settings of the machine.
    ScopedEnv all("LC_ALL", "C");
    for (const char* name : {"Track 10.mp3", "Track 2.mp3", "track 1.mp3", "a01.txt", "a1.txt", "a10.txt",
                             "A2.txt", ".Track 3.mp3"})
        folder.MakeFile(name);
    // Neither this folder nor the hidden ".Track 3.mp3" may turn up in any of the lists below.
    folder.MakeFolder("Track 4");
    Open();
    // Digits compare as characters here: "Track 10" precedes "Track 2" because 1 is less than 2,
    // and "a10" precedes "A2" for the same reason.
    const std::vector<std::string> byName = {"a01.txt",     "a1.txt",       "a10.txt",    "A2.txt",
                                             "track 1.mp3", "Track 10.mp3", "Track 2.mp3"};
    // Runs of digits compare by their value, so 2 precedes 10. The values of "a01" and "a1" are
    // equal, and "a01" still comes first.
    const std::vector<std::string> natural = {"a01.txt",     "a1.txt",      "A2.txt",      "a10.txt",
                                              "track 1.mp3", "Track 2.mp3", "Track 10.mp3"};
    ASSERT_EQ(list->Order(), ListOrder::Name);
    ASSERT_EQ(Names(*list), byName);
    list->SelectEntry(list->FindEntry("Track 2.mp3"));
    // Both counters are noted after the selection, so the differences below belong to SetOrder
    // alone.
    const int reads = fs.Reads();
    const int changes = observer.changes;

    list->SetOrder(ListOrder::Natural);
    EXPECT_EQ(list->Order(), ListOrder::Natural);
    EXPECT_EQ(Names(*list), natural);
    EXPECT_EQ(fs.Reads(), reads);
    EXPECT_EQ(observer.changes, changes + 1);
    EXPECT_EQ(list->SelectedFilePath(), folder / "Track 2.mp3");
    // Choosing the order already in force is not a change and sends no notice.
    list->SetOrder(ListOrder::Natural);
    EXPECT_EQ(observer.changes, changes + 1);

    // A new file is sorted in among the names whose order is known.
    folder.MakeFile("Track 3.mp3");
    list->RescanFiles();
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a01.txt", "a1.txt", "A2.txt", "a10.txt", "track 1.mp3",
                                                      "Track 2.mp3", "Track 3.mp3", "Track 10.mp3"}));
    list->SetMask("*.mp3");
    EXPECT_EQ(Names(*list),
              (std::vector<std::string>{"track 1.mp3", "Track 2.mp3", "Track 3.mp3", "Track 10.mp3"}));

    // A reading sorted away in the other order is sorted again; one in the list's order is taken as
    // is. Each finds the folder changed, so that the list takes its order.
    const auto listReadingSortedIn = [&](ListOrder order) {
        LinuxFileSystem away;
        away.ChangeFolder(folder.Path());
        // The reading comes from another file system, as one made in the background would, and
        // carries the order it was sorted in, from which the list can tell whether to sort again.
        list->ListAnew(folder.Path(), ReadOrdered(away, NameOrder(order)));
    };
    folder.MakeFile("Track 20.mp3");
    // By name this reading runs 1, 10, 2, 20, 3. Taken as it is, it would show the list in the
    // wrong order.
    listReadingSortedIn(ListOrder::Name);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"track 1.mp3", "Track 2.mp3", "Track 3.mp3",
                                                      "Track 10.mp3", "Track 20.mp3"}));
    folder.MakeFile("Track 100.mp3");
    listReadingSortedIn(ListOrder::Natural);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"track 1.mp3", "Track 2.mp3", "Track 3.mp3",
                                                      "Track 10.mp3", "Track 20.mp3", "Track 100.mp3"}));
    // Removing both extra files leaves four names. The mask "*.mp3" still holds, so the a-files
    // stay out of the last comparison.
    std::filesystem::remove(folder / "Track 20.mp3");
    std::filesystem::remove(folder / "Track 100.mp3");
    list->RescanFiles();

    list->SetOrder(ListOrder::Name);
    EXPECT_EQ(Names(*list),
              (std::vector<std::string>{"track 1.mp3", "Track 10.mp3", "Track 2.mp3", "Track 3.mp3"}));
}

// Before the first reading a new order sorts nothing; the first reading, also of a reading handed
// over in the old order, comes in the new one.
TEST_F(FileListTest, OrderChosenBeforeTheFirstReadingHoldsForIt)
{
    ScopedEnv all("LC_ALL", "C");
    for (const char* name : {"x10", "x9", "x100"})
        folder.MakeFile(name);
    LinuxFileSystem away;
    away.ChangeFolder(folder.Path());
    folder.MakeFolder("elsewhere");
    // The file system stands in a folder without files, so names can reach the list only from the
    // folder and the reading set below.
    fs.ChangeFolder(folder / "elsewhere");
    FileList fresh(fs, &observer);
    // Sorted by name, the reading arrives as x10, x100, x9. The order chosen next must override
    // that by the time StartReading lists it.
    fresh.SetListedFolder(folder.Path(), ReadOrdered(away, NameOrder(ListOrder::Name)));
    fresh.SetOrder(ListOrder::Natural);
    EXPECT_EQ(observer.changes, 0);
    fresh.StartReading();
    EXPECT_EQ(Names(fresh), (std::vector<std::string>{"x9", "x10", "x100"}));
}

// The folder reader sorts in the order it is asked for.
TEST(FolderReaderTest, SortsInTheOrderAskedFor)
{
    ScopedEnv all("LC_ALL", "C");
    TempFolder folder;
    for (const char* name : {"Disc 10", "disc 9", "Disc 1"})
        folder.MakeFile(name);
    for (const auto& [order, expected] :
         {std::pair{ListOrder::Name, std::vector<std::string>{"Disc 1", "Disc 10", "disc 9"}},
          std::pair{ListOrder::Natural, std::vector<std::string>{"Disc 1", "disc 9", "Disc 10"}}}) {
        // Declared before the reader, so it outlives it: the callback refers to this promise. Each
        // round needs a new one, because a promise can be fulfilled only once.
        std::promise<FolderReading> arrived;
        FolderReader reader([&](FolderReading reading) { arrived.set_value(std::move(reading)); });
        reader.Read(folder.Path(), order);
        // Waits until the callback has delivered, so the checks below see a finished reading.
        const FolderReading read = arrived.get_future().get();
        ASSERT_NE(read.reading, nullptr);
        EXPECT_EQ(read.reading->sortedBy, order);
        std::vector<std::string> names;
        // The order is a sequence of file numbers, and the listing turns each number into its
        // name. The listing itself need not be sorted.
        for (const uint32_t file : read.reading->order)
            names.emplace_back(read.reading->listing.Name(file));
        EXPECT_EQ(names, expected);
    }
}

struct MaskCase
{
    const char* name;
    friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
    // What is typed into the filter, not yet a mask: MaskForFilterText makes the mask of it.
    std::string filterText;
    std::vector<std::string> listed;
};

class FileListMaskTest : public FileListTest, public testing::WithParamInterface<MaskCase>
{
};

TEST_P(FileListMaskTest, ListsWhatTheFilterLets)
{
    for (const char* name : {"Report.TXT", "notes.txt", "c.txt.bak", "d.txtx", "txt.doc", "noext",
                             "Document.pdf", "ТЕКСТ.Док", "a.t1t"})
        folder.MakeFile(name);
    Open();
    list->SetMask(MaskForFilterText(GetParam().filterText));
    // Compared sorted, because the locale is not fixed here and the order has tests of its own.
    EXPECT_EQ(Sorted(Names(*list)), Sorted(GetParam().listed));
}

// The text has to follow a dot, so "txt" finds "c.txt.bak" but not "txt.doc". The semicolon case
// fits a text wrapped as a whole: "*.txt;doc*" splits into "*.txt" and "doc*", which lets in
// "Document.pdf" but neither "txt.doc" nor "c.txt.bak".
INSTANTIATE_TEST_SUITE_P(
    Cases, FileListMaskTest,
    testing::Values(MaskCase{"Empty",
                             "",
                             {"Report.TXT", "notes.txt", "c.txt.bak", "d.txtx", "txt.doc", "noext",
                              "Document.pdf", "ТЕКСТ.Док", "a.t1t"}},
                    MaskCase{"Txt", "txt", {"Report.TXT", "notes.txt", "c.txt.bak", "d.txtx"}},
                    MaskCase{"UpperCaseText", "TXT", {"Report.TXT", "notes.txt", "c.txt.bak", "d.txtx"}},
                    MaskCase{"CyrillicIgnoresCase", "док", {"ТЕКСТ.Док"}},
                    MaskCase{
                        "QuestionMark", "t?t", {"Report.TXT", "notes.txt", "c.txt.bak", "d.txtx", "a.t1t"}},
                    MaskCase{"SemicolonSplits", "txt;doc", {"Report.TXT", "notes.txt", "Document.pdf"}},
                    MaskCase{"NothingMatches", "zip", {}}),
    CaseName());

TEST_F(FileListTest, FileMatchingTwoPatternsIsListedTwice)
{
    folder.MakeFile("notes.txt");
    folder.MakeFile("other.txt");
    Open();
    list->SetMask("*.txt;notes*");
    // Each pattern contributes its own matches, and the sorting puts the two entries of
    // "notes.txt" side by side.
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"notes.txt", "notes.txt", "other.txt"}));
}

// A reading of the same folder reuses the order of the last one: after renames, new files,
// removed files, no change at all, a new mask, and a mask that lists a file twice, the entries are
// those a new list reads. So are those of a list that sorts only the files its mask matches.
TEST_F(FileListTest, ReReadingAfterChangesListsWhatAFirstReadingLists)
{
    // A fixed seed gives the same names and the same changes on every run, so a failing round can
    // be repeated.
    std::mt19937 random(20261218);
    for (int i = 0; i < 400; ++i)
        folder.MakeFile("n" + std::to_string(random() % 100000) + (i % 3 == 0 ? ".txt" : ".TXT"));
    Open();
    LinuxFileSystem matchingSystem;
    FileList matching(matchingSystem);
    // This list gets its folder by path, since its file system has not been moved there.
    // SortOnlyMatchingFiles is set before the first reading, so that reading already follows it.
    matching.SetListedFolder(folder.Path());
    matching.SortOnlyMatchingFiles();
    matching.StartReading();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<std::string> names = Names(*list);
        // Round 2 leaves the folder alone. In the others the step is 1 to round + 1 + 1 names, so
        // round 0 takes every name or every second one and later rounds leave larger gaps. A name
        // listed twice may come up twice; the second call then finds no such file and changes
        // nothing.
        for (size_t i = 0; round != 2 && i < names.size(); i += 1 + random() % (round + 2)) {
            const std::string from = folder.Path() + "/" + names[i];
            if (random() % 3 == 0)
                unlink(from.c_str());
            else
                rename(from.c_str(),
                       (folder.Path() + "/R" + std::to_string(random() % 1000) + names[i]).c_str());
        }
        if (round != 2)
            folder.MakeFile("new" + std::to_string(round) + ".txt");
        // Both lists go through the same steps, so that each is compared with a first reading
        // after the same history.
        for (FileList* each : {list.get(), &matching}) {
            // The mask of round 3 lists a file such as "R5n1.txt" twice, once for each pattern. It
            // stays in force in rounds 4 and 5, which only rescan.
            if (round == 1 || round == 2) // the second time over an unchanged folder
                each->SetMask(round == 1 ? "n1*" : "*.*");
            else if (round == 3)
                each->SetMask("*.txt;R*");
            else
                each->RescanFiles();
        }

        const std::vector<std::string> read = NamesOfAFirstReading(folder.Path(), list->Mask());
        EXPECT_EQ(Names(*list), read);
        EXPECT_EQ(Names(matching), read);
    }
}

TEST_F(FileListTest, MaskReReadsOnlyWhenItChanges)
{
    folder.MakeFile("a.txt");
    Open();
    const int start = fs.Reads();
    // This is the mask a new list starts with, so setting it is no change and costs no reading.
    list->SetMask("*.*");
    EXPECT_EQ(fs.Reads(), start);
    list->SetMask("*.TXT");
    EXPECT_EQ(fs.Reads(), start + 1);
    list->SetMask("*.TXT");
    EXPECT_EQ(fs.Reads(), start + 1);
    list->SetMask("*.txt"); // differs only in case: read again, the same entries
    EXPECT_EQ(fs.Reads(), start + 2);
    EXPECT_EQ(Names(*list), std::vector<std::string>{"a.txt"});

    // Typing two letters into the empty filter and deleting them again: four readings.
    list->SetMask(MaskForFilterText(""));
    // Noted after the mask is back at the empty filter. Each of the four texts then differs from
    // the one before, the last "" included, so each costs a reading.
    const int typed = fs.Reads();
    for (const char* text : {"t", "tx", "t", ""})
        list->SetMask(MaskForFilterText(text));
    EXPECT_EQ(fs.Reads(), typed + 4);
}

// A list whose folder is watched lists a new mask's files from its last reading: typing reads
// nothing, and what it lists is what a reading would list.
TEST_F(FileListTest, MaskOfAWatchedFolderReadsNothing)
{
    for (const char* name : {"a.txt", "b.TXT", "c.md", "d.txt.md"})
        folder.MakeFile(name);
    Open();
    // Switched on after Open(), so there is already a reading to draw the files from.
    list->MaskUsesLastReading(true);
    const int start = fs.Reads();
    // The texts do not just narrow: "md" and "" bring back files that "txt" had left out. The list
    // must therefore keep the whole last reading, not just the entries shown.
    for (const char* text : {"t", "tx", "txt", "md", ""}) {
        SCOPED_TRACE(text);
        list->SetMask(MaskForFilterText(text));
        EXPECT_EQ(Names(*list), NamesOfAFirstReading(folder.Path(), list->Mask()));
    }
    EXPECT_EQ(fs.Reads(), start);
}

TEST_F(FileListTest, NothingIsReadBeforeTheWindowExists)
{
    folder.MakeFile("a.txt");
    folder.MakeFolder("sub");
    folder.MakeFile("sub/b.txt");
    FileList early(fs, &observer);
    // Before StartReading, a rescan does nothing, while the mask and the folder are remembered.
    // The one reading that follows uses both.
    early.RescanFiles();
    early.SetMask("*.txt");
    early.SetListedFolder("sub"); // relative to the listed folder
    EXPECT_EQ(fs.Reads(), 0);
    EXPECT_EQ(early.Count(), 0u);
    EXPECT_EQ(early.ListedFolder(), folder / "sub");

    early.StartReading();
    EXPECT_EQ(fs.Reads(), 1);
    EXPECT_EQ(Names(early), std::vector<std::string>{"b.txt"});
}

TEST_F(FileListTest, SelectedFilePathJoinsFolderAndName)
{
    folder.MakeFile("a.txt");
    Open();
    EXPECT_EQ(list->SelectedFilePath(), "");
    list->SelectEntry(0);
    EXPECT_EQ(list->SelectedFilePath(), folder / "a.txt");
    // An index past the end takes the selection away instead of leaving entry 0 selected.
    list->SelectEntry(5);
    EXPECT_EQ(list->Selected(), -1);
    EXPECT_EQ(list->SelectedFilePath(), "");
}

namespace {

// The root folder, holding one file: the real "/" may hold none.
class RootFileSystem : public FileSystem
{
public:
    std::string CurrentFolder() override { return "/"; }
    void ChangeFolder(const std::string&) override {}
    std::vector<FolderItem> ReadCurrentFolder() override { return {{"swapfile", EntryKind::File}}; }
    bool IsFolder(const std::string&) override { return true; }
    std::optional<EntryKind> Lookup(const std::string&) override { return std::nullopt; }
    // Move reports failure by its return value, an error number, with 0 standing for success.
    int Move(const std::string&, const std::string&) override { return EPERM; }
};

} // namespace

TEST(FileListAtRoot, SelectedFilePathHasASingleSlash)
{
    RootFileSystem fs;
    FileList list(fs);
    list.StartReading();
    list.SelectEntry(0);
    // The folder's path already ends in a slash here, so joining it with the name must not add
    // another.
    EXPECT_EQ(list.SelectedFilePath(), "/swapfile");
}

TEST_F(FileListTest, FindEntryPrefersTheExactNameThenIgnoresCase)
{
    for (const char* name : {"a.txt", "A.txt", "readme.txt", "Ёлка.txt"})
        folder.MakeFile(name);
    Open();
    // The indexes below mean something only in this order, so the test stops if it differs.
    ASSERT_EQ(Names(*list), (std::vector<std::string>{"A.txt", "a.txt", "readme.txt", "Ёлка.txt"}));
    // Ignoring case from the start would find "A.txt" at 0. The exact name has to be looked for in
    // the whole list first.
    EXPECT_EQ(list->FindEntry("a.txt"), 1);
    EXPECT_EQ(list->FindEntry("A.txt"), 0);
    EXPECT_EQ(list->FindEntry("README.TXT"), 2);
    EXPECT_EQ(list->FindEntry("ёлка.TXT"), 3);
    // The whole name has to match; a beginning is not enough, and an empty name finds nothing.
    EXPECT_EQ(list->FindEntry("readme"), -1);
    EXPECT_EQ(list->FindEntry(""), -1);
}

TEST_F(FileListTest, EveryReadingClearsTheSelection)
{
    folder.MakeFile("a.txt");
    folder.MakeFile("b.txt");
    folder.MakeFolder("sub");
    folder.MakeFile("sub/c.txt");
    Open();
    // The steps run in this order, and each leaves at least one file in the list, so that entry 0
    // can be selected again for the next.
    const std::vector<std::function<void()>> readings = {
        [&] { list->RescanFiles(); },
        [&] { list->SetMask("*.txt"); },
        [&] { list->SetListedFolder(folder / "sub"); },
    };
    for (size_t i = 0; i < readings.size(); ++i) {
        SCOPED_TRACE(i);
        list->SelectEntry(0);
        ASSERT_EQ(list->Selected(), 0);
        readings[i]();
        EXPECT_EQ(list->Selected(), -1);
        EXPECT_EQ(list->SelectedFilePath(), "");
    }
}

TEST_F(FileListTest, DeletedFolderRaisesAndKeepsEntriesAndSelection)
{
    folder.MakeFolder("sub");
    folder.MakeFile("sub/a.txt");
    folder.MakeFile("sub/b.txt");
    fs.ChangeFolder(folder / "sub");
    Open();
    list->SelectEntry(1);
    // Clears the notices of the first reading, so the sum at the end counts those of the failed
    // one.
    observer = {};
    std::filesystem::remove_all(folder / "sub");
    try {
        list->RescanFiles();
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "File not found");
        EXPECT_EQ(error.ErrorNumber(), ENOENT);
    }
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(list->Selected(), 1);
    // The counters only grow, so a sum of 0 means that no notice was sent: a reading that fails
    // does not touch the cursor either.
    EXPECT_EQ(observer.waits + observer.restores + observer.changes, 0);
}

TEST_F(FileListTest, RefusedNewFolderChangesNothing)
{
    folder.MakeFile("a.txt");
    Open();
    // The new folder has to be entered before the list gives up the old one; otherwise it would
    // name one folder and show the files of another.
    EXPECT_THROW(list->SetListedFolder(folder / "missing"), IoError);
    EXPECT_EQ(list->ListedFolder(), folder.Path());
    EXPECT_EQ(Names(*list), std::vector<std::string>{"a.txt"});
}

TEST_F(FileListTest, FolderPathsCompareWithLetterCase)
{
    folder.MakeFolder("Photos");
    folder.MakeFolder("photos");
    folder.MakeFile("Photos/big.jpg");
    folder.MakeFile("photos/small.jpg");
    Open();
    list->SetListedFolder(folder / "Photos");
    // The paths differ only in case yet name two folders. Taking them for the same would leave
    // "big.jpg" in the list.
    list->SetListedFolder(folder / "photos");
    EXPECT_EQ(list->ListedFolder(), folder / "photos");
    EXPECT_EQ(Names(*list), std::vector<std::string>{"small.jpg"});
    EXPECT_EQ(fs.CurrentFolder(), folder / "photos");
    EXPECT_EQ(ProcessFolder(), folder.Path());
}

struct CursorCase
{
    const char* name;
    friend void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }
    int files;
    std::string mask;
    // The hourglass notices expected of one reading, which is 0 or 1.
    int waits;
};

class FileListCursorTest : public FileListTest, public testing::WithParamInterface<CursorCase>
{
};

TEST_P(FileListCursorTest, ShowsTheHourglassPastOneHundredEntries)
{
    for (int i = 0; i < GetParam().files; ++i)
        folder.MakeFile("file" + std::to_string(i));
    list = std::make_unique<FileList>(fs, &observer);
    // The mask is set before StartReading, so there is a single reading to count. Open() would
    // have read once under the starting mask.
    list->SetMask(GetParam().mask);
    list->StartReading();
    EXPECT_EQ(observer.waits, GetParam().waits);
    // The cursor is restored once for each reading, even where no hourglass was shown.
    EXPECT_EQ(observer.restores, 1);
    // A re-reading that finds the folder as it was keeps its entries, and shows the same hourglass.
    const std::vector<std::string> before = Names(*list);
    list->RescanFiles();
    EXPECT_EQ(observer.waits, 2 * GetParam().waits);
    EXPECT_EQ(observer.restores, 2);
    EXPECT_EQ(Names(*list), before);
}

// The limit applies to entries, not files: 100 entries stay below it and 101 pass it. Sixty files
// that match both patterns make 120 entries and show the hourglass, while 150 files that the mask
// leaves out make none.
INSTANTIATE_TEST_SUITE_P(Cases, FileListCursorTest,
                         testing::Values(CursorCase{"Empty", 0, "*.*", 0},
                                         CursorCase{"OneHundred", 100, "*.*", 0},
                                         CursorCase{"OneHundredAndOne", 101, "*.*", 1},
                                         CursorCase{"Many", 250, "*.*", 1},
                                         CursorCase{"TwoPatternsCountTwice", 60, "*;file*", 1},
                                         CursorCase{"FilteredOut", 150, "*.txt", 0}),
                         CaseName());

// The reader hands each reading to its callback, in the list's order, or the error that stopped it.
TEST(FolderReaderTest, HandsTheReadingOrItsErrorToTheCallback)
{
    TempFolder folder;
    for (const char* name : {"b.txt", "A.txt", ".hidden"})
        folder.MakeFile(name);
    folder.MakeFolder("sub");
    std::promise<FolderReading> arrived;
    FolderReader reader([&](FolderReading reading) { arrived.set_value(std::move(reading)); });

    reader.Read(folder.Path());
    FolderReading read = arrived.get_future().get();
    EXPECT_EQ(read.folder, folder.Path());
    ASSERT_NE(read.reading, nullptr);
    EXPECT_EQ(read.reading->readError, 0);
    std::vector<std::string> names;
    for (const uint32_t file : read.reading->order)
        names.emplace_back(read.reading->listing.Name(file));
    EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt"}));

    // A promise gives out its future once and takes one value, so the second reading needs a new
    // one. The callback holds a reference and so reaches the new promise without a change.
    arrived = {};
    reader.Read(folder / "gone");
    FolderReading failed = arrived.get_future().get();
    // A reading that fails still reaches the callback, with no reading in it and the exception
    // stored as the error, so a caller has to check the pointer before using it.
    EXPECT_EQ(failed.reading, nullptr);
    EXPECT_THROW(std::rethrow_exception(failed.error), IoError);
}
