/*
 * Runs the rename command inside the test process on real temporary folders and checks the exit
 * status, the two output texts and the names left on disk. Most tests go through one helper that
 * turns a call into a status and two strings; those that need a failing callback or a terminal
 * call the command directly. The expected statuses form a small contract: 0 when no file was held
 * back, 1 when the batch stopped at a file, 2 when the call itself was refused, 3 when some files
 * kept their names against the rule. The working directory is shared by the whole process, so
 * several tests move back to the root when they are done. The name printer is tested here as well,
 * since the expected output lines rest on its escapes.
 */
#include "../files/temp_folder.h"
#include "cli/command_line.h"
#include "cli/rename_command.h"
#include "rules/printable_name.h"
#include "rules/recipe_file.h"

#include "quillory_version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillory;

namespace {

// The rule kinds in the table's order, as a recipe's messages list them.
std::string KindsInTableOrder()
{
    // Built from the rule table and not written out, so that a kind added to the table does not
    // break the message expected of an unknown kind.
    std::string list;
    // The separator goes before each name but the first, which the still empty list gives away, so
    // no trailing comma has to be cut off.
    for (const RuleKindInfo* kind : RuleKinds())
        list += (list.empty() ? "" : ", ") + std::string(kind->name);
    return list;
}

// What one call leaves behind, copied out of the streams so that it outlives them and can be
// compared field by field.
struct CommandResult
{
    int status;
    std::string out, err;
};

// Stands in for the program's main function. `stored` plays the saved punctuation set: left out,
// it is an empty optional, meaning that no set was ever chosen, while "" is a chosen set without
// characters. The two give different results, so a test has to pick the right one.
CommandResult RunCommand(std::vector<std::string> arguments, const std::optional<std::string>& stored = {})
{
    std::ostringstream out, err;
    // The callback captures `stored` by reference, which holds because it is used within this
    // call, while the parameter is alive.
    const int status = RunRenameCommand(arguments, out, err, [&] { return stored; });
    return {status, out.str(), err.str()};
}

// One row of the table below. `out` and `err` are compared whole, line ends included, so a change
// of wording in a message has to be made here too.
struct CommandCase
{
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> arguments; // after the folder
    int status;
    std::string out, err;
    // Compared element by element with what the folder lists after the run, so the order counts:
    // plain byte order, where "a (1).txt" comes before "a.txt" because a space is below a dot, and
    // capitals come before small letters. The order of the lines in `out` is another one, which
    // puts notes.txt before Report.TXT.
    std::vector<std::string> after;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a comparison of two reads means something only when the file is known to
// exist.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// GoogleTest finds this function through the type's namespace and uses it to show the parameter in
// its messages, which would otherwise hold a dump of the whole row.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

// Has no state of its own: it ties the row type to the parameterized test, and each row gets a
// fresh instance.
class RenameCommandTest : public testing::TestWithParam<CommandCase>
{
};

// The folder's path is known only at run time, so the rows leave it out and it is put in front of
// their arguments here. Options after the folder are thereby exercised by each row.
TEST_P(RenameCommandTest, RunsOnAFolder)
{
    const CommandCase& c = GetParam();
    TempFolder folder;
    folder.AddFiles(c.files);
    std::vector<std::string> arguments = {folder.Path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

    const CommandResult result = RunCommand(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    // Checked apart from the output, since a run could print the right lines and still move the
    // wrong file, and a dry run has to leave the names as they were.
    EXPECT_EQ(folder.Names(), c.after);
    // The working directory belongs to the process and would carry over to the next test, so it is
    // set to a folder that outlasts the temporary one.
    ASSERT_EQ(chdir("/"), 0);
}

// Files are handled one after another against the names present at that moment. In the first row
// a1.txt wants a2.txt, which still stands, and becomes "a2 (1).txt"; a2.txt then moves freely to
// a3.txt. Without numbering a1.txt stays and the status is 3. A stop gives status 1 and keeps the
// moves already made. In the row on the limit, 252 added characters and the 5 of "a.txt" make 257,
// over the usual 255 bytes of a name. Row names become test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameCommandTest,
    testing::Values(
        CommandCase{"ShiftNumbersWhileOldNameStands",
                    {"a1.txt", "a2.txt"},
                    {"--mode", "shift"},
                    0,
                    "a1.txt -> a2 (1).txt\na2.txt -> a3.txt\n",
                    "",
                    {"a2 (1).txt", "a3.txt"}},
        CommandCase{"ShiftWithoutNumbering",
                    {"a1.txt", "a2.txt"},
                    {"--mode", "shift", "--no-numbering"},
                    3,
                    "a2.txt -> a3.txt\n",
                    "quillory-rename: a1.txt: not renamed: the name “a2.txt” is already taken\n"
                    "quillory-rename: 1 renamed, 1 not renamed\n",
                    {"a1.txt", "a3.txt"}},
        CommandCase{
            "CaseChange", {"file.txt"}, {"--mode", "case"}, 0, "file.txt -> File.txt\n", "", {"File.txt"}},
        CommandCase{"LeadingDigitsCollide",
                    {"1a.txt", "2a.txt"},
                    {"--mode", "remove", "--remove", "digits"},
                    0,
                    "1a.txt -> a.txt\n2a.txt -> a (1).txt\n",
                    "",
                    {"a (1).txt", "a.txt"}},
        CommandCase{
            "ForbiddenNameStops",
            {"a-1", "b=2", "c-3"},
            {"--mode", "replace", "--search", "=", "--replace", ":"},
            1,
            "",
            "quillory-rename: b=2: the new name b:2 holds a character that names may not hold (\\ / "
            ": * ? \" < > "
            "|): the batch stops here\n"
            "quillory-rename: 0 renamed, 0 not renamed, 1 stopped the renaming (forbidden characters), 1 "
            "not reached\n",
            {"a-1", "b=2", "c-3"}},
        CommandCase{"HugeNumberIsTheConversionError",
                    {"a1", "b99999999999", "c1"},
                    {"--mode", "shift"},
                    1,
                    "a1 -> a2\n",
                    "quillory-rename: '99999999999' is not a valid integer value.\n"
                    "quillory-rename: 1 renamed, 0 not renamed, 1 stopped the renaming (not a number), 1 not "
                    "reached\n",
                    {"a2", "b99999999999", "c1"}},
        // The file that stops the batch is counted as the dry run counts it, also when it is the last.
        CommandCase{
            "ForbiddenNameOfTheLastFile",
            {"a-1", "b=2"},
            {"--mode", "replace", "--search", "=", "--replace", ":"},
            1,
            "",
            "quillory-rename: b=2: the new name b:2 holds a character that names may not hold (\\ / "
            ": * ? \" < > |): the batch stops here\n"
            "quillory-rename: 0 renamed, 0 not renamed, 1 stopped the renaming (forbidden characters)\n",
            {"a-1", "b=2"}},
        CommandCase{"HugeNumberInTheLastFile",
                    {"a1", "b99999999999"},
                    {"--mode", "shift"},
                    1,
                    "a1 -> a2\n",
                    "quillory-rename: '99999999999' is not a valid integer value.\n"
                    "quillory-rename: 1 renamed, 0 not renamed, 1 stopped the renaming (not a number)\n",
                    {"a2", "b99999999999"}},
        CommandCase{"NameThatWouldHideTheFile",
                    {"123.txt", "4b.txt"},
                    {"--mode", "remove", "--remove", "digits"},
                    3,
                    "4b.txt -> b.txt\n",
                    "quillory-rename: 123.txt: not renamed: the file would be hidden: the name “.txt” begins "
                    "with a dot\n"
                    "quillory-rename: 1 renamed, 1 not renamed\n",
                    {"123.txt", "b.txt"}},
        CommandCase{"NameOverTheLimit",
                    {"a.txt", "b.txt"},
                    {"--mode", "add", "--add", std::string(252, 'x'), "--at", "end"},
                    3,
                    "",
                    "quillory-rename: a.txt: not renamed: the name is too long for this file system\n"
                    "quillory-rename: b.txt: not renamed: the name is too long for this file system\n"
                    "quillory-rename: 0 renamed, 2 not renamed\n",
                    {"a.txt", "b.txt"}},
        CommandCase{"PositionAfterCharacter",
                    {"abcdef"},
                    {"--mode", "add", "--add", "-", "--at", "3"},
                    0,
                    "abcdef -> abc-def\n",
                    "",
                    {"abc-def"}},
        CommandCase{"ThresholdAndDirection",
                    {"a4", "b5"},
                    {"--mode", "shift", "--shift", "down", "--from", "5"},
                    0,
                    "b5 -> b4\n",
                    "",
                    {"a4", "b4"}},
        CommandCase{"IgnoreCaseReplacement",
                    {"Photo photo.jpg"},
                    {"--mode", "replace", "--search", "photo", "--replace", "img", "--ignore-case"},
                    0,
                    "Photo photo.jpg -> img img.jpg\n",
                    "",
                    {"img img.jpg"}},
        CommandCase{"ChangeExtension",
                    {"a.txt"},
                    {"--mode", "case", "--case", "upper", "--change-extension"},
                    0,
                    "a.txt -> A.TXT\n",
                    "",
                    {"A.TXT"}},
        CommandCase{"ExtensionFilter",
                    {"Report.TXT", "notes.txt", "txt.doc"},
                    {"--mode", "case", "--case", "upper", "--ext", "txt"},
                    0,
                    "notes.txt -> NOTES.txt\nReport.TXT -> REPORT.TXT\n",
                    "",
                    {"NOTES.txt", "REPORT.TXT", "txt.doc"}},
        CommandCase{"PunctuationGiven",
                    {"a,b.c-d.txt"},
                    {"--mode", "remove", "--remove", "punctuation", "--punctuation", ",.-"},
                    0,
                    "a,b.c-d.txt -> abcd.txt\n",
                    "",
                    {"abcd.txt"}},
        // The dry run words every file's outcome as the window's preview does, and moves nothing.
        CommandCase{"DryRunTellsEveryFile",
                    {"1a.txt", "2a.txt", "3b.txt", "a.txt", "c.txt"},
                    {"--mode", "remove", "--remove", "digits", "--no-numbering", "--dry-run"},
                    3,
                    "1a.txt: will stay: the name “a.txt” is already taken\n"
                    "2a.txt: will stay: the name “a.txt” is already taken\n"
                    "3b.txt -> b.txt: will be renamed\n"
                    "a.txt: will not change\n"
                    "c.txt: will not change\n"
                    "5 files: 1 will be renamed, 2 will not change, 2 will stay (name taken).\n",
                    "",
                    {"1a.txt", "2a.txt", "3b.txt", "a.txt", "c.txt"}},
        CommandCase{"DryRunNumbersTakenNames",
                    {"1a.txt", "2a.txt", "a.txt"},
                    {"--mode", "remove", "--remove", "digits", "--dry-run"},
                    0,
                    "1a.txt -> a (1).txt: will get the number (1)\n"
                    "2a.txt -> a (2).txt: will get the number (2)\n"
                    "a.txt: will not change\n"
                    "3 files: 2 will get a number, 1 will not change.\n",
                    "",
                    {"1a.txt", "2a.txt", "a.txt"}},
        CommandCase{"DryRunStopsAtAForbiddenName",
                    {"a.txt", "b.txt"},
                    {"--mode", "add", "--add", "x|", "--dry-run"},
                    1,
                    "a.txt -> x|a.txt: forbidden characters (\\ / : * ? \" < > |): the renaming stops here\n"
                    "b.txt: will not be reached\n"
                    "2 files: 1 stops the renaming (forbidden characters), 1 will not be reached.\n",
                    "",
                    {"a.txt", "b.txt"}},
        CommandCase{"DryRunStopsAtATextThatIsNotANumber",
                    {"1.txt", "99999999999.txt", "z.txt"},
                    {"--mode", "shift", "--shift", "up", "--dry-run"},
                    1,
                    "1.txt -> 2.txt: will be renamed\n"
                    "99999999999.txt: '99999999999' is not a number: the renaming stops here\n"
                    "z.txt: will not be reached\n"
                    "3 files: 1 will be renamed, 1 stops the renaming (not a number), 1 will not be "
                    "reached.\n",
                    "",
                    {"1.txt", "99999999999.txt", "z.txt"}},
        CommandCase{"DryRunOfAnEmptyList",
                    {"a.doc"},
                    {"--mode", "case", "--case", "upper", "--ext", "txt", "--dry-run"},
                    0,
                    "No files in the list.\n",
                    "",
                    {"a.doc"}},
        CommandCase{"AwkwardNamesPrintedOnOneLine",
                    {"a\nb", "c\xff"},
                    {"--mode", "case", "--case", "upper"},
                    0,
                    "a\\x0Ab -> A\\x0AB\nc\\xFF -> C\\xFF\n",
                    "",
                    {"A\nB", "C\xff"}},
        // Names that look alike on the screen print apart, and a line has one "->".
        CommandCase{"UnseenCharactersAndArrowsPrintApart",
                    {"report\xE2\x80\x8B.txt", "re\xC2\xADport.txt", "a -> b"},
                    {"--mode", "case", "--case", "upper"},
                    0,
                    "a -\\x3E b -> A -\\x3E B\n"
                    "report\\u200B.txt -> REPORT\\u200B.txt\n"
                    "re\\u00ADport.txt -> RE\\u00ADPORT.txt\n",
                    "",
                    {"A -> B", "REPORT\xE2\x80\x8B.txt", "RE\xC2\xADPORT.txt"}}),
    [](const testing::TestParamInfo<CommandCase>& param) { return std::string(param.param.name); });

// Each row must be refused before a file is touched. Many of them name the real /tmp, so a row
// added here that turned out to be a valid call would rename whatever lies in that folder.
TEST(RenameCommand, UsageAndFolderErrors)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        // Only the start of the message is compared, since some messages go on with a list of
        // choices or a hint. A row that wants the full text can still give it, as the one for the
        // unknown option does.
        std::string errStart;
    };
    // The number rows sit on the edges of a 32-bit int: 2147483648 is one more than the largest
    // value, and 0 is one less than the first position --at takes. In the row with "-1" the text
    // after --at is read as its value although it begins with a dash, so the complaint is about
    // the value and not about an unknown option.
    const Case cases[] = {
        {{}, 2, "quillory-rename: no folder or file given"},
        {{"/tmp"}, 2, "quillory-rename: no --mode given"},
        {{"/tmp", "--mode", "rename"}, 2, "quillory-rename: --mode takes one of: add, case, "},
        {{"/tmp", "--mode"}, 2, "quillory-rename: --mode needs a value"},
        {{"/tmp", "--bogus"},
         2,
         "quillory-rename: unknown option '--bogus'\nTry 'quillory-rename --help'.\n"},
        {{"/no/such/folder", "--mode", "case"},
         2,
         "quillory-rename: /no/such/folder: No such file or directory\n"},
        {{"/tmp", "--mode", "add", "--add", "x", "--at", "0"},
         2,
         "quillory-rename: --at takes start, end or a whole number from 1 to 2147483647 (not '0')"},
        {{"/tmp", "--mode", "add", "--add", "x", "--at", "-1"}, 2, "quillory-rename: --at takes start, end"},
        {{"/tmp", "--mode", "add", "--add", "x", "--at", ""}, 2, "quillory-rename: --at takes start, end"},
        {{"/tmp", "--mode", "add", "--add", "x", "--at", "x"}, 2, "quillory-rename: --at takes start, end"},
        {{"/tmp", "--mode", "add", "--add", "x", "--at", "2147483648"},
         2,
         "quillory-rename: --at takes start, end"},
        {{"/tmp", "--mode", "add", "--add", "x", "--at", "$3"}, 2, "quillory-rename: --at takes start, end"},
        {{"/tmp", "--mode", "replace", "--search", "", "--replace", "x"},
         2,
         "quillory-rename: --search needs a text that is not empty"},
        {{"/tmp", "--mode", "replace", "--replace", "x"},
         2,
         "quillory-rename: --mode replace needs --search TEXT"},
        {{"/tmp", "--mode", "add"}, 2, "quillory-rename: --mode add needs --add TEXT"},
        {{"/tmp", "--mode", "add", "--add", ""}, 2, "quillory-rename: --add needs a text that is not empty"},
        {{"/tmp", "--mode", "shift", "--from", "x"},
         2,
         "quillory-rename: --from takes a whole number from -2147483648 to 2147483647 (not 'x')"},
        {{"/tmp", "--mode", "shift", "--from", "2147483648"},
         2,
         "quillory-rename: --from takes a whole number"},
        {{"/tmp", "--mode", "shift", "--from", ""}, 2, "quillory-rename: --from takes a whole number"},
        {{"/tmp", "--mode", "case", "--undo-log", "/tmp/no-such-log", "--dry-run"},
         2,
         "quillory-rename: --undo-log records the moves of a real run: it does not go with --dry-run"},
        {{"/tmp", "--mode", "case", "--undo-log", ""}, 2, "quillory-rename: --undo-log needs a file name"},
        {{"/tmp", "--mode", "case", "--undo-log"}, 2, "quillory-rename: --undo-log needs a value"},
        {{"--undo", ""}, 2, "quillory-rename: --undo needs a file name"},
        {{"--undo", "/tmp/no-such-log", "/tmp"},
         2,
         "quillory-rename: --undo takes its log alone, without a folder or other options (not '/tmp')"},
        {{"--mode", "case", "--undo", "/tmp/no-such-log"},
         2,
         "quillory-rename: --undo takes its log alone, without a folder or other options (not '--mode')"},
        {{"--undo", "/tmp/no-such-log", "--undo-log", "/tmp/no-such-log-2"},
         2,
         "quillory-rename: --undo takes its log alone, without a folder or other options (not '--undo-log')"},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the printed argument list is what tells them apart in a
        // failure.
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CommandResult result = RunCommand(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.err.starts_with(c.errStart)) << result.err;
        // Errors belong on the error stream alone; a script that reads standard output must get
        // nothing from a refused call.
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(RunCommand({"--help"}).status, 0);
    EXPECT_TRUE(
        RunCommand({"--help"}).out.starts_with("Usage: quillory-rename [OPTION]... --mode MODE FOLDER\n"));
    // The version macro is joined to its neighbours by the compiler, so it has to be a string
    // literal.
    EXPECT_EQ(RunCommand({"--version"}).out, "quillory-rename " QUILLORY_VERSION "\n");
    // The window's title shows the first two of the four numbers.
    EXPECT_TRUE(std::string(QUILLORY_VERSION).starts_with(QUILLORY_VERSION_MAJOR_MINOR "."));
    // Four numbers have three dots between them. The range over the literal takes in its closing
    // null character, which does not disturb a count of dots.
    EXPECT_EQ(std::count(std::begin(QUILLORY_VERSION), std::end(QUILLORY_VERSION), '.'), 3);
}

// With no --punctuation on the line, the set comes from the callback: ",!" takes both marks out of
// "a,b!c" and leaves "abc". The dot before the extension is not in the set and the extension is
// not part of the text that the rule changes.
TEST(RenameCommand, StoredPunctuationIsTheDefault)
{
    TempFolder folder;
    folder.AddFiles({"a,b!c.txt"});
    const CommandResult result =
        RunCommand({folder.Path(), "--mode", "remove", "--remove", "punctuation"}, ",!");
    EXPECT_EQ(result.out, "a,b!c.txt -> abc.txt\n");
    ASSERT_EQ(chdir("/"), 0);
}

TEST(RenameCommand, PunctuationWithoutAChoiceIsAUsageError)
{
    TempFolder folder;
    folder.AddFiles({"what?.txt"});
    // No second argument here, so the callback returns an empty optional. That is a usage error
    // and not a run that removes nothing, as the reader would otherwise take an unset choice for a
    // finished job.
    const CommandResult result = RunCommand({folder.Path(), "--mode", "remove", "--remove", "punctuation"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "quillory-rename: no punctuation set is chosen yet: choose one in the window, or pass "
              "--punctuation CHARS\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"what?.txt"}));
    // A stored choice of nothing is a choice: it removes nothing and is no error.
    EXPECT_EQ(RunCommand({folder.Path(), "--mode", "remove", "--remove", "punctuation"}, "").status, 0);
    ASSERT_EQ(chdir("/"), 0);
}

TEST(RenameCommand, UnreadableStoredSetIsReportedOnlyWhenNeeded)
{
    TempFolder folder;
    folder.AddFiles({"a,b.txt"});
    // The return type has to be written out: the body only throws, so the compiler would deduce
    // void and the lambda would not fit the callback the command expects.
    const auto broken = []() -> std::optional<std::string> {
        throw std::runtime_error("line 2: no closing bracket");
    };
    std::ostringstream out, err;
    EXPECT_EQ(
        RunRenameCommand({folder.Path(), "--mode", "remove", "--remove", "punctuation"}, out, err, broken),
        2);
    // The exception must not leave the command: it becomes status 2, and its text is put after a
    // prefix that says what could not be read.
    EXPECT_EQ(err.str(),
              "quillory-rename: the stored punctuation set cannot be read: line 2: no closing bracket\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a,b.txt"}));

    // The same throwing callback with a rule that has no use for the set: a damaged setting must
    // not block unrelated work. Fresh streams keep the first call's message out of this result,
    // and the file still has its old name because the first call renamed nothing.
    std::ostringstream out2, err2;
    EXPECT_EQ(RunRenameCommand({folder.Path(), "--mode", "case", "--case", "upper"}, out2, err2, broken), 0);
    EXPECT_EQ(out2.str(), "a,b.txt -> A,B.txt\n");
}

TEST(RenameCommand, FolderNamedLikeAnOptionAfterDoubleDash)
{
    // "--" ends the options, so the "-x" after it is taken as a folder. The name has to begin with
    // the dash for this to be tested, hence the relative path and the change of directory; an
    // absolute path would begin with a slash.
    TempFolder folder;
    folder.MakeFolder("-x");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the command runs. The folder has to be made first, since opening a file does not
    // create its parents.
    std::ofstream(folder / "-x/a") << "a";
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    const CommandResult result = RunCommand({"--mode", "case", "--case", "upper", "--", "-x"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "a -> A\n");
    ASSERT_EQ(chdir("/"), 0);
}

TEST(RenameCommand, PrintableNameEscapesOnlyWhatCouldMisleadTheReader)
{
    // Each pair is the raw name and its printed form. Some literals are cut in two because a \x
    // escape swallows every hex digit after it: without the cut, the "e" of "exe" would join \xAE.
    // As a worked value, F3 A0 80 81 carries the bits 3, 0x20, 0 and 1, which give 0xC0000 +
    // 0x20000 + 1 = U+E0001 and print as \U000E0001.
    const std::pair<std::string, std::string> cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"", ""},
        {"\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xF0\x9F\x98\x80.txt", // отчёт 😀
         "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xF0\x9F\x98\x80.txt"},
        {"back\\slash", "back\\\\slash"},
        {"tab\there\x7F", "tab\\x09here\\x7F"},
        {"\xD0\xBE\xFF\xD0", "\xD0\xBE\\xFF\\xD0"}, // a byte that starts nothing, a cut sequence
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},        // an encoded surrogate
        {"\xC0\xAF", "\\xC0\\xAF"},                 // an over-long "/"
        {"\xD0\xBE\\\n", "\xD0\xBE\\\\\\x0A"},
        {"c1\xC2\x85\xC2\x9B", "c1\\u0085\\u009B"}, // NEXT LINE, CSI
        {"txt.\xE2\x80\xAE"
         "exe",
         "txt.\\u202Eexe"}, // RIGHT-TO-LEFT OVERRIDE
        {"\xE2\x81\xA6"
         "a\xE2\x81\xA9\xE2\x80\x8F",
         "\\u2066a\\u2069\\u200F"},       // an isolate and a mark
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"}, // a visible character stays
        // Characters that show nothing: each of these names would print as "report.txt".
        {"report\xE2\x80\x8B.txt", "report\\u200B.txt"}, // ZERO WIDTH SPACE
        {"report\xE2\x81\xA0.txt", "report\\u2060.txt"}, // WORD JOINER
        {"\xEF\xBB\xBFreport.txt", "\\uFEFFreport.txt"}, // BYTE ORDER MARK
        {"re\xC2\xADport.txt", "re\\u00ADport.txt"},     // SOFT HYPHEN
        {"report.txt\xE2\x80\xA8", "report.txt\\u2028"}, // LINE SEPARATOR
        {"report.txt\xE2\x80\xA9", "report.txt\\u2029"}, // PARAGRAPH SEPARATOR
        {"\xD8\x80"
         "1",
         "\\u06001"}, // ARABIC NUMBER SIGN, a format character
        // Above U+FFFF the escape has eight digits, so that a digit after it stays apart.
        {"\xF3\xA0\x80\x81"
         "1.txt",
         "\\U000E00011.txt"},                // LANGUAGE TAG
        {"\xF0\x9D\x85\xB3", "\\U0001D173"}, // MUSICAL SYMBOL BEGIN BEAM
        // The only "->" of a line "old -> new" is the one between the names.
        {"a -> b.txt", "a -\\x3E b.txt"},
        {"x->", "x-\\x3E"},
        {"-->>", "--\\x3E>"},
        {"a- >b>-", "a- >b>-"},
        {"\xE2\x88\x92>", "\xE2\x88\x92>"}, // a minus sign is no hyphen
    };
    for (const auto& [name, printed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PrintableName(name), printed);
    }
}

// On a terminal, a batch keeps one progress line there while it runs, drawn in place and cleared
// at the end; elsewhere nothing is drawn. The lines of the renamed files are the same either way,
// and nothing of the progress goes to the streams.
TEST(RenameCommand, ProgressLineOnlyOnATerminal)
{
    // Three of the four combinations. A terminal alone is expected to show progress; a pipe, or
    // --quiet on a terminal, is expected to leave the descriptor untouched.
    for (const auto& [terminal, quiet] :
         {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}}) {
        SCOPED_TRACE(terminal ? (quiet ? "terminal, --quiet" : "terminal") : "pipe");
        int reader = -1, writer = -1;
        if (terminal) {
            // The test keeps the controlling end and hands the other to the command, which sees a
            // real terminal there. A string stream could not play that part, since it has no
            // descriptor to ask.
            ASSERT_EQ(openpty(&reader, &writer, nullptr, nullptr, nullptr), 0);
        } else {
            int ends[2];
            // A pipe gives the same reading and writing ends without being a terminal, so the rest
            // of the test is shared by both kinds.
            ASSERT_EQ(pipe(ends), 0);
            reader = ends[0];
            writer = ends[1];
        }
        TempFolder folder;
        // Nothing reads the descriptor until the run is over, so all that is drawn has to fit in
        // the system's buffer. Thirty files keep it small; with far more of them the command could
        // block on a full buffer and the test would hang.
        for (int i = 0; i < 30; ++i)
            folder.AddFile("f" + std::to_string(i) + ".txt");
        std::ostringstream out, err;
        std::vector<std::string> arguments = {folder.Path(), "--mode", "add", "--add", "Z", "--at", "start"};
        if (quiet)
            arguments.push_back("--quiet");
        // Progress goes to its own descriptor and not to `out` or `err`, which is why both can be
        // checked for exact content below. The time is set to zero so that the drawing does not
        // depend on how fast the machine is: the very first file is expected to show.
        const int status = RunRenameCommand(
            arguments, out, err, [] { return std::optional<std::string>(); }, nullptr, -1,
            ProgressSettings{writer, std::chrono::milliseconds(0)});
        // Has to come before the reading loop. As long as a writing end is open, the read would
        // wait for more instead of reporting the end.
        close(writer);
        std::string drawn;
        char buffer[4096];
        // The two kinds end differently: a drained pipe returns 0, while a Linux terminal whose
        // other end is closed fails with -1. The test for more than zero covers both, and makes
        // the cast to an unsigned size harmless.
        for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
            drawn.append(buffer, static_cast<std::size_t>(n));
        close(reader);

        EXPECT_EQ(status, 0);
        const std::string lines = out.str();
        // One line for each renamed file, on a terminal as on a pipe; --quiet drops them all.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), quiet ? 0 : 30);
        EXPECT_EQ(err.str(), "");
        if (terminal && !quiet) {
            // The carriage return goes to the start of the line, so that each drawing covers the
            // one before it. Only the steady beginning is compared, as what follows the count is
            // not fixed here.
            EXPECT_TRUE(drawn.starts_with("\rquillory-rename: 1 of 30 files, ")) << drawn;
            // Back to the start of the line and erase to its end: the last thing drawn must leave
            // the line empty for the shell's prompt.
            EXPECT_TRUE(drawn.ends_with("\r\033[K")) << drawn;
        } else {
            EXPECT_EQ(drawn, "");
        }
    }
}

// A folder that cannot be used is told in the system's words, with the path as given, and nothing
// moves.
TEST(RenameCommand, FolderErrorsInTheSystemsWords)
{
    TempFolder folder;
    folder.AddFiles({"file.txt"});
    struct Case
    {
        std::string path;
        std::string reason;
    };
    // A slash or "/." after a plain file makes the system treat it as a folder, which gives "Not a
    // directory" and not "No such file or directory". Without the slash the path would name a file
    // that can be renamed, so the ending is what each of those rows is about.
    const Case cases[] = {
        {folder / "missing", "No such file or directory"}, {folder / "missing/", "No such file or directory"},
        {folder / "file.txt/", "Not a directory"},         {folder / "file.txt/x", "Not a directory"},
        {folder / "file.txt/.", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CommandResult result = RunCommand({"--mode", "case", "--case", "upper", c.path});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The path is expected letter for letter, including a trailing slash, so it must not be
        // tidied before it is reported.
        EXPECT_EQ(result.err, "quillory-rename: " + c.path + ": " + c.reason + "\n");
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"file.txt"}));
}

// The help fits a terminal of 80 columns and most of one screen; the rest is in the manual page.
TEST(RenameCommand, HelpFitsAnEightyColumnTerminal)
{
    const std::string help = RunCommand({"-h"}).out;
    std::istringstream lines(help);
    std::size_t count = 0;
    // The line end is not part of `line`, so the size is the text alone. It counts bytes, which
    // equal columns as long as the help is plain ASCII. The count goes up once for each line that
    // was read.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80u) << line;
    // One synopsis a rule kind, from the table: the help grows by a line or two a kind, and the
    // manual page holds the rest.
    EXPECT_LE(count, 50u);
    // The short and long spellings must give the same text, so the limits checked above hold for
    // both.
    EXPECT_EQ(RunCommand({"--help"}).out, help);
    EXPECT_EQ(RunCommand({"-V"}).out, RunCommand({"--version"}).out);
}

// --quiet tells only what went wrong; --verbose also the files whose names stay as they are.
TEST(RenameCommand, QuietAndVerbose)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        int status;
        std::string out, err;
    };
    // Shared by the plain, quiet and verbose runs, because the complaint about a file that could
    // not be renamed must survive each level of output.
    const std::string taken = "quillory-rename: a1.txt: not renamed: the name “a2.txt” is already taken\n";
    // The three files give the three outcomes: a1.txt is refused because a2.txt stands, a2.txt
    // moves to a3.txt, and b.txt has no number to shift. The status is 3 in each row, so the
    // options change what is told and not what is done. In a dry run the refusal goes to standard
    // output, since it is the answer asked for. "-vn" also shows that short options may be joined.
    const Case cases[] = {
        {"plain", {}, 3, "a2.txt -> a3.txt\n", taken + "quillory-rename: 1 renamed, 1 not renamed\n"},
        {"quiet", {"-q"}, 3, "", taken},
        {"verbose",
         {"--verbose"},
         3,
         "a2.txt -> a3.txt\n",
         taken + "quillory-rename: b.txt: unchanged: the rule gives the same name\n"
                 "quillory-rename: 1 renamed, 1 not renamed\n"},
        {"quiet dry run",
         {"--quiet", "-n"},
         3,
         "a1.txt: will stay: the name “a2.txt” is already taken\n",
         ""},
        {"verbose dry run",
         {"-vn"},
         3,
         "a1.txt: will stay: the name “a2.txt” is already taken\na2.txt -> a3.txt: will be renamed\n"
         "b.txt: will not change\n3 files: 1 will be renamed, 1 will not change, 1 will stay (name taken).\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row: a real run moves a2.txt away, and the next row would then
        // find a1.txt free to move.
        TempFolder folder;
        folder.AddFiles({"a1.txt", "a2.txt", "b.txt"});
        std::vector<std::string> arguments = {folder.Path(), "--mode", "shift", "--no-numbering"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult result = RunCommand(arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

// The steps saved with --save-recipe and run with --recipe rename as the same steps given on the
// command line, dry run and run alike; the saved file is never put over an existing one.
TEST(RenameCommand, SavedRecipeRenamesAsTheCommandLine)
{
    // --then ends a step. In the second step --search comes before its --mode, so the order inside
    // a step is free. --change-extension is written in the last step but holds for the whole run:
    // it lets the first step turn ".txt" into ".TXT". Traced: "my file.txt" becomes "MY FILE.TXT",
    // then "MY_FILE.TXT", then "x-MY_FILE.TXT".
    const std::vector<std::string> steps = {"--mode",
                                            "case",
                                            "--case",
                                            "upper",
                                            "--then",
                                            "--search",
                                            " ",
                                            "--mode",
                                            "replace",
                                            "--replace",
                                            "_",
                                            "--then",
                                            "--mode",
                                            "add",
                                            "--add",
                                            "x-",
                                            "--change-extension"};
    const std::vector<std::string> files = {"my file.txt", "Other one.txt", "x-A.txt"};
    // The recipe lives in a folder of its own, or it would be one of the files renamed and would
    // show up in the compared names.
    TempFolder recipes;
    const std::string recipe = recipes / "upper.recipe";
    std::vector<std::string> save = steps;
    // No folder is given: saving is a complete call by itself, which succeeds without printing a
    // word.
    save.insert(save.end(), {"--save-recipe", recipe});
    const CommandResult saved = RunCommand(save);
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out + saved.err, "");

    // Two folders with equal contents, so that each way of giving the steps starts from the same
    // names and neither run disturbs the other.
    TempFolder byLine, byRecipe;
    byLine.AddFiles(files);
    byRecipe.AddFiles(files);
    // The arguments are taken by value, so putting the folder in front leaves `steps` unchanged
    // for the later calls.
    const auto run = [&](const TempFolder& folder, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), folder.Path());
        return RunCommand(arguments);
    };
    std::vector<std::string> lineDry = steps, recipeDry = {"--recipe", recipe, "-n"};
    lineDry.push_back("-n");
    // The dry runs come first and the real runs use the same folders, which works only because a
    // dry run moves nothing.
    const CommandResult plannedByLine = run(byLine, lineDry);
    EXPECT_EQ(plannedByLine.out,
              "my file.txt -> x-MY_FILE.TXT: will be renamed\nOther one.txt -> x-OTHER_ONE.TXT: will be "
              "renamed\nx-A.txt -> x-X-A.TXT: will be renamed\n3 files: 3 will be renamed.\n");
    EXPECT_EQ(run(byRecipe, recipeDry).out, plannedByLine.out);

    const CommandResult ranByLine = run(byLine, steps);
    const CommandResult ranByRecipe = run(byRecipe, {"--recipe", recipe});
    EXPECT_EQ(ranByLine.status, 0) << ranByLine.err;
    EXPECT_EQ(ranByRecipe.status, 0) << ranByRecipe.err;
    EXPECT_EQ(ranByRecipe.out, ranByLine.out);
    EXPECT_EQ(byRecipe.Names(), byLine.Names());
    // Two results that agree could both be wrong, so one of them is also held against the written
    // names.
    EXPECT_EQ(byLine.Names(), (std::vector<std::string>{"x-MY_FILE.TXT", "x-OTHER_ONE.TXT", "x-X-A.TXT"}));

    // A link to a recipe is followed; a run setting given on the line wins over the file's.
    TempFolder linked;
    linked.AddFiles({"a.txt"});
    recipes.MakeLink(recipe, "link.recipe");
    // The extension comes out in capitals although --change-extension is not on this line: the
    // setting was stored in the recipe along with the steps.
    const CommandResult keepExtension =
        RunCommand({linked.Path(), "--recipe", recipes / "link.recipe", "--order", "natural"});
    EXPECT_EQ(keepExtension.status, 0) << keepExtension.err;
    EXPECT_EQ(linked.Names(), (std::vector<std::string>{"x-A.TXT"}));

    // --save-recipe never replaces a file, nor writes through a link.
    const std::string before = ReadFile(recipe);
    // The second target is the link made above. If the command followed it when saving, the recipe
    // behind it would be overwritten.
    for (const std::string& target : {recipe, recipes / "link.recipe"}) {
        std::vector<std::string> again = {"--mode", "shift", "--save-recipe", target};
        const CommandResult refused = RunCommand(again);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err,
                  "quillory-rename: " + target + ": exists already: a recipe is saved in a new file\n");
    }
    // The refusal alone would not show that the file was left alone, since it could have been
    // emptied before the message was written.
    EXPECT_EQ(ReadFile(recipe), before);
}

// A recipe file that is not one, or cannot be read, is a usage error: nothing is renamed.
TEST(RenameCommand, RecipeFilesThatAreRefused)
{
    struct Case
    {
        const char* name;
        // The two marks take these texts out of use as contents, which is why the row for an empty
        // file holds a single line end.
        std::string contents; // the file's text; "" for a FIFO at the name, "-" for no file
        std::string err;      // the message after "quillory-rename: FILE: "
    };
    const std::string header = "quillory-recipe 1\n";
    // The oversized row puts as many characters as the limit allows into one line, so the header
    // and the rest push it over. The binary row gives its length, 10, because a string built from
    // the literal alone would end at the first null byte; the literal is cut after \x7F since the
    // "E" would count as a hex digit.
    const Case cases[] = {
        {"a forged value", header + "step=case\ncase=shouting\n",
         "step 1 of the recipe: --case takes one of: first-word, each-word, upper, lower (not 'shouting')"},
        {"an option of no step", header + "step=case\nadd=x\n",
         "step 1 of the recipe: --add does not go with --mode case"},
        {"an unknown kind", header + "step=transmogrify\n",
         "step 1 of the recipe: --mode takes one of: " + KindsInTableOrder() + " (not 'transmogrify')"},
        {"oversized", header + "# " + std::string(MaxRecipeFileSize, 'x') + "\nstep=case\n",
         "the recipe is larger than 1048576 bytes"},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10) +
             "\n",
         "line 1 of the recipe: a recipe file begins with \"quillory-recipe 1\""},
        {"empty", "\n", "the file is empty: a recipe file begins with \"quillory-recipe 1\""},
        {"a FIFO", "", "the recipe cannot be read: not a regular file"},
        {"missing", "-", "the recipe cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, recipes;
        folder.AddFiles({"a.txt"});
        const std::string recipe = recipes / "r.recipe";
        // A FIFO without a writer holds up an ordinary open for reading, so the command has to
        // notice the kind of file without waiting on it; otherwise this row would hang instead of
        // failing.
        if (c.contents.empty())
            ASSERT_EQ(mkfifo(recipe.c_str(), 0600), 0);
        else if (c.contents != "-")
            recipes.MakeFile("r.recipe", c.contents);
        const CommandResult result = RunCommand({folder.Path(), "--recipe", recipe});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // One expected text for all rows: the file's path, the reason, and the assurance that no
        // file was touched, which the check of the names then confirms.
        EXPECT_EQ(result.err, "quillory-rename: " + recipe + ": " + c.err + "; nothing was renamed\n");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.txt"}));
    }
}

// --order natural walks each folder's list in natural order, so a counter and the " (N)" of taken
// names follow it; the default stays the alphabetical order. Across the folders of a recursive run
// a counter goes on only when asked to.
TEST(RenameCommand, OrderAndCounterAcrossTheRun)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        std::string out;
    };
    // In byte order "t10.txt" comes before "t2.txt", as 1 is below 2; natural order compares the
    // numbers 1, 2 and 10. In the last row each name turns into "same.txt", so the order decides
    // who gets the plain name and who gets (1) and (2).
    const Case cases[] = {
        {"alphabetical",
         {"--mode", "counter", "--separator", " "},
         "t1.txt -> 1 t1.txt\nt10.txt -> 2 t10.txt\nt2.txt -> 3 t2.txt\n"},
        {"natural",
         {"--order", "natural", "--mode", "counter", "--separator", " "},
         "t1.txt -> 1 t1.txt\nt2.txt -> 2 t2.txt\nt10.txt -> 3 t10.txt\n"},
        {"natural numbering of one new name",
         {"--order=natural", "--mode", "regex", "--search", ".+", "--replace", "same"},
         "t1.txt -> same.txt\nt2.txt -> same (1).txt\nt10.txt -> same (2).txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Made in an order that matches neither expectation, so a run that merely followed the
        // order of creation would not pass.
        folder.AddFiles({"t10.txt", "t2.txt", "t1.txt"});
        std::vector<std::string> arguments = c.options;
        arguments.push_back(folder.Path());
        const CommandResult result = RunCommand(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }

    // The same tree is run twice. By default the counter starts again in each folder and c.txt
    // gets 1; with --across-folders it goes on after a1 and b2, and c.txt gets 3.
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across);
        TempFolder folder;
        folder.AddFiles({"a.txt", "b.txt"});
        ASSERT_EQ(mkdir((folder.Path() + "/sub").c_str(), 0700), 0);
        folder.AddFile("sub/c.txt");
        std::vector<std::string> arguments = {"-R", "--mode", "counter", "--at", "end", folder.Path()};
        // Added after the folder, where it still counts: the setting belongs to the run and is not
        // tied to a place on the line.
        if (across)
            arguments.push_back("--across-folders");
        const CommandResult result = RunCommand(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, across ? "a.txt -> a1.txt\nb.txt -> b2.txt\nsub/c.txt -> sub/c3.txt\n"
                                     : "a.txt -> a1.txt\nb.txt -> b2.txt\nsub/c.txt -> sub/c1.txt\n");
    }
}
