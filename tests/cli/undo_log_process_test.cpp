// --undo-log and --undo with the real program: every file back with its content after a batch,
// after a batch killed at a random moment, after a log that filled its device; twice in a row;
// around another program's file; and never over an existing file.
#include "../files/temp_folder.h"
#include "command_process.h"

#include <cstring>
#include <random>
#include <sys/mount.h>

namespace {

struct UndoCase
{
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> arguments; // after the folder
    int batchStatus;
};

void PrintTo(const UndoCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class UndoAfterBatch : public testing::TestWithParam<UndoCase>
{
};

// The batch renames; the undo puts back every name over its own content, telling each file; a
// second undo finds everything back and says nothing.
TEST_P(UndoAfterBatch, PutsBackEveryNameAndContentAndIsQuietTheSecondTime)
{
    const UndoCase& c = GetParam();
    TempFolder folder;
    folder.AddFiles(c.files);
    const auto before = folder.Contents();
    TempFolder logs;
    const std::string log = logs / "undo.log";

    std::vector<std::string> arguments = {folder.Path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"--undo-log", log});
    const ProcessResult batch = RunProcess(arguments);
    ASSERT_EQ(batch.status, c.batchStatus) << batch.err;

    const ProcessResult undo = RunProcess({"--undo", log});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(Lines(undo.out).size(), Lines(batch.out).size());
    EXPECT_EQ(folder.Contents(), before);

    const ProcessResult again = RunProcess({"--undo", log});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(folder.Contents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, UndoAfterBatch,
    testing::Values(
        UndoCase{"NumberedCollisions",
                 {"1a.txt", "2a.txt", "3a.txt", "a.txt"},
                 {"--mode", "remove", "--remove", "digits"},
                 0},
        UndoCase{"ShiftUpPastTakenNames", {"a1", "a2", "a2 (1)", "a3"}, {"--mode", "shift"}, 0},
        // Each file takes the name the one before it just left: a second undo must see them all back.
        UndoCase{
            "ShiftDownIntoFreedNames", {"a1", "a2", "a3", "a4"}, {"--mode", "shift", "--shift", "down"}, 0},
        // A rule that puts a forbidden character into one name puts it into the first it changes.
        UndoCase{"StoppedAtAForbiddenName",
                 {"a-1", "b=2", "c=3"},
                 {"--mode", "replace", "--search", "=", "--replace", ":"},
                 1},
        UndoCase{
            "StoppedAtATextThatIsNotANumber", {"a1", "a2", "b99999999999", "c1"}, {"--mode", "shift"}, 1},
        UndoCase{"SomeKeepTheirNames",
                 {"123.txt", "4b.txt", "5c.txt", "b.txt"},
                 {"--mode", "remove", "--remove", "digits", "--no-numbering"},
                 3},
        UndoCase{"AwkwardNames",
                 {"new\nline", "100%", "two  spaces", "done", "try", "fail a", "bad\xFF", "%41",
                  "txt.\xE2\x80\xAE"
                  "exe",
                  "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82"},
                 {"--mode", "case", "--case", "upper"},
                 0}),
    [](const auto& param) { return std::string(param.param.name); });

// SIGKILL at a random moment of a large batch: nothing of the process survives but its log, and
// that is enough to put every file back.
TEST(UndoProcess, KilledBatchIsUndoneWhole)
{
    constexpr int count = 100000;
    TempFolder folder;
    MakeEmptyFiles(folder.Path(), count);
    const std::set<std::string> before = NamesIn(folder.Path());
    TempFolder logs;
    const std::string log = logs / "undo.log";
    const std::string outPath = logs / "out.txt";

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int delayMs = std::uniform_int_distribution<int>(0, 400)(random);

    CommandProcess process({folder.Path(), "--mode", "add", "--add", "x_", "--undo-log", log},
                           StdoutTo(outPath));
    WaitForOutput(outPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(process.Pid(), SIGKILL);
    const ProcessResult batch = process.Wait();
    EXPECT_TRUE(batch.status == 128 + SIGKILL || batch.status == 0) << batch.status;

    const std::set<std::string> killed = NamesIn(folder.Path());
    ASSERT_EQ(killed.size(), before.size());
    const auto moved = static_cast<size_t>(std::count_if(
        killed.begin(), killed.end(), [](const std::string& n) { return n.starts_with("x_"); }));
    SCOPED_TRACE(std::to_string(moved) + " files had moved");

    const ProcessResult undo = RunProcess({"--undo", log});
    EXPECT_EQ(undo.status, 0) << undo.err.substr(0, 1000);
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(Lines(undo.out).size(), moved);
    EXPECT_TRUE(NamesIn(folder.Path()) == before);
}

// Another program put a file under an old name since the batch: that file stays as it is, the
// moved file keeps its new name and is told, every other file goes back.
TEST(UndoProcess, AnotherProgramsFileUnderAnOldNameIsLeftAlone)
{
    TempFolder folder;
    folder.AddFiles({"a.txt", "b.txt", "c.txt"});
    TempFolder logs;
    const std::string log = logs / "undo.log";
    ASSERT_EQ(RunProcess({folder.Path(), "--mode", "add", "--add", "x_", "--undo-log", log}).status, 0);
    folder.AddFile("b.txt", "another program's");

    const ProcessResult undo = RunProcess({"--undo", log});
    EXPECT_EQ(undo.status, 3);
    EXPECT_EQ(undo.out, "x_c.txt -> c.txt\nx_a.txt -> a.txt\n");
    EXPECT_EQ(undo.err, "quillory-rename: x_b.txt: not renamed: the name “b.txt” is already taken\n"
                        "quillory-rename: 2 renamed, 1 not renamed\n");
    EXPECT_EQ(
        folder.Contents(),
        (std::map<std::string, std::string>{
            {"a.txt", "a.txt"}, {"b.txt", "another program's"}, {"c.txt", "c.txt"}, {"x_b.txt", "b.txt"}}));
}

// A change of letter case on a folder that ignores case moves the file through a temporary name;
// a batch killed between the two steps leaves it there, and the undo finds it by its inode.
TEST(UndoProcess, FileLeftUnderATemporaryNameGoesBack)
{
    TempFolder folder;
    folder.AddFiles({".quillory-4242-0", ".quillory-77-0"});
    struct stat info
    {
    };
    ASSERT_EQ(stat((folder / ".quillory-4242-0").c_str(), &info), 0);
    TempFolder logs;
    const std::string log = logs / "undo.log";
    // Cut short as a SIGKILL leaves it: the move tried, its outcome never written.
    logs.AddFile("undo.log", "quillory-rename undo log 1\nfolder " + folder.Path() +
                                 "\nplan a.txt A.TXT\ntry a.txt A.TXT " + std::to_string(info.st_ino) + "\n");

    const ProcessResult undo = RunProcess({"--undo", log});
    EXPECT_EQ(undo.status, 0);
    EXPECT_EQ(undo.out, ".quillory-4242-0 -> a.txt\n");
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(folder.Contents(), (std::map<std::string, std::string>{{".quillory-77-0", ".quillory-77-0"},
                                                                     {"a.txt", ".quillory-4242-0"}}));
    EXPECT_EQ(RunProcess({"--undo", log}).out, ""); // and a second undo finds it back
}

// Whatever bears the log's name, the batch does not start: no file, folder or link is written.
TEST(UndoProcess, LogNeverReplacesAnything)
{
    struct Case
    {
        const char* name;
        std::function<void(const TempFolder& logs)> make;
    };
    const Case cases[] = {
        {"file", [](const TempFolder& logs) { logs.MakeFile("undo.log", "precious"); }},
        {"folder", [](const TempFolder& logs) { logs.MakeFolder("undo.log"); }},
        {"link to nowhere", [](const TempFolder& logs) { logs.MakeLink(logs / "target", "undo.log"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.AddFiles({"a.txt"});
        TempFolder logs;
        c.make(logs);
        const auto logsBefore = logs.Contents();
        const ProcessResult batch =
            RunProcess({folder.Path(), "--mode", "case", "--case", "upper", "--undo-log", logs / "undo.log"});
        EXPECT_EQ(batch.status, 2);
        EXPECT_EQ(batch.out, "");
        EXPECT_EQ(batch.err, "quillory-rename: " + (logs / "undo.log") +
                                 ": exists already: the undo log must be a new file; nothing was renamed\n");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.txt"}));
        EXPECT_EQ(logs.Contents(), logsBefore);
    }
}

// The log on a device that fills up: a plan that does not fit moves nothing; a log that fills up
// during the walk stops it before the first move it cannot record, and is enough to undo the rest.
TEST(UndoProcess, LogOnAFullDeviceStopsTheBatchInTime)
{
    struct Case
    {
        const char* name;
        int files;
        bool planFits;
    };
    for (const Case& c : {Case{"plan too large", 400, false}, Case{"full during the walk", 100, true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MakeEmptyFiles(folder.Path(), c.files);
        const std::set<std::string> before = NamesIn(folder.Path());
        TempFolder logs;
        logs.MakeFolder("small");
        const std::string mountPoint = logs / "small";
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=4k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        const std::string log = mountPoint + "/undo.log";

        const ProcessResult batch =
            RunProcess({folder.Path(), "--mode", "add", "--add", "x_", "--undo-log", log});
        EXPECT_EQ(batch.status, 5);
        const std::string full =
            "quillory-rename: " + log + ": the undo log cannot be written: No space left on device";
        if (!c.planFits) {
            EXPECT_EQ(batch.err, full + "; nothing was renamed\n");
            EXPECT_EQ(batch.out, "");
            EXPECT_TRUE(NamesIn(folder.Path()) == before);
        } else {
            const size_t renamed = Lines(batch.out).size();
            EXPECT_GT(renamed, 0u);
            EXPECT_LT(renamed, static_cast<size_t>(c.files));
            EXPECT_NE(batch.err.find(full + "; the batch stops here\n"), std::string::npos) << batch.err;
            EXPECT_TRUE(batch.err.ends_with(" not reached: the undo log could not be written\n"))
                << batch.err;
            const std::set<std::string> after = NamesIn(folder.Path());
            EXPECT_EQ(
                static_cast<size_t>(std::count_if(after.begin(), after.end(),
                                                  [](const std::string& n) { return n.starts_with("x_"); })),
                renamed);

            const ProcessResult undo = RunProcess({"--undo", log});
            EXPECT_EQ(undo.status, 0) << undo.err;
            EXPECT_EQ(Lines(undo.out).size(), renamed);
            EXPECT_TRUE(NamesIn(folder.Path()) == before);
        }
        umount(mountPoint.c_str());
    }
}
