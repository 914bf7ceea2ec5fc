/*
 * Checks the regex rule: what a pattern and its replacement make of a name, which patterns and
 * replacements are refused before a name is built, and how a pattern that runs too long is
 * stopped. The two tables only supply rows; the bodies that run them, for StepTest and
 * StepErrorTest, are in recipe_test.cpp and must be linked into the same program. The tests after
 * the tables call NameBuilder directly where they need one compiled rule to go through several
 * names.
 */
#include "test_support.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// With ".txt" added it makes a name of 255 bytes, the length that the last test of this file also
// uses for its long names.
const std::string Long251(251, 'a');

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Regex, StepTest,
    testing::Values(
        StepCase{"GroupInReplacement", "IMG_0042.jpg",
                 Step("regex", {{"search", "IMG_(\\d+)"}, {"replace", "Photo $1"}}), "Photo 0042.jpg"},
        StepCase{"EveryMatchIsReplaced", "banana", Step("regex", {{"search", "a"}, {"replace", "o"}}),
                 "bonono"},
        StepCase{"GroupsSwapped", "Artist - Title.mp3",
                 Step("regex", {{"search", "(\\w+) - (\\w+)"}, {"replace", "$2 - $1"}}),
                 "Title - Artist.mp3"},
        StepCase{"WholeMatch", "track 7 of 9", Step("regex", {{"search", "\\d+"}, {"replace", "[$0]"}}),
                 "track [7] of [9]"},
        StepCase{"EscapedDollarAndBackslash", "a", Step("regex", {{"search", "a"}, {"replace", "\\$1\\\\"}}),
                 "$1\\"},
        StepCase{"NoReplacementDeletes", "a-b-c", Step("regex", {{"search", "-"}}), "abc"},
        StepCase{"GroupOutsideTheMatchGivesNothing", "ay",
                 Step("regex", {{"search", "(x)?y"}, {"replace", "[$1]"}}), "a[]"},
        StepCase{"CounterInReplacement", "name",
                 Step("regex", {{"search", "^"}, {"replace", "$# "}, {"width", "3"}}), "005 name", 4},
        StepCase{"CounterWithStartAndStep", "a-b",
                 Step("regex", {{"search", "-"}, {"replace", "$#"}, {"start", "10"}, {"step", "-3"}}), "a4b",
                 2},
        StepCase{"IgnoreCase", "PHOTO Photo photo",
                 Step("regex", {{"search", "photo"}, {"replace", "Img"}, {"ignore-case", "1"}}),
                 "Img Img Img"},
        StepCase{"CaseMatters", "PHOTO Photo photo", Step("regex", {{"search", "photo"}, {"replace", "Img"}}),
                 "PHOTO Photo Img"},
        StepCase{"EmptyMatchesBetweenCharacters", "ab", Step("regex", {{"search", "x*"}, {"replace", "-"}}),
                 "-a-b-"},
        StepCase{"ExtensionIsKept", "a.b.txt", Step("regex", {{"search", "\\."}, {"replace", "_"}}),
                 "a_b.txt"},
        StepCase{"TrimsEdges", "  name  .txt", Step("regex", {{"search", "^\\s+|\\s+$"}}), "name.txt"},
        // Undecodable bytes are characters of their own, and come back byte for byte.
        StepCase{"UntouchedUndecodableBytes", "caf\xe9 \xff\xfe",
                 Step("regex", {{"search", "z"}, {"replace", "y"}}), "caf\xe9 \xff\xfe"},
        StepCase{"UndecodableBytesBesideAMatch",
                 "\xff"
                 "a\xfe"
                 "b",
                 Step("regex", {{"search", "a"}, {"replace", "A"}}),
                 "\xff"
                 "A\xfe"
                 "b"},
        StepCase{"DotMatchesAnUndecodableByte", "caf\xe9.txt",
                 Step("regex", {{"search", "caf."}, {"replace", "cafe"}}), "cafe.txt"},
        StepCase{"UndecodableByteMovesWithItsGroup", "\xe9-x",
                 Step("regex", {{"search", "(.)-(.)"}, {"replace", "$2-$1"}}), "x-\xe9"},
        StepCase{"UndecodableByteInThePattern",
                 "a\xff"
                 "b",
                 Step("regex", {{"search", "\xff"}, {"replace", "_"}}), "a_b"},
        StepCase{"CharacterBeyondTheBmpBesideAByte",
                 "\xf0\x9f\x98\x80\xff"
                 "x",
                 Step("regex", {{"search", "x"}, {"replace", "y"}}),
                 "\xf0\x9f\x98\x80\xff"
                 "y"},
        StepCase{"CharacterBeyondTheBmpIsOneCharacter",
                 "a\xf0\x9f\x98\x80"
                 "b",
                 Step("regex", {{"search", "a.b"}, {"replace", "ok"}}), "ok"},
        // No normalisation: a decomposed accent is a letter and a mark.
        StepCase{"CombiningMarkStaysAfterItsLetter", "Cafe\xcc\x81",
                 Step("regex", {{"search", "e"}, {"replace", "E"}}), "CafE\xcc\x81"},
        StepCase{"PrecomposedDoesNotMatchDecomposed", "Cafe\xcc\x81",
                 Step("regex", {{"search", "\xc3\xa9"}, {"replace", "E"}}), "Cafe\xcc\x81"},
        StepCase{"CyrillicIgnoringCase", "ЛЕТО лето",
                 Step("regex", {{"search", "лето"}, {"replace", "зима"}, {"ignore-case", "1"}}), "зима зима"},
        StepCase{"NameOfTheLongestLength", Long251 + ".txt",
                 Step("regex", {{"search", "a"}, {"replace", "b"}}), std::string(251, 'b') + ".txt"}),
    CaseName());

// Refused when the step is compiled, so no name is involved. The expected texts are parts of
// messages: for "a{2,1}" only the common start of the ICU error name is given. Group numbers are
// checked against the pattern, so $2 fails for "(a)", which has one group. The last row starts the
// counter at the largest signed 64-bit value, from which it cannot count any higher.
INSTANTIATE_TEST_SUITE_P(
    Regex, StepErrorTest,
    testing::Values(
        StepErrorCase{"PatternDoesNotCompile", Step("regex", {{"search", "ab("}}),
                      "--search 'ab(' is not a regular expression: U_REGEX_MISMATCHED_PAREN at offset 3"},
        StepErrorCase{"BoundsTheWrongWayRound", Step("regex", {{"search", "a{2,1}"}}),
                      "'a{2,1}' is not a regular expression: U_REGEX_"},
        StepErrorCase{"GroupThePatternLacks", Step("regex", {{"search", "(a)"}, {"replace", "$2"}}),
                      "--replace '$2': $2 names a group the pattern lacks (it has 1)"},
        StepErrorCase{"GroupOfAPatternWithoutGroups", Step("regex", {{"search", "a"}, {"replace", "$1"}}),
                      "(it has 0)"},
        StepErrorCase{"DollarBeforeNothingKnown", Step("regex", {{"search", "a"}, {"replace", "$x"}}),
                      "write \\$ for a dollar"},
        StepErrorCase{"DollarAtTheEnd", Step("regex", {{"search", "a"}, {"replace", "5$"}}),
                      "write \\$ for a dollar"},
        StepErrorCase{"BackslashBeforeALetter", Step("regex", {{"search", "a"}, {"replace", "\\n"}}),
                      "write \\\\ for a backslash"},
        StepErrorCase{"BackslashAtTheEnd", Step("regex", {{"search", "a"}, {"replace", "b\\"}}),
                      "write \\\\ for a backslash"},
        StepErrorCase{"EmptyPattern", Step("regex", {{"search", ""}}),
                      "--search needs a text that is not empty"},
        StepErrorCase{"NoPattern", Step("regex", {{"replace", "x"}}), "--mode regex needs --search PATTERN"},
        StepErrorCase{"CounterLeavesTheRange",
                      Step("regex", {{"search", "a"}, {"replace", "$#"}, {"start", "9223372036854775807"}}),
                      "leaves the range of whole numbers"}),
    CaseName());

// The counter's range matters only where the replacement numbers the names.
TEST(RegexTest, CounterRangeIgnoredWithoutACounter)
{
    // The same start value as in the last row above, but without $# in the replacement, so the
    // step compiles and the name is built.
    EXPECT_EQ(
        BuildWithSteps({Step("regex", {{"search", "a"}, {"replace", "b"}, {"start", "9223372036854775807"}})},
                       "a"),
        "b");
}

// A pattern that backtracks without end is stopped by its time limit: the file keeps its name,
// refused for that reason, and the same compiled rule goes on with the next name.
TEST(RegexTest, RunawayPatternIsStoppedAndTheRuleGoesOn)
{
    RenameRecipe recipe;
    // The nested plus signs let a run of n letters be divided in 2 to the power n - 1 ways, and a
    // backtracking matcher may try them all before it gives up.
    recipe.steps = {Step("regex", {{"search", "(a+)+$"}, {"replace", "x"}})};
    const NameBuilder builder(recipe);
    // The exclamation mark keeps $ from matching after the run of 40 letters, so each division
    // fails and the search goes on to the next one.
    const std::string runaway = std::string(40, 'a') + "!";

    BuiltOutcome outcome;
    const Text built = builder.BuildText(T(runaway + ".txt"), NameContext{}, outcome);
    EXPECT_EQ(outcome.refusal, RuleRefusal::PatternTimedOut);
    // The name comes back whole, extension included, with nothing half replaced in it.
    EXPECT_EQ(S(built), runaway + ".txt");
    // Build reports the same refusal through Accepted, and its NewName is the old name.
    const NewNameResult result = builder.Build(runaway, NameContext{});
    EXPECT_FALSE(result.Accepted);
    EXPECT_EQ(result.NewName, runaway);

    // The builder that has just been stopped is used again: the three letters a at the end of
    // "baaa" match as one run and become a single x.
    EXPECT_EQ(builder.Build("baaa.txt", NameContext{}).NewName, "bx.txt");
    builder.BuildText(T("baaa.txt"), NameContext{}, outcome);
    // outcome still held PatternTimedOut from the first call, so BuildText has to set it anew each
    // time, also when nothing is refused.
    EXPECT_EQ(outcome.refusal, RuleRefusal::None);
}

// Patterns that a user writes, some of them costly, over names of the longest length: none is
// stopped.
TEST(RegexTest, OrdinaryPatternsAreNeverStoppedOnTheLongestNames)
{
    // The list mixes greedy and lazy groups, repeated groups, a back reference and patterns such
    // as "(.*)(.*)x" that find no match in these names after trying many divisions.
    const char* const patterns[] = {
        "(.*)(.*)x", "^(.*?)[-_ ]*(\\d+)(.*)$", "(\\w+\\s?)+$", "(a|b|c)*z",
        "[^x]*x",    "(?i)(A+)(B*)(A+)$",       "\\b\\w",       "(.)\\1",
        "(.*)-(.*)",
    };
    // The first three names are 255 bytes long: 255, then 127 + 1 + 127, then three times 85. They
    // differ in how many runs of letters, digits, spaces and underscores the patterns can divide.
    const std::string names[] = {std::string(255, 'a'), std::string(127, 'a') + " " + std::string(127, 'b'),
                                 std::string(85, 'a') + std::string(85, '1') + std::string(85, '_'), [] {
                                     std::string name;
                                     // Stops before a letter would pass the limit: 127 letters of
                                     // two bytes make 254 bytes, and one more would make 256.
                                     while (name.size() + 2 <= 255)
                                         name += "\xd0\xb0"; // Cyrillic a: 2 bytes
                                     return name;
                                 }()};
    for (const char* pattern : patterns) {
        RenameRecipe recipe;
        recipe.keepExtension = false;
        // Replacing each match with $0 puts back what was matched. The name must come out
        // unchanged whether the pattern matches or not, so one check serves all the patterns.
        recipe.steps = {Step("regex", {{"search", pattern}, {"replace", "$0"}})};
        // Made once for each pattern and used for all four names, so a pattern is compiled a
        // single time.
        const NameBuilder builder(recipe);
        for (const std::string& name : names) {
            BuiltOutcome outcome;
            const Text built = builder.BuildText(T(name), NameContext{}, outcome);
            // The pattern and the length are added to the message because all the combinations run
            // inside one test.
            EXPECT_EQ(outcome.refusal, RuleRefusal::None) << pattern << " on " << name.size() << " bytes";
            EXPECT_EQ(S(built), name) << pattern;
        }
    }
}
