// Output for scripts: --null and --json, exact for any bytes of a name.
#include "../files/temp_folder.h"
#include "cli/json_record.h"
#include "cli/rename_command.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillory;
using namespace std::string_literals;

namespace {

struct OutputCase
{
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> arguments; // after the folder
    int status;
    std::string out;
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

// The records of a shift of a1.txt, a2.txt, b.txt and c\xFF1.txt without numbering, run or dry run.
const std::string kShiftRecords =
    "{\"old\":\"a1.txt\",\"new\":\"a2.txt\",\"outcome\":\"taken\","
    "\"reason\":\"the name “a2.txt” is already taken\"}\n"
    "{\"old\":\"a2.txt\",\"new\":\"a3.txt\",\"outcome\":\"renamed\",\"reason\":null}\n"
    "{\"old\":\"b.txt\",\"new\":\"b.txt\",\"outcome\":\"unchanged\",\"reason\":null}\n"
    "{\"old\":\"c\\udcff1.txt\",\"new\":\"c\\udcff2.txt\",\"outcome\":\"renamed\",\"reason\":null}\n";

} // namespace

TEST(MachineOutput, JsonStringKeepsEveryByte)
{
    struct Case
    {
        std::string bytes, json;
    };
    const Case cases[] = {
        {"plain.txt", "\"plain.txt\""},
        {"quote\" back\\slash", "\"quote\\\" back\\\\slash\""},
        {"line\nend\ttab\x7F", "\"line\\u000aend\\u0009tab\x7F\""},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xB5", "\"caf\xC3\xA9 \xF0\x9F\x8E\xB5\""},
        // Bytes that are not UTF-8 are lone surrogates U+DC80 + byte, which no valid text holds.
        {"x\xFF\xC3", "\"x\\udcff\\udcc3\""},
        {"\xED\xB3\xBF", "\"\\udced\\udcb3\\udcbf\""}, // a surrogate spelt in UTF-8 is three bytes
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(JsonString(c.bytes), c.json);
    }
}

class MachineOutputTest : public testing::TestWithParam<OutputCase>
{
};

TEST_P(MachineOutputTest, RecordsOnStandardOutput)
{
    const OutputCase& c = GetParam();
    TempFolder folder;
    folder.AddFiles(c.files);
    std::vector<std::string> arguments = {folder.Path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::ostringstream out, err;
    const int status = RunRenameCommand(arguments, out, err, [] { return std::optional<std::string>(); });
    EXPECT_EQ(status, c.status) << err.str();
    EXPECT_EQ(out.str(), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineOutputTest,
    testing::Values(
        // Names with " -> ", line ends and bytes that are not UTF-8 go out as they are.
        OutputCase{"NullRecordsOfRenamedFilesOnly",
                   {"a -> b.txt", "line\nend.txt", "x\xFF.txt", "B.TXT"},
                   {"--mode", "case", "--case", "upper", "--null"},
                   0,
                   "a -> b.txt\0A -> B.txt\0line\nend.txt\0LINE\nEND.txt\0x\xFF.txt\0X\xFF.txt\0"s},
        OutputCase{"NullRecordsOfADryRun",
                   {"a.txt", "B.txt"},
                   {"--mode", "case", "--case", "upper", "--null", "-n"},
                   0,
                   "a.txt\0A.txt\0"s},
        OutputCase{"JsonRecordsEveryFile",
                   {"a1.txt", "a2.txt", "b.txt",
                    "c\xFF"
                    "1.txt"},
                   {"--mode", "shift", "--no-numbering", "--json"},
                   3,
                   kShiftRecords},
        // The dry run's records are those of the run.
        OutputCase{"JsonDryRunAsTheRun",
                   {"a1.txt", "a2.txt", "b.txt",
                    "c\xFF"
                    "1.txt"},
                   {"--mode", "shift", "--no-numbering", "--json", "--dry-run"},
                   3,
                   kShiftRecords},
        // A stop tells the file it stopped at and every file after it.
        OutputCase{"JsonTellsTheStopAndTheFilesNotReached",
                   {"a1", "b99999999999", "c1"},
                   {"--mode", "shift", "--json"},
                   1,
                   "{\"old\":\"a1\",\"new\":\"a2\",\"outcome\":\"renamed\",\"reason\":null}\n"
                   "{\"old\":\"b99999999999\",\"new\":\"\",\"outcome\":\"not-a-number\","
                   "\"reason\":\"'99999999999' is not a number\"}\n"
                   "{\"old\":\"c1\",\"new\":null,\"outcome\":\"not-reached\",\"reason\":null}\n"},
        OutputCase{"QuietKeepsTheRecords",
                   {"a.txt"},
                   {"--mode", "case", "--case", "upper", "--json", "-q"},
                   0,
                   "{\"old\":\"a.txt\",\"new\":\"A.txt\",\"outcome\":\"renamed\",\"reason\":null}\n"}),
    [](const testing::TestParamInfo<OutputCase>& param) { return std::string(param.param.name); });

// Chosen paths that name no file are records too, with the path as given.
TEST(MachineOutput, JsonRecordsARefusedPath)
{
    TempFolder folder;
    folder.AddFiles({"a.txt"});
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    std::ostringstream out, err;
    EXPECT_EQ(RunRenameCommand({"--mode", "case", "--case", "upper", "--json", "missing", "a.txt"}, out, err,
                               [] { return std::optional<std::string>(); }),
              3);
    EXPECT_EQ(out.str(),
              "{\"old\":\"missing\",\"new\":null,\"outcome\":\"refused\",\"reason\":\"No such file or "
              "directory\"}\n"
              "{\"old\":\"a.txt\",\"new\":\"A.txt\",\"outcome\":\"renamed\",\"reason\":null}\n");
    EXPECT_EQ(err.str(), "quillory-rename: missing: No such file or directory\n"
                         "quillory-rename: 1 renamed, 1 not renamed\n");
}
