#include "rules/counter_number.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillory;

namespace {

struct CounterCase
{
    const char* name;
    friend void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }
    std::string oldName;
    StepValues values;
    std::string expected;
    std::size_t position = 0;
    std::size_t runPosition = 0;
};

const std::string Long250(250, 'a');

} // namespace

class CounterTest : public testing::TestWithParam<CounterCase>
{
};

TEST_P(CounterTest, Numbers)
{
    const CounterCase& c = GetParam();
    NameContext context;
    context.position = c.position;
    context.runPosition = c.runPosition;
    EXPECT_EQ(BuildWithSteps({Step("counter", c.values)}, c.oldName, context), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CounterTest,
    testing::Values(
        CounterCase{"FirstNameGetsOne", "photo.jpg", {}, "1photo.jpg"},
        CounterCase{"StartAndStep", "photo.jpg", {{"start", "10"}, {"step", "5"}}, "25photo.jpg", 3},
        CounterCase{"NegativeStepPadsAfterTheMinus",
                    "photo",
                    {{"start", "3"}, {"step", "-2"}, {"width", "3"}},
                    "-003photo",
                    3},
        CounterCase{"WidthPadsWithZeros", "photo", {{"width", "4"}}, "0008photo", 7},
        CounterCase{"WidthNeverCuts", "photo", {{"start", "12345"}, {"width", "2"}}, "12345photo"},
        CounterCase{
            "AtEndWithSeparator", "Track.mp3", {{"at", "end"}, {"separator", " - "}}, "Track - 2.mp3", 1},
        CounterCase{"AtStartWithSeparator", "Track.mp3", {{"separator", "_"}}, "1_Track.mp3"},
        CounterCase{"AfterCharacterSeparatesBothSides", "abcd", {{"at", "2"}, {"separator", "_"}}, "ab_1_cd"},
        CounterCase{"AfterCharacterZeroIsTheStart", "abcd", {{"at", "0"}, {"separator", "_"}}, "1_abcd"},
        CounterCase{"AfterTheLastCharacterIsTheEnd", "abcd", {{"at", "4"}, {"separator", "_"}}, "abcd_1"},
        CounterCase{"PastTheEndIsTheEnd", "abcd.txt", {{"at", "99"}, {"separator", "_"}}, "abcd_1.txt"},
        CounterCase{"EmptyStemGetsNoSeparator", ".htaccess", {{"separator", " "}}, "1.htaccess"},
        CounterCase{"EachFolderCountsFromStart", "a", {{"at", "end"}}, "a3", 2, 12},
        CounterCase{"AcrossFoldersCountsOn", "a", {{"at", "end"}, {"across-folders", "1"}}, "a13", 2, 12},
        // Undecodable bytes count as one character each and come back as they were.
        CounterCase{"UndecodableByteIsOneCharacter",
                    "caf\xe9-bar",
                    {{"at", "4"}},
                    "caf\xe9"
                    "1-bar"},
        CounterCase{"UndecodableBytesKeptAtEnd",
                    "\xff\xfe name",
                    {{"at", "end"}, {"separator", " "}},
                    "\xff\xfe name 1"},
        // A combining accent stays on its letter: the number goes after the accent.
        CounterCase{"CombiningMarkStaysWithItsLetter",
                    "Cafe\xcc\x81s",
                    {{"at", "4"}},
                    "Cafe\xcc\x81"
                    "1s"},
        CounterCase{"CyrillicCountsCharactersNotBytes", "Лето", {{"at", "2"}}, "Ле1то"},
        CounterCase{"FillsTheLimitOfANameExactly",
                    Long250 + ".jpg",
                    {{"width", "1"}, {"start", "1"}},
                    "1" + Long250 + ".jpg"},
        CounterCase{"SmallestNumber", "x", {{"start", "-9223372036854775807"}}, "-9223372036854775807x"},
        CounterCase{"LargestNumberWithStepZero",
                    "x",
                    {{"start", "9223372036854775807"}, {"step", "0"}},
                    "9223372036854775807x",
                    1000000}),
    CaseName());

struct CounterErrorCase
{
    const char* name;
    friend void PrintTo(const CounterErrorCase& c, std::ostream* os) { *os << c.name; }
    StepValues values;
    std::string message; // a part of the error's message
};

class CounterErrorTest : public testing::TestWithParam<CounterErrorCase>
{
};

TEST_P(CounterErrorTest, RefusedBeforeAnyName)
{
    const CounterErrorCase& c = GetParam();
    const std::vector<RuleStep> steps{Step("counter", c.values)};
    try {
        CompileSteps(steps);
        FAIL() << "compiled";
    } catch (const RecipeError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CounterErrorTest,
    testing::Values(
        CounterErrorCase{"StartAtTheTopCannotGrow",
                         {{"start", "9223372036854775807"}},
                         "--start 9223372036854775807 with --step 1 leaves the range of whole numbers"},
        CounterErrorCase{"StepTooBigForAFolder", {{"step", "3000000000"}}, "--step 3000000000 leaves"},
        CounterErrorCase{"NegativeStepFallsOut",
                         {{"start", "-9223372036854775000"}, {"step", "-1000"}},
                         "leaves the range"},
        CounterErrorCase{"StartBelowTheRange", {{"start", "-9223372036854775808"}}, "--start takes"},
        CounterErrorCase{
            "WidthAboveTheRange", {{"width", "256"}}, "--width takes a whole number from 0 to 255"},
        CounterErrorCase{"NegativePlace", {{"at", "-1"}}, "--at takes start, end or"},
        CounterErrorCase{"FlagWithAValue", {{"across-folders", "yes"}}, "--across-folders takes no value"}),
    CaseName());

// A counter whose range holds every name of any folder may still be handed a position beyond it:
// its numbers then stay at the edge of the range instead of wrapping round.
TEST(CounterNumberTest, StaysAtTheEdgeBeyondItsNames)
{
    const CounterNumber up(0, 2000000000, 0);
    const CounterNumber down(0, -2000000000, 0);
    const std::size_t far = std::size_t{1} << 40;
    EXPECT_EQ(up.ValueAt(CounterNumber::MaxNames - 1),
              2000000000LL * static_cast<std::int64_t>(CounterNumber::MaxNames - 1));
    EXPECT_EQ(up.ValueAt(far), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(down.ValueAt(far), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(up.ValueAt(std::numeric_limits<std::size_t>::max()), std::numeric_limits<std::int64_t>::max());
}
