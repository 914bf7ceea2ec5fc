/*
 * Checks the date step, which formats a date from the facts about a file and puts it into the
 * name. The constants below are the facts handed to StepTest rows, where a missing date must leave
 * the name as it was and give a reason. StepErrorTest rows hold formats and sources that are
 * refused from the settings alone. The last test checks which facts a compiled list of steps asks
 * for.
 */
#include "test_support.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// A date after February in a leap year: 31 + 29 + 31 + 30 + 1 makes it day 122, which the %j row
// expects. It differs from Summer in each field, so a mix-up of the two shows.
constexpr CalendarTime MayDay{2024, 5, 1, 9, 30, 5};
// The single-digit minute and the zero second check the padding: the time is written as 210700.
constexpr CalendarTime Summer{2023, 7, 14, 21, 7, 0};
// Doubles as the failing input for the taken source, just as Taken does for the default source:
// the step does not fall back on the other date.
const FileFacts Modified{.modified = MayDay, .taken = std::nullopt};
const FileFacts Taken{.modified = std::nullopt, .taken = Summer};
const FileFacts Both{.modified = MayDay, .taken = Summer};
// The default date and its space take 11 bytes, and 244 + 11 = 255.
const std::string Long244(244, 'a');

} // namespace

// The two zeros before the facts are positions, which do not matter to a date. Rows without
// settings show the defaults: modification date, year-month-day, at the start, followed by a
// space. An empty separator is respected and not replaced by that space. A date made of zeros
// counts as missing and is refused like an absent one.
INSTANTIATE_TEST_SUITE_P(
    Date, StepTest,
    testing::Values(
        StepCase{"ModifiedByDefault", "photo.jpg", Step("date"), "2024-05-01 photo.jpg", 0, 0, Modified},
        StepCase{"TakenAtEnd", "IMG_0001.jpg",
                 Step("date",
                      {{"source", "taken"}, {"format", "%Y%m%d_%H%M%S"}, {"at", "end"}, {"separator", "_"}}),
                 "IMG_0001_20230714_210700.jpg", 0, 0, Taken},
        StepCase{"TakenChosenOverModified", "a", Step("date", {{"source", "taken"}}), "2023-07-14 a", 0, 0,
                 Both},
        StepCase{"WeekdayAndDayOfTheYear", "a", Step("date", {{"format", "%A %j %u"}}), "Wednesday 122 3 a",
                 0, 0, Modified},
        StepCase{"MonthName", "a", Step("date", {{"format", "%d %B %Y"}, {"separator", ", "}}),
                 "01 May 2024, a", 0, 0, Modified},
        StepCase{"PercentSign", "a", Step("date", {{"format", "100%% %y"}}), "100% 24 a", 0, 0, Modified},
        StepCase{"EmptySeparator", "a", Step("date", {{"separator", ""}}), "2024-05-01a", 0, 0, Modified},
        StepCase{"EmptyStemGetsNoSeparator", ".htaccess", Step("date"), "2024-05-01.htaccess", 0, 0,
                 Modified},
        StepCase{"UndecodableBytesKept", "caf\xe9\xff.jpg", Step("date", {{"at", "end"}}),
                 "caf\xe9\xff 2024-05-01.jpg", 0, 0, Modified},
        StepCase{"CombiningMarkKept", "Cafe\xcc\x81.jpg", Step("date", {{"at", "end"}}),
                 "Cafe\xcc\x81 2024-05-01.jpg", 0, 0, Modified},
        StepCase{"FillsTheLimitOfANameExactly", Long244, Step("date"), "2024-05-01 " + Long244, 0, 0,
                 Modified},
        // A file without the date keeps its name, told why: a date is never guessed.
        StepCase{"NoDateTaken", "IMG_0001.jpg", Step("date", {{"source", "taken"}}), "IMG_0001.jpg", 0, 0,
                 Modified, RuleRefusal::NoDateTaken},
        StepCase{"NoModificationTime", "a.txt", Step("date"), "a.txt", 0, 0, Taken,
                 RuleRefusal::NoModificationTime},
        StepCase{"DateOfZerosIsNoDate", "IMG_0001.jpg", Step("date", {{"source", "taken"}}), "IMG_0001.jpg",
                 0, 0, FileFacts{.modified = MayDay, .taken = CalendarTime{0, 0, 0, 0, 0, 0}},
                 RuleRefusal::NoDateTaken}),
    CaseName());

// Formats are judged by what they write, not just by their characters: %D holds no slash and %T no
// colon, but their output does. Flags and widths are skipped to find the conversion, so "%_10z" is
// refused as %z. The NUL row passes the length 4 because a string built from the bare literal
// would end after "%Y".
INSTANTIATE_TEST_SUITE_P(
    Date, StepErrorTest,
    testing::Values(
        StepErrorCase{
            "SlashInTheDate", Step("date", {{"format", "%Y/%m/%d"}}),
            "--format '%Y/%m/%d' writes dates such as '2000/01/01', with '/', which no new name may hold"},
        StepErrorCase{"SlashOfALocaleFormat", Step("date", {{"format", "%D"}}), "with '/'"},
        StepErrorCase{"ColonOfTheTime", Step("date", {{"format", "%T"}}), "with ':'"},
        StepErrorCase{"NulInTheFormat", Step("date", {{"format", std::string("%Y\0x", 4)}}),
                      "holds a NUL character"},
        StepErrorCase{"TimeZoneName", Step("date", {{"format", "%Y %Z"}}),
                      "uses %Z, which needs a time zone"},
        StepErrorCase{"TimeZoneOffset", Step("date", {{"format", "%z"}}), "uses %z, which needs a time zone"},
        StepErrorCase{"SecondsSince1970", Step("date", {{"format", "%s"}}),
                      "uses %s, which needs a time zone"},
        StepErrorCase{"PaddedTimeZone", Step("date", {{"format", "%_10z"}}), "uses %z"},
        StepErrorCase{"LineBreak", Step("date", {{"format", "%Y%n"}}), "line break"},
        StepErrorCase{"UnknownConversion", Step("date", {{"format", "%Y-%q"}}),
                      "uses %q, which strftime does not know"},
        StepErrorCase{"UnfinishedConversion", Step("date", {{"format", "%Y-%"}}),
                      "ends in an unfinished conversion"},
        StepErrorCase{"EmptyFormat", Step("date", {{"format", ""}}),
                      "--format needs a text that is not empty"},
        StepErrorCase{"TooLong", Step("date", {{"format", "%300Y"}}), "writes dates longer than 200 bytes"},
        StepErrorCase{"UnknownSource", Step("date", {{"source", "created"}}),
                      "--source takes one of: modified, taken"}),
    CaseName());

// The facts a batch reads for each file are those of the date asked for, and only those.
TEST(DateTest, NeedsTheFactItWrites)
{
    // Compares the whole set of needs, so asking for the taken date as well would fail too.
    EXPECT_EQ(CompileSteps(std::vector<RuleStep>{Step("date")}).needs, (FactNeeds{.modified = true}));
    EXPECT_EQ(CompileSteps(std::vector<RuleStep>{Step("date", {{"source", "taken"}})}).needs,
              (FactNeeds{.taken = true}));
    // Needs add up over the steps, whatever their order, and the counter contributes none. The
    // parentheses around the expected value keep the macro from splitting it at the comma between
    // the braces.
    EXPECT_EQ(CompileSteps(
                  std::vector<RuleStep>{Step("counter"), Step("date", {{"source", "taken"}}), Step("date")})
                  .needs,
              (FactNeeds{.modified = true, .taken = true}));
    EXPECT_FALSE(CompileSteps(std::vector<RuleStep>{Step("counter")}).needs.Any());
}
