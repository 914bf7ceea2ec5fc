/*
 * Checks the counter step, which writes a running number into a name, from its textual settings to
 * the finished result. StepTest rows give a name, a step and the place of the file in its batch;
 * StepErrorTest rows give settings that must be refused and part of the expected message. The last
 * test calls CounterNumber directly, to reach positions far beyond those of the tables.
 */
#include "rules/counter_number.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillory;

namespace {

// Sized so that one digit, this stem and ".jpg" make 1 + 250 + 4 = 255 bytes.
const std::string Long250(250, 'a');

} // namespace

// The first number after the expected name is a position counted from zero: start 10, step 5 and
// position 3 give 10 + 3 * 5 = 25. The next one is the position across folders, so the pair 2, 12
// gives 3 or, with across-folders, 13. Width counts digits without the minus: 3 - 2 * 3 = -3
// becomes "-003". Some literals are split after a hex escape because a following digit such as the
// 1 would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Counter, StepTest,
    testing::Values(
        StepCase{"FirstNameGetsOne", "photo.jpg", Step("counter", {}), "1photo.jpg"},
        StepCase{"StartAndStep", "photo.jpg", Step("counter", {{"start", "10"}, {"step", "5"}}),
                 "25photo.jpg", 3},
        StepCase{"NegativeStepPadsAfterTheMinus", "photo",
                 Step("counter", {{"start", "3"}, {"step", "-2"}, {"width", "3"}}), "-003photo", 3},
        StepCase{"WidthPadsWithZeros", "photo", Step("counter", {{"width", "4"}}), "0008photo", 7},
        StepCase{"WidthNeverCuts", "photo", Step("counter", {{"start", "12345"}, {"width", "2"}}),
                 "12345photo"},
        StepCase{"AtEndWithSeparator", "Track.mp3", Step("counter", {{"at", "end"}, {"separator", " - "}}),
                 "Track - 2.mp3", 1},
        StepCase{"AtStartWithSeparator", "Track.mp3", Step("counter", {{"separator", "_"}}), "1_Track.mp3"},
        StepCase{"AfterCharacterSeparatesBothSides", "abcd",
                 Step("counter", {{"at", "2"}, {"separator", "_"}}), "ab_1_cd"},
        StepCase{"AfterCharacterZeroIsTheStart", "abcd", Step("counter", {{"at", "0"}, {"separator", "_"}}),
                 "1_abcd"},
        StepCase{"AfterTheLastCharacterIsTheEnd", "abcd", Step("counter", {{"at", "4"}, {"separator", "_"}}),
                 "abcd_1"},
        StepCase{"PastTheEndIsTheEnd", "abcd.txt", Step("counter", {{"at", "99"}, {"separator", "_"}}),
                 "abcd_1.txt"},
        StepCase{"EmptyStemGetsNoSeparator", ".htaccess", Step("counter", {{"separator", " "}}),
                 "1.htaccess"},
        StepCase{"EachFolderCountsFromStart", "a", Step("counter", {{"at", "end"}}), "a3", 2, 12},
        StepCase{"AcrossFoldersCountsOn", "a", Step("counter", {{"at", "end"}, {"across-folders", "1"}}),
                 "a13", 2, 12},
        // Undecodable bytes count as one character each and come back as they were.
        StepCase{"UndecodableByteIsOneCharacter", "caf\xe9-bar", Step("counter", {{"at", "4"}}),
                 "caf\xe9"
                 "1-bar"},
        StepCase{"UndecodableBytesKeptAtEnd", "\xff\xfe name",
                 Step("counter", {{"at", "end"}, {"separator", " "}}), "\xff\xfe name 1"},
        // A combining accent stays on its letter: the number goes after the accent.
        StepCase{"CombiningMarkStaysWithItsLetter", "Cafe\xcc\x81s", Step("counter", {{"at", "4"}}),
                 "Cafe\xcc\x81"
                 "1s"},
        StepCase{"CyrillicCountsCharactersNotBytes", "Лето", Step("counter", {{"at", "2"}}), "Ле1то"},
        StepCase{"FillsTheLimitOfANameExactly", Long250 + ".jpg",
                 Step("counter", {{"width", "1"}, {"start", "1"}}), "1" + Long250 + ".jpg"},
        StepCase{"SmallestNumber", "x", Step("counter", {{"start", "-9223372036854775807"}}),
                 "-9223372036854775807x"},
        StepCase{"LargestNumberWithStepZero", "x",
                 Step("counter", {{"start", "9223372036854775807"}, {"step", "0"}}), "9223372036854775807x",
                 1000000}),
    CaseName());

// The range is checked from the settings alone, before a name is numbered. The largest start is
// refused with the default step 1, although it works with step 0 in the table above. From
// -9223372036854775000 a step of -1000 already falls below the 64-bit minimum at the second name.
// The start -9223372036854775808 would fit 64 bits but is still refused; the lowest one taken is
// one higher.
INSTANTIATE_TEST_SUITE_P(
    Counter, StepErrorTest,
    testing::Values(
        StepErrorCase{"StartAtTheTopCannotGrow", Step("counter", {{"start", "9223372036854775807"}}),
                      "--start 9223372036854775807 with --step 1 leaves the range of whole numbers"},
        StepErrorCase{"StepTooBigForAFolder", Step("counter", {{"step", "3000000000"}}),
                      "--step 3000000000 leaves"},
        StepErrorCase{"NegativeStepFallsOut",
                      Step("counter", {{"start", "-9223372036854775000"}, {"step", "-1000"}}),
                      "leaves the range"},
        StepErrorCase{"StartBelowTheRange", Step("counter", {{"start", "-9223372036854775808"}}),
                      "--start takes"},
        StepErrorCase{"WidthAboveTheRange", Step("counter", {{"width", "256"}}),
                      "--width takes a whole number from 0 to 255"},
        StepErrorCase{"NegativePlace", Step("counter", {{"at", "-1"}}), "--at takes start, end or"},
        StepErrorCase{"FlagWithAValue", Step("counter", {{"across-folders", "yes"}}),
                      "--across-folders takes no value"}),
    CaseName());

// A counter whose range holds every name of any folder may still be handed a position beyond it:
// its numbers then stay at the edge of the range instead of wrapping round.
TEST(CounterNumberTest, StaysAtTheEdgeBeyondItsNames)
{
    const CounterNumber up(0, 2000000000, 0);
    const CounterNumber down(0, -2000000000, 0);
    // The braces make the shift happen in std::size_t; a plain int 1 could not be shifted by 40.
    // Times 2000000000 this position gives about 2.2e21, far over the 64-bit maximum of about
    // 9.2e18.
    const std::size_t far = std::size_t{1} << 40;
    // The last position within the promised range must still give the exact product, so holding at
    // the edge may not begin too early.
    EXPECT_EQ(up.ValueAt(CounterNumber::MaxNames - 1),
              2000000000LL * static_cast<std::int64_t>(CounterNumber::MaxNames - 1));
    EXPECT_EQ(up.ValueAt(far), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(down.ValueAt(far), std::numeric_limits<std::int64_t>::min());
    // Converted to a signed type, this position would become -1 and yield -2000000000, so the size
    // has to be judged before any such conversion.
    EXPECT_EQ(up.ValueAt(std::numeric_limits<std::size_t>::max()), std::numeric_limits<std::int64_t>::max());
}
