// quillory-rename as a user meets it: a real process on real folders, interrupted by signals,
// writing into a full device, run by an ordinary user where permissions refuse moves.
#include "../files/exif_jpeg.h"
#include "../files/temp_folder.h"
#include "../support/file_flags.h"
#include "command_process.h"

#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

namespace {

// One signal to interrupt a batch with. The name is used twice: as the suffix of the test's name
// and as the word expected after "stopped by" in the summary, so it must match what the program
// prints.
struct SignalCase
{
    int signal;
    const char* name;
    // How many empty files the batch has to rename. A larger batch lasts longer, so the signal is
    // more likely to land in the middle of it; the test also accepts a batch that finished first.
    int files;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SignalCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class InterruptedBatch : public testing::TestWithParam<SignalCase>
{
};

// The signal comes at a random moment after the first rename: every renamed file has its line,
// every line is true, and no file is lost.
TEST_P(InterruptedBatch, PrintsExactlyTheRenamesMade)
{
    const SignalCase& c = GetParam();
    TempFolder folder;
    folder.MakeFolder("files");
    const std::string files = folder / "files";
    MakeEmptyFiles(files, c.files);
    const std::string outPath = folder / "out.txt";

    // The seed goes into the trace, so a failure tells which delay was drawn. The same seed gives
    // the same delay again, though not the same scheduling of the two processes.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The delay is between 0 and 400 ms, both included. The temporary generator lives until the
    // end of this full expression, which is long enough for the one draw.
    const int delayMs = std::uniform_int_distribution<int>(0, 400)(*std::make_unique<std::mt19937>(seed));

    CommandProcess process({files, "--mode", "add", "--add", "x_", "--at", "start"}, StdoutTo(outPath));
    WaitForOutput(outPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // The signal has to go out before Wait: once a process has been collected, its pid may belong
    // to another one.
    kill(process.Pid(), c.signal);
    const ProcessResult result = process.Wait();

    const std::set<std::string> names = NamesIn(files);
    // A rename replaces one name by another, so the count of names must stay the same. A smaller
    // count would mean that one file was moved over another. The subtraction for "not reached"
    // below also relies on this total.
    ASSERT_EQ(names.size(), static_cast<size_t>(c.files));
    const auto renamed = static_cast<size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("x_"); }));
    const std::vector<std::string> lines = Lines(ReadWholeFile(outPath));
    EXPECT_EQ(lines.size(), renamed);
    for (const std::string& line : lines) {
        // The separator is four characters long, hence the arrow + 4 below. In "7 -> x_7" it is
        // found at 1, so the old name is "7" and the new one starts at 5, "x_7".
        const size_t arrow = line.find(" -> ");
        ASSERT_NE(arrow, std::string::npos) << line;
        const std::string oldName = line.substr(0, arrow), newName = line.substr(arrow + 4);
        EXPECT_EQ(newName, "x_" + oldName);
        EXPECT_FALSE(names.contains(oldName)) << line;
        EXPECT_TRUE(names.contains(newName)) << line;
    }
    // The batch was cut short. The expected status is 128 plus the signal number, for example 130
    // for SIGINT (2) or 143 for SIGTERM (15). The summary must still come out, so the process has
    // to handle the signal and count: 500 renames out of 20000 leave "19500 not reached".
    if (renamed < static_cast<size_t>(c.files)) {
        EXPECT_EQ(result.status, 128 + c.signal);
        EXPECT_EQ(result.err, "quillory-rename: " + std::to_string(renamed) + " renamed, 0 not renamed, " +
                                  std::to_string(c.files - renamed) + " not reached: stopped by " + c.name +
                                  "\n");
    } else {
        EXPECT_EQ(result.status, 0); // the batch ended before the signal came
    }
}

// The last argument turns each case's name into the test's suffix, which gives names such as
// Signals/InterruptedBatch.PrintsExactlyTheRenamesMade/SIGINT. GoogleTest accepts just letters,
// digits and underscores there, and no duplicates.
INSTANTIATE_TEST_SUITE_P(Signals, InterruptedBatch,
                         testing::Values(SignalCase{SIGINT, "SIGINT", 100000},
                                         SignalCase{SIGTERM, "SIGTERM", 20000},
                                         SignalCase{SIGHUP, "SIGHUP", 20000}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RenameProcess, FullOutputStopsTheBatchAndKeepsTheRecord)
{
    TempFolder folder;
    folder.AddFiles({"a", "b", "c"});
    // Writes to /dev/full fail with ENOSPC, so the line for the first rename cannot be delivered.
    // The batch has to stop right there, with a already moved and b and c untouched.
    const ProcessResult result =
        RunProcess({folder.Path(), "--mode", "add", "--add", "x_", "--at", "start"}, StdoutTo("/dev/full"));
    EXPECT_EQ(result.status, 4);
    // The vectors are compared in order, and "x_a" sorts after "b" and "c".
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"b", "c", "x_a"}));
    // The rename that standard output could not take is named here instead, so the user still
    // learns that a is now x_a.
    EXPECT_EQ(result.err,
              "quillory-rename: cannot write to standard output: No space left on device; the batch "
              "stops here. Last rename: a -> x_a\n"
              "quillory-rename: 1 renamed, 0 not renamed, 2 not reached: standard output could not "
              "be written\n");
}

// The lines go out in bunches; an output that fills up after many moves stops the batch at the
// next bunch, and the renames of that bunch are told on standard error: every moved file is told
// exactly once, on one stream or the other.
TEST(RenameProcess, OutputThatFillsUpLaterLosesNoRecord)
{
    TempFolder folder;
    folder.MakeFolder("out");
    folder.MakeFolder("files");
    const std::string out = folder / "out";
    // Mounting needs privileges that an ordinary user lacks, so the test is skipped without them.
    // The 16k limit is sure to be hit: a line has 13 characters besides the two names ("renamed_",
    // " -> " and the newline), so 3000 lines need more than 39000 bytes against 16384.
    if (mount("tmpfs", out.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // The files lie outside the small tmpfs, so the lack of space hits the output and not the
    // renames themselves.
    MakeEmptyFiles(folder / "files", 3000);
    const ProcessResult result =
        RunProcess({folder / "files", "--mode", "add", "--add", "renamed_"}, StdoutTo(out + "/lines"));
    // This has to be read before the unmount, because the contents of a tmpfs vanish with it.
    const std::string written = ReadWholeFile(out + "/lines");
    umount(out.c_str());

    EXPECT_EQ(result.status, 4);
    // A line cut short by the full device does not count: it is told again on standard error.
    std::multiset<std::string> told;
    // Keeps the text up to and including the last newline: "a -> b\nc -> " becomes "a -> b\n".
    // With no newline at all, npos + 1 wraps to 0 and nothing is kept.
    for (const std::string& line : Lines(written.substr(0, written.rfind('\n') + 1)))
        told.insert(line);
    const std::vector<std::string> errLines = Lines(result.err);
    // The least there can be is the write error, one rename told again and the summary. The
    // assertion also guards the uses of errLines[0] and errLines.back() below.
    ASSERT_GE(errLines.size(), 3u) << result.err;
    EXPECT_NE(errLines[0].find("cannot write to standard output: No space left on device; the batch stops "
                               "here. Last rename"),
              std::string::npos);
    // Skips the first line, which is the error, and the last, which is the summary; what lies
    // between are renames. With three lines just index 1 is taken.
    for (size_t i = 1; i + 1 < errLines.size(); ++i)
        told.insert(errLines[i]);
    std::multiset<std::string> moved;
    for (const std::string& name : NamesIn(folder / "files")) {
        // Rebuilds the line that the program owes for this file. "renamed_" has 8 characters, so
        // "renamed_7" gives "7 -> renamed_7".
        if (name.starts_with("renamed_"))
            moved.insert(name.substr(8) + " -> " + name);
    }
    // These two bounds show that the device filled up in mid-batch, after some files had moved and
    // before the last one.
    EXPECT_GT(moved.size(), 0u);
    EXPECT_LT(moved.size(), 3000u);
    // Multisets keep duplicates, so a rename told on both streams makes them differ just as a
    // missing one does.
    EXPECT_EQ(told, moved);
    EXPECT_EQ(errLines.back(), "quillory-rename: " + std::to_string(moved.size()) +
                                   " renamed, 0 not renamed, " + std::to_string(3000 - moved.size()) +
                                   " not reached: standard output could not be written");
}

// What an ordinary user meets in folders that refuse moves; the dry run foresees each outcome.
struct PermissionCase
{
    const char* name;
    mode_t folderMode;
    int status;
    // The complete standard error of the real run, compared to the letter.
    std::string err;
};

void PrintTo(const PermissionCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFolder : public testing::TestWithParam<PermissionCase>
{
};

TEST_P(RefusedFolder, EveryRefusalIsToldAndTheDryRunForeseesIt)
{
    const PermissionCase& c = GetParam();
    TempFolder folder;
    // The other user needs the execute bit on the temporary folder to reach anything below it.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    // An empty reason means that the command can be run as the other user here; otherwise the
    // reason becomes the skip message.
    if (const std::string why = WhyNobodyCannotRunOn(folder.Path()); !why.empty())
        GTEST_SKIP() << why;
    folder.MakeFolder("files");
    const std::string files = folder / "files";
    folder.AddFiles({"files/a.txt", "files/b.txt"});
    // The mode is set once the files are in place, and by chmod, which the umask does not alter.
    ASSERT_EQ(chmod(files.c_str(), c.folderMode), 0);

    const std::vector<std::string> arguments = {files, "--mode", "case", "--case", "upper"};
    std::vector<std::string> dryArguments = arguments;
    dryArguments.push_back("--dry-run");
    // The dry run goes first, so that both runs meet the same untouched folder.
    const ProcessResult dry = RunProcess(dryArguments, AsNobody());
    const ProcessResult real = RunProcess(arguments, AsNobody());
    EXPECT_EQ(real.status, c.status);
    EXPECT_EQ(real.out, "");
    EXPECT_EQ(real.err, c.err);
    ExpectForeseen(dry, real);
    // Opens the folder again, so that its entries can be listed here and removed at the end
    // whoever runs the test.
    chmod(files.c_str(), 0755);
    EXPECT_EQ(NamesIn(files), (std::set<std::string>{"a.txt", "b.txt"}));
    // AddFiles gives each file its own relative path as contents, so this shows that a.txt is
    // still the same file and not b.txt under its name.
    EXPECT_EQ(ReadWholeFile(files + "/a.txt"), "files/a.txt");
}

// The two modes are refused for different reasons. In 0555 the user has no write permission on the
// folder. In 01777 anyone may create entries, but the sticky bit lets just the owner of the file
// or of the folder, or a privileged process, rename them. The messages must keep the two apart.
INSTANTIATE_TEST_SUITE_P(
    AsAnOrdinaryUser, RefusedFolder,
    testing::Values(PermissionCase{"ReadOnlyFolder", 0555, 3,
                                   "quillory-rename: a.txt: not renamed: no permission to change the folder\n"
                                   "quillory-rename: b.txt: not renamed: no permission to change the folder\n"
                                   "quillory-rename: 0 renamed, 2 not renamed\n"},
                    // Files of another user in a sticky folder, as in /tmp.
                    PermissionCase{
                        "StickyFolder", 01777, 3,
                        "quillory-rename: a.txt: not renamed: the file or its folder is protected from "
                        "changes\n"
                        "quillory-rename: b.txt: not renamed: the file or its folder is protected from "
                        "changes\n"
                        "quillory-rename: 0 renamed, 2 not renamed\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RenameProcess, FolderThatCannotBeListedIsAnError)
{
    TempFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    if (const std::string why = WhyNobodyCannotRunOn(folder.Path()); !why.empty())
        GTEST_SKIP() << why;
    folder.MakeFolder("files");
    folder.AddFiles({"files/a.txt"});
    // For a user who is neither owner nor in the group the last digit counts: 1 allows entering
    // the folder but not listing it. So the failure comes from reading the names, not from
    // reaching the folder.
    ASSERT_EQ(chmod((folder / "files").c_str(), 0311), 0);
    const ProcessResult result =
        RunProcess({folder / "files", "--mode", "case", "--case", "upper"}, AsNobody());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "quillory-rename: " + (folder / "files") + ": the folder cannot be read: Permission denied\n");
    chmod((folder / "files").c_str(), 0755);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"files"}));
}

// A folder that another user may not enter is told in the system's words, whether it is the folder
// to rename or the folder of a chosen file.
TEST(RenameProcess, FolderThatCannotBeEnteredIsPermissionDenied)
{
    TempFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    folder.MakeFolder("shut");
    folder.AddFiles({"shut/a.txt"});
    ASSERT_EQ(chmod((folder / "shut").c_str(), 0700), 0);
    struct Case
    {
        std::vector<std::string> paths;
        int status;
        std::string err;
    };
    // A single path that cannot be reached ends with status 2 and no summary, while two chosen
    // files give status 3, one line each and a summary. The file shut/b.txt does not exist, yet it
    // is reported like a.txt: the closed folder stops the lookup before existence can be known.
    const Case cases[] = {
        {{folder / "shut"}, 2, "quillory-rename: " + (folder / "shut") + ": Permission denied\n"},
        {{folder / "shut/a.txt"}, 2, "quillory-rename: " + (folder / "shut/a.txt") + ": Permission denied\n"},
        {{folder / "shut/a.txt", folder / "shut/b.txt"},
         3,
         "quillory-rename: " + (folder / "shut/a.txt") + ": Permission denied\nquillory-rename: " +
             (folder / "shut/b.txt") + ": Permission denied\nquillory-rename: 0 renamed, 2 not renamed\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--mode", "case", "--case", "upper"};
        arguments.insert(arguments.end(), c.paths.begin(), c.paths.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProcessResult result = RunProcess(arguments, AsNobody());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    chmod((folder / "shut").c_str(), 0755);
    EXPECT_EQ(NamesIn(folder / "shut"), (std::set<std::string>{"a.txt"}));
}

// A sub-folder that a recursive run cannot enter is told, and the others are renamed.
TEST(RenameProcess, RecursiveRunPassesOverAFolderItCannotEnter)
{
    TempFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    folder.MakeFolder("top/open");
    folder.MakeFolder("top/shut");
    folder.AddFiles({"top/a.txt", "top/open/b.txt", "top/shut/c.txt"});
    // Renaming needs write permission on the folder that holds the entry, so both folders are
    // opened to everyone; top/shut below stays closed to others.
    for (const char* writable : {"top", "top/open"})
        ASSERT_EQ(chmod((folder / writable).c_str(), 0777), 0);
    ASSERT_EQ(chmod((folder / "top/shut").c_str(), 0700), 0);
    const ProcessResult result =
        RunProcess({"-R", "--mode", "case", "--case", "upper", folder / "top"}, AsNobody());
    // Both reachable files were renamed, but the unread folder alone is enough for status 3. Names
    // are told relative to top, and the folder "open" keeps its own name.
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "a.txt -> A.txt\nopen/b.txt -> open/B.txt\n");
    EXPECT_EQ(result.err, "quillory-rename: shut/: Permission denied\n"
                          "quillory-rename: 2 renamed, 0 not renamed, 1 folder not read\n");
    chmod((folder / "top/shut").c_str(), 0755);
    EXPECT_EQ(NamesIn(folder / "top/shut"), (std::set<std::string>{"c.txt"}));
}

// An immutable file, or an immutable folder (where even root cannot move its entries), is told
// with the same reason by the dry run and the run.
TEST(RenameProcess, ImmutableFileOrFolderIsToldAndForeseen)
{
    const std::string protectedLine = "not renamed: the file or its folder is protected from changes\n";
    struct Case
    {
        const char* name;
        std::string immutable; // below the temporary folder
        std::string out, err;
        std::vector<std::string> after;
    };
    // An immutable file holds back just itself, so b.txt still moves. An immutable folder holds
    // back both entries, though the files in it carry no flag.
    const Case cases[] = {
        {"file",
         "files/a.txt",
         "b.txt -> B.txt\n",
         "quillory-rename: a.txt: " + protectedLine + "quillory-rename: 1 renamed, 1 not renamed\n",
         {"B.txt", "a.txt"}},
        {"folder",
         "files",
         "",
         "quillory-rename: a.txt: " + protectedLine + "quillory-rename: b.txt: " + protectedLine +
             "quillory-rename: 0 renamed, 2 not renamed\n",
         {"a.txt", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.MakeFolder("files");
        folder.AddFiles({"files/a.txt", "files/b.txt"});
        // The flag comes after the files, since an immutable folder takes no new entries. The skip
        // leaves the whole test, not just this case.
        if (!SetImmutable(folder / c.immutable, true))
            GTEST_SKIP() << "this file system has no immutable flag";
        const std::string files = folder / "files";
        const ProcessResult dry = RunProcess({files, "--mode", "case", "--case", "upper", "--dry-run"});
        const ProcessResult real = RunProcess({files, "--mode", "case", "--case", "upper"});
        // Cleared before the checks, because what is immutable cannot be deleted with the
        // temporary folder. Nothing between setting and clearing may return early, so an ASSERT
        // does not belong there.
        SetImmutable(folder / c.immutable, false);
        EXPECT_EQ(real.status, 3);
        EXPECT_EQ(real.out, c.out);
        EXPECT_EQ(real.err, c.err);
        ExpectForeseen(dry, real);
        EXPECT_EQ(NamesIn(files), std::set<std::string>(c.after.begin(), c.after.end()));
    }
}

TEST(RenameProcess, ReadOnlyMountIsToldAndForeseen)
{
    TempFolder folder;
    folder.MakeFolder("mount");
    const std::string mountPoint = folder / "mount";
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // The file has to be created while the mount is still writable; the remount below then makes
    // it read-only.
    folder.AddFiles({"mount/a.txt"});
    ASSERT_EQ(mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const ProcessResult dry = RunProcess({mountPoint, "--mode", "case", "--case", "upper", "--dry-run"});
    const ProcessResult real = RunProcess({mountPoint, "--mode", "case", "--case", "upper"});
    // Listed before the unmount, which would uncover the empty folder underneath.
    EXPECT_EQ(NamesIn(mountPoint), (std::set<std::string>{"a.txt"}));
    umount(mountPoint.c_str());
    EXPECT_EQ(real.status, 3);
    EXPECT_EQ(real.err, "quillory-rename: a.txt: not renamed: the file system is read-only\n"
                        "quillory-rename: 0 renamed, 1 not renamed\n");
    ExpectForeseen(dry, real);
}

// The stored punctuation set on the command line: never a guess, never a hang.
TEST(RenameProcess, StoredPunctuationSetIsReadSafely)
{
    struct Case
    {
        const char* name;
        // Puts the case's store at the given path, or leaves it absent.
        std::function<void(const std::string& store)> make;
        int status;
        std::string errStart;
    };
    const std::string noChoice = "quillory-rename: no punctuation set is chosen yet";
    // Returns a maker that writes the contents later, when the loop calls it. The inner lambda
    // copies the text, because the parameter refers to a temporary string that is gone by then.
    const auto write = [](const std::string& contents) {
        return [contents](const std::string& store) { std::ofstream(store) << contents; };
    };
    // The fifo and the device are the cases that could hang: opening a fifo for reading normally
    // blocks until a writer comes, and /dev/zero never reaches an end. A stored "?" counts as no
    // choice, not as a set made of a question mark.
    const Case cases[] = {
        {"no store", [](const std::string&) {}, 2, noChoice},
        {"no value",
         write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n"), 2,
         noChoice},
        {"marker",
         write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n@=\"?\"\n"),
         2, noChoice},
        {"fifo", [](const std::string& store) { mkfifo(store.c_str(), 0644); }, 2,
         "quillory-rename: the stored punctuation set cannot be read: "},
        {"device", [](const std::string& store) { std::filesystem::create_symlink("/dev/zero", store); }, 2,
         "quillory-rename: the stored punctuation set cannot be read: "},
        {"chosen",
         write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n@=\",\"\n"),
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.MakeFolder("config/quillory");
        folder.MakeFolder("files");
        // The name holds both a comma and a question mark, so it shows which set was applied: with
        // "," stored the result is "ab?.txt", and a "?" wrongly taken as the set would give
        // "a,b.txt".
        folder.AddFiles({"files/a,b?.txt"});
        const std::string store = folder / "config/quillory/user.reg";
        c.make(store);
        // XDG_CONFIG_HOME points into the temporary folder, so the outcome does not depend on the
        // settings of whoever runs the test.
        const ProcessResult result =
            RunProcess({folder / "files", "--mode", "remove", "--remove", "punctuation"},
                       WithEnvironment("XDG_CONFIG_HOME=" + (folder / "config")));
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(result.err.starts_with(c.errStart)) << result.err;
        if (c.status == 2) {
            EXPECT_NE(result.err.find('\n'), std::string::npos);
            EXPECT_EQ(NamesIn(folder / "files"), (std::set<std::string>{"a,b?.txt"}));
        } else {
            EXPECT_EQ(result.out, "a,b?.txt -> ab?.txt\n");
        }
        // The names are C strings, so they are wrapped to compare their text rather than their
        // addresses.
        if (std::string(c.name) == "fifo" || std::string(c.name) == "device") {
            EXPECT_NE(result.err.find(store), std::string::npos) << "the message names the store";
        }
    }
}

// The walk works by names relative to the folder it entered, so a folder renamed away under it
// does not stop it, and nothing read after the walk can turn a finished batch into a failure.
TEST(RenameProcess, FolderRenamedAwayDuringTheBatch)
{
    TempFolder folder;
    folder.MakeFolder("files");
    MakeEmptyFiles(folder / "files", 20000);
    const std::string outPath = folder / "out.txt";
    CommandProcess process({folder / "files", "--mode", "add", "--add", "x_", "--at", "start"},
                           StdoutTo(outPath));
    // Output proves that the process has already entered the folder. Renamed any earlier, the path
    // on its command line might no longer exist when it is opened.
    WaitForOutput(outPath);
    ASSERT_EQ(rename((folder / "files").c_str(), (folder / "moved").c_str()), 0);
    const ProcessResult result = process.Wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Lines(ReadWholeFile(outPath)).size(), 20000u);
    const std::set<std::string> names = NamesIn(folder / "moved");
    EXPECT_EQ(names.size(), 20000u);
    EXPECT_TRUE(
        std::all_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("x_"); }));
}

// Two steps as a real process: the dry run foresees exactly the renames that the run then makes,
// a name that both files come to included.
TEST(RenameProcess, TwoStepsAndTheirDryRunAgree)
{
    TempFolder folder;
    folder.AddFiles({"A b.txt", "a B.txt", "c.txt"});
    const std::vector<std::string> steps = {folder.Path(), "--mode", "case",      "--case",
                                            "lower",       "--then", "--mode",    "replace",
                                            "--search",    " ",      "--replace", "-"};
    std::vector<std::string> dryRun = steps;
    dryRun.push_back("--dry-run");
    const ProcessResult planned = RunProcess(dryRun);
    ASSERT_EQ(planned.status, 0) << planned.err;
    const ProcessResult ran = RunProcess(steps);
    ASSERT_EQ(ran.status, 0) << ran.err;

    // "OLD -> NEW: will ..." of the dry run, without its words, is the run's "OLD -> NEW".
    std::string foreseen;
    std::istringstream lines(planned.out);
    for (std::string line; std::getline(lines, line);) {
        // A line counts if " -> " stands before ": will". "A b.txt -> a-b.txt: will be renamed" is
        // cut to "A b.txt -> a-b.txt". A line without an arrow drops out, since npos is not less
        // than the colon's position.
        if (const std::size_t colon = line.find(": will");
            colon != std::string::npos && line.find(" -> ") < colon)
            foreseen += line.substr(0, colon) + '\n';
    }
    EXPECT_EQ(foreseen, ran.out);
    // Both names become "a-b.txt" after lowering the case and replacing the space, so the second
    // gets a number. The space in " (1)" stays, which shows that the number is added after the
    // steps. c.txt does not change and has no line.
    EXPECT_EQ(ran.out, "A b.txt -> a-b.txt\na B.txt -> a-b (1).txt\n");
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"a-b (1).txt", "a-b.txt", "c.txt"}));
}

// The date a photo was taken comes from the file itself, read by the real run and by its dry run
// alike; a file without one keeps its name and is told why, and the exit status says so.
TEST(RenameProcess, DateTakenNamesThePhotosThatHaveOne)
{
    TempFolder folder;
    // The explicit length of 20 keeps the closing NUL, which belongs to an Exif date: 19
    // characters and the terminator. Built from the literal alone, the string would end before it.
    folder.AddFile("IMG_1.jpg", quillory::test::JpegWithExif(
                                    {.dateTimeOriginal = std::string("2023:07:14 09:30:00\0", 20)}));
    // This photo has a dateTime but no dateTimeOriginal, and the former must not pass for the date
    // taken.
    folder.AddFile("IMG_2.jpg",
                   quillory::test::JpegWithExif({.dateTime = std::string("2023:07:15 10:00:00\0", 20)}));
    // Text that looks like an Exif date, in a file that is no photo, must not count either.
    folder.AddFile("notes.txt", "2023:07:14 09:30:00");
    // The format leaves out the seconds, so 2023:07:14 09:30:00 becomes "2023-07-14_0930", put
    // before the old name with a space between.
    const std::vector<std::string> steps = {folder.Path(), "--mode",        "date", "--source", "taken",
                                            "--format",    "%Y-%m-%d_%H%M", "--at", "start"};
    std::vector<std::string> dryRun = steps;
    dryRun.push_back("--dry-run");
    const ProcessResult planned = RunProcess(dryRun);
    // The dry run must already return 3, because two of the three files have no date to use.
    EXPECT_EQ(planned.status, 3) << planned.err;
    EXPECT_NE(planned.out.find("IMG_1.jpg -> 2023-07-14_0930 IMG_1.jpg: will be renamed"), std::string::npos)
        << planned.out;
    const ProcessResult ran = RunProcess(steps);
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.out, "IMG_1.jpg -> 2023-07-14_0930 IMG_1.jpg\n");
    EXPECT_NE(ran.err.find("IMG_2.jpg: not renamed: no date taken in this file"), std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find("notes.txt: not renamed: no date taken in this file"), std::string::npos)
        << ran.err;
    EXPECT_EQ(NamesIn(folder.Path()),
              (std::set<std::string>{"2023-07-14_0930 IMG_1.jpg", "IMG_2.jpg", "notes.txt"}));
}
