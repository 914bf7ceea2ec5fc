/*
 * Checks five rename operations one call at a time, with no recipe or window around them. Each
 * table row is a struct of plain strings and settings; its TEST_P body passes the strings through
 * T, calls the operation, turns the result back with S and compares it with the expected string.
 * Letter case and removal share one row type, while replacement, addition and number shift have
 * their own. Plain TESTs cover what the tables leave out, such as other punctuation sets and
 * errors thrown as exceptions. No state passes from one test to another.
 */
#include "rules/addition.h"
#include "rules/conversion_error.h"
#include "rules/letter_case.h"
#include "rules/number_shift.h"
#include "rules/removal.h"
#include "rules/rename_options.h"
#include "rules/replacement.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// A row for the operations that take a stem and one int. For LetterCaseTest kind holds a case
// style, for RemovalTest a removal kind. Rows fill the struct by position, so moving a member
// means changing each table that uses it.
struct StemCase
{
    const char* name;
    // GoogleTest finds this friend by argument-dependent lookup and prints a row by its name.
    // Without it a failing row would be shown as a dump of the object's bytes.
    friend void PrintTo(const StemCase& c, std::ostream* os) { *os << c.name; }
    std::string stem;
    // Being an int, it can also carry values outside the named styles and kinds. The rows with 4,
    // -1 and 7 do so and expect the stem back unchanged.
    int kind;
    std::string expected;
};

} // namespace

// Empty but needed: the class name ties the test body to both tables, Cases and WordStarts, so
// each row of either runs the body once.
class LetterCaseTest : public testing::TestWithParam<StemCase>
{
};

TEST_P(LetterCaseTest, Applies)
{
    const StemCase& c = GetParam();
    const Text result = ApplyLetterCase(T(c.stem), c.kind);
    EXPECT_EQ(S(result), c.expected);
    // Both sizes are counted in Text's own units. A style that made the name longer or shorter in
    // those units would fail here, even if a row's expected string agreed with it.
    EXPECT_EQ(result.size(), T(c.stem).size());
}

// First-word style passes over digits before the first letter, so "123 ABC" gives "123 Abc".
// Each-word style raises a letter after a space, hyphen, digit, underscore, bracket or dot, but
// not after an apostrophe: "mary-jane o'neil 2nd" gives "Mary-Jane O'neil 2Nd". The literals with
// \xe9 are split in two because a hex escape takes in every hex digit that follows, and c and d
// are hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterCaseTest,
    testing::Values(
        StemCase{"FirstWordOnlyFirstLetter", "HELLO WORLD.TAR", FirstWordCapital, "Hello world.tar"},
        StemCase{"FirstWordAfterDigits", "123 ABC", FirstWordCapital, "123 Abc"},
        StemCase{"FirstWordWithoutLetters", "2024", FirstWordCapital, "2024"},
        StemCase{"FirstWordCyrillic", "ПРИВЕТ МИР", FirstWordCapital, "Привет мир"},
        StemCase{"FirstWordGreek", "ΚΑΛΗΜΕΡΑ ΚΟΣΜΕ", FirstWordCapital, "Καλημερα κοσμε"},
        StemCase{"EachWordSeparators", "mary-jane o'neil 2nd", EachWordCapital, "Mary-Jane O'neil 2Nd"},
        StemCase{"EachWordApostropheAtWordStart", "'quoted'", EachWordCapital, "'quoted'"},
        StemCase{"EachWordContraction", "it's", EachWordCapital, "It's"},
        StemCase{"EachWordUnderscoreAndBracket", "a_b(c)d.e", EachWordCapital, "A_B(C)D.E"},
        StemCase{"EachWordCyrillic", "ночной дозор", EachWordCapital, "Ночной Дозор"},
        StemCase{"EachWordOpaqueByteSeparates",
                 "ab\xe9"
                 "cd",
                 EachWordCapital,
                 "Ab\xe9"
                 "Cd"},
        StemCase{"AllUpperCyrillic", "привет", AllUpper, "ПРИВЕТ"},
        StemCase{"AllUpperAccented", "café", AllUpper, "CAFÉ"},
        StemCase{"AllLower", "MiXeD ЁЖ", AllLower, "mixed ёж"},
        StemCase{"UnknownStyleUnchanged", "MiXeD", 4, "MiXeD"},
        StemCase{"NegativeStyleUnchanged", "MiXeD", -1, "MiXeD"},
        StemCase{"EmptyStem", "", EachWordCapital, ""}),
    CaseName());

// Where a word starts in names beyond the Latin and Cyrillic letters: a letter without case and a
// combining mark continue their word; only a digit, a space, punctuation or an undecodable byte
// starts the next one.
INSTANTIATE_TEST_SUITE_P(
    WordStarts, LetterCaseTest,
    testing::Values(
        StemCase{"EachWordSharpS", "straße ab", EachWordCapital, "Straße Ab"},
        StemCase{"EachWordSharpSInside", "maßen", EachWordCapital, "Maßen"},
        StemCase{"EachWordSharpSBeforeDigit", "ß2ab", EachWordCapital, "ß2Ab"},
        StemCase{"EachWordDecomposedAcute", "e\u0301cole primaire", EachWordCapital, "E\u0301cole Primaire"},
        StemCase{"FirstWordDecomposedAcute", "E\u0301COLE PRIMAIRE", FirstWordCapital,
                 "E\u0301cole primaire"},
        StemCase{"EachWordMarkBeforeSpace", "cafe\u0301 noir", EachWordCapital, "Cafe\u0301 Noir"},
        StemCase{"EachWordMarkAfterDigitJoinsNothing", "2\u0301nd", EachWordCapital, "2\u0301Nd"},
        StemCase{"EachWordCyrillicDecomposedShortI", "пои\u0306мал ерша", EachWordCapital,
                 "Пои\u0306мал Ерша"},
        StemCase{"EachWordCyrillicHyphen", "ёлки-палки", EachWordCapital, "Ёлки-Палки"},
        StemCase{"EachWordGreekDecomposedTonos", "α\u0301λφα ω\u0301ρα", EachWordCapital,
                 "Α\u0301λφα Ω\u0301ρα"},
        StemCase{"EachWordModifierApostrophe", "o\u02BCneil", EachWordCapital, "O\u02BCneil"},
        StemCase{"EachWordCjkThenLatin", "東京tokyo 2020", EachWordCapital, "東京tokyo 2020"},
        StemCase{"EachWordCjkThenSpace", "東京 tokyo", EachWordCapital, "東京 Tokyo"},
        StemCase{"FirstWordStartsWithCjk", "東京 TOKYO", FirstWordCapital, "東京 tokyo"},
        StemCase{"FirstWordStartsWithSharpS", "ßAB", FirstWordCapital, "ßab"},
        StemCase{"EachWordHangul", "서울seoul 부산 busan", EachWordCapital, "서울seoul 부산 Busan"},
        StemCase{"EachWordHangulJamo", "\u1112\u1161\u11ABgul", EachWordCapital, "\u1112\u1161\u11ABgul"},
        StemCase{"FirstWordHangul", "서울 SEOUL", FirstWordCapital, "서울 seoul"},
        StemCase{"FirstWordOpaqueByteBeforeLetter",
                 "\xe9"
                 "ABC",
                 FirstWordCapital,
                 "\xe9"
                 "Abc"},
        StemCase{"EachWordOpaqueByteAfterMark",
                 "e\u0301\xe9"
                 "cd",
                 EachWordCapital,
                 "E\u0301\xe9"
                 "Cd"}),
    CaseName());

// Kept apart from LetterCaseTest although both take a StemCase: a table runs every TEST_P of its
// suite, so on one shared class the removal rows would reach ApplyLetterCase too.
class RemovalTest : public testing::TestWithParam<StemCase>
{
};

TEST_P(RemovalTest, Applies)
{
    const StemCase& c = GetParam();
    // The same set goes to each row, whatever its kind. LeadingDigits takes no notice of it:
    // "2024-report" keeps its hyphen although the set holds one.
    EXPECT_EQ(S(ApplyRemoval(T(c.stem), c.kind, T(",.-"))), c.expected);
}

// A run of spaces shrinks to one, also at the start, and a tab ends a run, so "a \t b" holds two
// runs of one space and stays. Trimming the edges takes tabs and line ends but not a no-break
// space. Leading digits go while the spaces around them stay: "  12 abc" keeps two spaces from
// before the digits and one from after, three in all. A stem that is a single digit, with or
// without spaces before it, is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovalTest,
    testing::Values(StemCase{"RepeatedSpacesRuns", "a    b  c", RepeatedSpaces, "a b c"},
                    StemCase{"RepeatedSpacesAtStart", "  a", RepeatedSpaces, " a"},
                    StemCase{"RepeatedSpacesOddRun", "a   b", RepeatedSpaces, "a b"},
                    StemCase{"RepeatedSpacesTabStays", "a \t b", RepeatedSpaces, "a \t b"},
                    StemCase{"RepeatedSpacesOnlySpaces", "     ", RepeatedSpaces, " "},
                    StemCase{"EdgeSpaces", " \t name \r\n", EdgeSpaces, "name"},
                    StemCase{"EdgeSpacesNoBreakSpaceStays", "\u00a0name ", EdgeSpaces, "\u00a0name"},
                    StemCase{"EdgeSpacesOnlyControls", " \t\x01 ", EdgeSpaces, ""},
                    StemCase{"LeadingDigitsTrack", "01 Intro", LeadingDigits, " Intro"},
                    StemCase{"LeadingDigitsYear", "2024-report", LeadingDigits, "-report"},
                    StemCase{"LeadingDigitsAfterSpaces", "  12 abc", LeadingDigits, "   abc"},
                    StemCase{"LeadingDigitsLoneDigit", "7", LeadingDigits, "7"},
                    StemCase{"LeadingDigitsSpacesThenLastDigit", "  7", LeadingDigits, "  7"},
                    StemCase{"LeadingDigitsAllDigits", "77", LeadingDigits, ""},
                    StemCase{"LeadingDigitsLetterFirst", "a1", LeadingDigits, "a1"},
                    StemCase{"LeadingDigitsArabicIndicStay", "١٢abc", LeadingDigits, "١٢abc"},
                    StemCase{"LeadingDigitsEmpty", "", LeadingDigits, ""},
                    StemCase{"Punctuation", "a,b.c-d", ChosenPunctuation, "abcd"},
                    StemCase{"PunctuationKeepsOthers", "a;b!c'd", ChosenPunctuation, "a;b!c'd"},
                    StemCase{"UnknownKindUnchanged", "a  b", 7, "a  b"}),
    CaseName());

// Calls ApplyRemoval directly, because the body of RemovalTest passes one fixed set and these
// checks need others.
TEST(Removal, PunctuationSetsAsStored)
{
    // The set passed in is the whole set: the question mark goes, while the dot, which the table's
    // set removes, stays.
    EXPECT_EQ(S(ApplyRemoval(T("what? a.b"), ChosenPunctuation, T("?"))), "what a.b");
    EXPECT_EQ(S(ApplyRemoval(T("a.b"), ChosenPunctuation, T(""))), "a.b");
    // A hand-edited set may hold letters; they go in both cases.
    EXPECT_EQ(S(ApplyRemoval(T("Бабушка"), ChosenPunctuation, T("б"))), "аушка");
}

// A row for ApplyReplacement. In "Photo photo" a search for "photo" matches once when matchCase is
// true and twice when it is false.
struct ReplacementCase
{
    const char* name;
    friend void PrintTo(const ReplacementCase& c, std::ostream* os) { *os << c.name; }
    // Three neighbouring strings filled by position. A row with two of them swapped still
    // compiles, so keep to stem, search, replacement, which is also the order of the call.
    std::string stem, search, replacement;
    bool matchCase;
    std::string expected;
};

class ReplacementTest : public testing::TestWithParam<ReplacementCase>
{
};

TEST_P(ReplacementTest, Applies)
{
    const ReplacementCase& c = GetParam();
    EXPECT_EQ(S(ApplyReplacement(T(c.stem), T(c.search), T(c.replacement), c.matchCase)), c.expected);
}

// Text that was put in is not searched again: "banana" with a turned into aa gives "baanaanaa",
// three replacements and no endless growth. Each space is a match of its own, so two spaces become
// two underscores. Ignoring case affects the search alone; the replacement goes in as written, and
// "Photo" becomes "img", not "Img".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacementTest,
    testing::Values(ReplacementCase{"MatchCase", "Photo photo", "photo", "img", true, "Photo img"},
                    ReplacementCase{"IgnoreCase", "Photo photo", "photo", "img", false, "img img"},
                    ReplacementCase{"Doubling", "banana", "a", "aa", true, "baanaanaa"},
                    ReplacementCase{"SpacesUntrimmed", "a b  c", " ", "_", true, "a_b__c"},
                    ReplacementCase{"EmptySearch", "abc", "", "x", true, "abc"},
                    ReplacementCase{"Cyrillic", "Песня - Исполнитель", " - ", " – ", true,
                                    "Песня – Исполнитель"}),
    CaseName());

struct AdditionCase
{
    const char* name;
    friend void PrintTo(const AdditionCase& c, std::ostream* os) { *os << c.name; }
    std::string stem;
    // An int, so that a row can pass 3, which is none of the named places and leaves the stem
    // alone.
    int place;
    // The position is text because ApplyAddition parses it itself. Rows can therefore give forms
    // such as "+3" and "$3", both read as 3.
    std::string text, position, expected;
};

class AdditionTest : public testing::TestWithParam<AdditionCase>
{
};

TEST_P(AdditionTest, Applies)
{
    const AdditionCase& c = GetParam();
    EXPECT_EQ(S(ApplyAddition(T(c.stem), c.place, T(c.text), T(c.position))), c.expected);
}

// Positions count from 1: with 3, "abcdef" gets its hyphen after c, and with 6, its length, at the
// end. Positions outside that range, here 0, -2 and 7, leave the stem unchanged and raise no
// error. The count is in code points: the letters of "Привет" take two bytes each in UTF-8, so a
// byte count of 2 would land after the first letter, not the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdditionTest,
    testing::Values(AdditionCase{"AtStart", "name", AtStart, "new_", "", "new_name"},
                    AdditionCase{"AtEnd", "report", AtEnd, " (copy)", "", "report (copy)"},
                    AdditionCase{"AfterThird", "abcdef", AfterCharacter, "-", "3", "abc-def"},
                    AdditionCase{"AfterLast", "abcdef", AfterCharacter, "-", "6", "abcdef-"},
                    AdditionCase{"PastTheEnd", "abcdef", AfterCharacter, "-", "7", "abcdef"},
                    AdditionCase{"Zero", "abcdef", AfterCharacter, "-", "0", "abcdef"},
                    AdditionCase{"Negative", "abcdef", AfterCharacter, "-", "-2", "abcdef"},
                    AdditionCase{"PlusSign", "abcdef", AfterCharacter, "-", "+3", "abc-def"},
                    AdditionCase{"HexPrefix", "abcdef", AfterCharacter, "-", "$3", "abc-def"},
                    AdditionCase{"CountsCodePoints", "Привет", AfterCharacter, "!", "2", "Пр!ивет"},
                    AdditionCase{"EmptyPosition", "abc", AfterCharacter, "-", "", "abc"},
                    AdditionCase{"EmptyText", "abc", AtStart, "", "", "abc"},
                    AdditionCase{"UnknownPlace", "abc", 3, "x", "", "abc"}),
    CaseName());

// A position that is not a number is an error, unlike one out of range, which the table shows
// being ignored. The loop makes the same call with two texts to show that the text does not
// matter.
TEST(Addition, BadPositionFailsWhateverTheText)
{
    for (const std::string text : {"-", ""}) {
        try {
            ApplyAddition(T("abc"), AfterCharacter, T(text), T("x"));
            // Reached only when the call returns without throwing. ADD_FAILURE records the failure
            // and goes on, so the next text is still tried.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), "'x' is not a valid integer value");
        }
    }
    // The position is read only when adding after a character.
    EXPECT_EQ(S(ApplyAddition(T("abc"), AtEnd, T("!"), T("x"))), "abc!");
}

struct ShiftCase
{
    const char* name;
    friend void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }
    std::string stem;
    // Increase counts up; the row with 7 shows that a value which is neither named direction
    // counts down.
    int direction;
    // The threshold is text, as the position of an addition is, and a number below it is left
    // alone.
    std::string from, expected;
};

class NumberShiftTest : public testing::TestWithParam<ShiftCase>
{
};

TEST_P(NumberShiftTest, Applies)
{
    const ShiftCase& c = GetParam();
    EXPECT_EQ(S(ApplyNumberShift(T(c.stem), c.direction, T(c.from))), c.expected);
}

// Only the first run of ASCII digits changes: "2019 trip 03" becomes "2020 trip 03". The old width
// is a minimum, filled with zeros: 009 gives 010, 10 counted down gives 09, and 99 grows to 100.
// The threshold is inclusive, so with 5 "a4" stays and "a5" becomes "a6". Zero does not go below
// zero. The result needs more than a signed 32-bit integer, since 2147483647 goes up to
// 2147483648.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberShiftTest,
    testing::Values(ShiftCase{"Carry", "track 9", Increase, "0", "track 10"},
                    ShiftCase{"KeepsWidth", "track 09", Increase, "0", "track 10"},
                    ShiftCase{"KeepsLeadingZeros", "track 009", Increase, "0", "track 010"},
                    ShiftCase{"Grows", "track 99", Increase, "0", "track 100"},
                    ShiftCase{"DecreasePads", "img10", Decrease, "0", "img09"},
                    ShiftCase{"DecreaseStopsAtZero", "file 0", Decrease, "0", "file 0"},
                    ShiftCase{"DecreaseZeroKeepsWidth", "file 00", Decrease, "0", "file 00"},
                    ShiftCase{"OnlyFirstRun", "a1b2", Decrease, "0", "a0b2"},
                    ShiftCase{"BelowThreshold", "a4", Increase, "5", "a4"},
                    ShiftCase{"AtThreshold", "a5", Increase, "5", "a6"},
                    ShiftCase{"FirstRunOnly", "2019 trip 03", Increase, "0", "2020 trip 03"},
                    ShiftCase{"EmptyThresholdIsZero", "v1", Increase, "", "v2"},
                    ShiftCase{"NegativeThreshold", "v0", Decrease, "-5", "v0"},
                    ShiftCase{"AnyOtherDirectionDecreases", "v5", 7, "0", "v4"},
                    ShiftCase{"TwentyDigits", "00000000000000000001", Increase, "0", "00000000000000000002"},
                    ShiftCase{"LargestValueDoesNotWrap", "n2147483647", Increase, "0", "n2147483648"},
                    ShiftCase{"LargestValueDown", "n2147483647", Decrease, "0", "n2147483646"},
                    ShiftCase{"NoDigits", "Intro", Increase, "0", "Intro"},
                    ShiftCase{"NonAsciiDigitsIgnored", "٣ and 4", Increase, "0", "٣ and 5"},
                    ShiftCase{"CyrillicAround", "Глава 7 часть 2", Increase, "0", "Глава 8 часть 2"}),
    CaseName());

// Two texts can fail to convert, the digits found in the stem and the threshold, and the message
// quotes the one that failed in full.
TEST(NumberShift, ConversionErrors)
{
    struct Case
    {
        std::string stem, from, message;
    };
    // 99999999999 is beyond 2147483647, the largest number that the table above shifts. The last
    // row fails on its trailing space alone, so the threshold is not trimmed before it is read.
    const Case cases[] = {
        {"run 99999999999", "0", "'99999999999' is not a valid integer value"},
        {"no digits", "x", "'x' is not a valid integer value"}, // the threshold is read for every stem
        {"5", "5 ", "'5 ' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // Adds the stem to the output of a failure, since these rows share one test and have no
        // names of their own.
        SCOPED_TRACE(c.stem);
        try {
            ApplyNumberShift(T(c.stem), Increase, T(c.from));
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}
