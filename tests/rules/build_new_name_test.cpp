/*
 * Runs whole renames through BuildNewName and compares the built name and the Accepted flag with
 * tables of expected results. Options starts from default settings for a mode and lets a callback
 * change some of them, so many rows also depend on the defaults they leave alone. Separate tests
 * cover settings that throw ConversionError, one NameBuilder reused over several names, and the
 * range of modes. NormalisedOptions is checked on its own table, which compares the cleaned option
 * texts and not a name.
 */
#include "rules/build_new_name.h"
#include "rules/conversion_error.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillory;

namespace {

// An aggregate filled by position: a field inserted before accepted would shift the values in the
// rows below.
struct PipelineCase
{
    const char* name;
    // GoogleTest finds this through argument-dependent lookup when it prints the parameter.
    // Without it a failure would show the raw bytes of the struct instead of a readable label.
    friend void PrintTo(const PipelineCase& c, std::ostream* os) { *os << c.name; }
    std::string oldName;
    RenameOptions options;
    std::string expected;
    // Left out by rows that expect acceptance. The two rows whose replacement brings in a colon or
    // a slash set it to false.
    bool accepted = true;
};

} // namespace

class BuildNewNameTest : public testing::TestWithParam<PipelineCase>
{
};

// Both fields are compared even for a refused name, because the builder still returns the text it
// made: "a:b.txt" comes back in NewName with Accepted false. EXPECT lets one failing field leave
// the other reported.
TEST_P(BuildNewNameTest, Builds)
{
    const PipelineCase& c = GetParam();
    const NewNameResult result = BuildNewName(c.oldName, c.options);
    EXPECT_EQ(result.NewName, c.expected);
    EXPECT_EQ(result.Accepted, c.accepted);
}

// Makes the rule work on the full name instead of the part before the last dot. With it "HELLO
// WORLD.TXT" becomes "Hello world.txt"; without it the ending stays ".TXT".
const auto noExtension = [](RenameOptions& o) { o.KeepExtension = false; };

// With the extension kept, a name splits at its last dot: "archive.tar.gz" has the stem
// "archive.tar", so ".gz" stays in lower case. A leading dot counts too, which leaves ".htaccess"
// with an empty stem and puts added text before the dot. The number shift rows use the default
// shift of one on the first number of the stem: "release1.2" becomes "release2.2", and "track 9"
// grows a digit to "track 10".
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildNewNameTest,
    testing::Values(
        PipelineCase{"NoneKeepsName", "Any Name.TXT", Options(RenameMode::None), "Any Name.TXT"},
        PipelineCase{"UpperKeepsExtension", "archive.tar.gz",
                     Options(RenameMode::LetterCase, [](auto& o) { o.CaseStyle = AllUpper; }),
                     "ARCHIVE.TAR.gz"},
        PipelineCase{"UpperWholeName", "a.txt",
                     Options(RenameMode::LetterCase,
                             [](auto& o) {
                                 // Pairs with the row above: the same style reaches "txt" here
                                 // because the extension is not set aside.
                                 o.CaseStyle = AllUpper;
                                 o.KeepExtension = false;
                             }),
                     "A.TXT"},
        PipelineCase{"FirstWordKeepsExtension", "HELLO WORLD.TXT", Options(RenameMode::LetterCase),
                     "Hello world.TXT"},
        PipelineCase{"FirstWordWholeName", "HELLO WORLD.TXT", Options(RenameMode::LetterCase, noExtension),
                     "Hello world.txt"},
        PipelineCase{"EachWordWholeName", "my file.txt",
                     Options(RenameMode::LetterCase,
                             [](auto& o) {
                                 // The dot separates words as a space does, so the whole name "my
                                 // file.txt" has three words and ends in "Txt".
                                 o.CaseStyle = EachWordCapital;
                                 o.KeepExtension = false;
                             }),
                     "My File.Txt"},
        PipelineCase{"CyrillicTitle", "ЛЕТО В ДЕРЕВНЕ.jpg", Options(RenameMode::LetterCase),
                     "Лето в деревне.jpg"},
        PipelineCase{"InvalidUtf8SurvivesUpper", "caf\xe9 menu.txt",
                     Options(RenameMode::LetterCase, [](auto& o) { o.CaseStyle = AllUpper; }),
                     "CAF\xe9 MENU.txt"},
        PipelineCase{"AddAtStartOfHiddenName", ".htaccess",
                     Options(RenameMode::Addition, [](auto& o) { o.AddText = "x"; }), "x.htaccess"},
        PipelineCase{"AddAtEndOfTrailingDot", "notes.",
                     Options(RenameMode::Addition,
                             [](auto& o) {
                                 // The final dot alone is the extension of "notes.", so the end of
                                 // the stem lies before it and the result is "notes1.", not
                                 // "notes.1".
                                 o.AddPlace = AtEnd;
                                 o.AddText = "1";
                             }),
                     "notes1."},
        PipelineCase{"AddCopyBeforeExtension", "report.doc",
                     Options(RenameMode::Addition,
                             [](auto& o) {
                                 o.AddPlace = AtEnd;
                                 // The space is part of the added text; the rule puts no separator
                                 // of its own between "report" and "(copy)".
                                 o.AddText = " (copy)";
                             }),
                     "report (copy).doc"},
        PipelineCase{"EdgeSpacesBeforeExtension", "name .txt",
                     Options(RenameMode::Removal, [](auto& o) { o.RemovalKind = EdgeSpaces; }), "name.txt"},
        PipelineCase{"EdgeSpacesOnlySpaces", "   .txt",
                     Options(RenameMode::Removal, [](auto& o) { o.RemovalKind = EdgeSpaces; }), ".txt"},
        PipelineCase{"LeadingDigitsEmptyStem", ".htaccess",
                     Options(RenameMode::Removal, [](auto& o) { o.RemovalKind = LeadingDigits; }),
                     ".htaccess"},
        PipelineCase{"LeadingDigitsWholeStem", "12.mp3",
                     Options(RenameMode::Removal, [](auto& o) { o.RemovalKind = LeadingDigits; }), ".mp3"},
        PipelineCase{"PunctuationTakesExtensionDot", "a.b.txt",
                     Options(RenameMode::Removal,
                             [](auto& o) {
                                 o.RemovalKind = ChosenPunctuation;
                                 // A set of characters, not a sequence to search for: ",.-" does
                                 // not occur in "a.b.txt", yet both dots go. The next row leaves
                                 // this field at its default, and there the dot and the comma in
                                 // the stem "a.b,c" survive.
                                 o.Punctuation = ",.-";
                                 // Needed for the second dot to be removed, since otherwise it
                                 // would belong to the extension that is set aside.
                                 o.KeepExtension = false;
                             }),
                     "abtxt"},
        PipelineCase{"SentinelPunctuationChangesNothing", "a.b,c.txt",
                     Options(RenameMode::Removal, [](auto& o) { o.RemovalKind = ChosenPunctuation; }),
                     "a.b,c.txt"},
        PipelineCase{"ReplaceDotsWholeName", "a.b.txt",
                     Options(RenameMode::Replacement,
                             [](auto& o) {
                                 // The search text is taken literally. Read as a regular
                                 // expression, a dot would match each character and turn the whole
                                 // name into underscores.
                                 o.SearchText = ".";
                                 o.ReplacementText = "_";
                                 o.KeepExtension = false;
                             }),
                     "a_b_txt"},
        PipelineCase{"ReplaceDotsInStem", "a.b.txt",
                     Options(RenameMode::Replacement,
                             [](auto& o) {
                                 // The same search with the extension kept: the stem "a.b" changes
                                 // to "a_b" and the dot of ".txt" is out of reach.
                                 o.SearchText = ".";
                                 o.ReplacementText = "_";
                             }),
                     "a_b.txt"},
        PipelineCase{"ReplacementAddsColon", "a-b.txt",
                     Options(RenameMode::Replacement,
                             [](auto& o) {
                                 o.SearchText = "-";
                                 // The forbidden character comes from the options here. Compare
                                 // the row with "what?.txt", where the question mark was already
                                 // in the old name and the result stays accepted.
                                 o.ReplacementText = ":";
                             }),
                     "a:b.txt", false},
        PipelineCase{"ReplacementAddsSlash", "a-b.txt",
                     Options(RenameMode::Replacement,
                             [](auto& o) {
                                 o.SearchText = "-";
                                 // A slash would split the result into a folder and a name, so the
                                 // text is built but not accepted.
                                 o.ReplacementText = "/";
                             }),
                     "a/b.txt", false},
        PipelineCase{"ExistingQuestionMarkIsNoFault", "what?.txt",
                     Options(RenameMode::LetterCase, [](auto& o) { o.CaseStyle = AllUpper; }), "WHAT?.txt"},
        PipelineCase{"ShiftInStemOnly", "release1.2.txt", Options(RenameMode::NumberShift), "release2.2.txt"},
        PipelineCase{"ShiftSkipsExtensionDigits", "mp3 list.mp3", Options(RenameMode::NumberShift),
                     "mp4 list.mp3"},
        PipelineCase{"ShiftTrack", "track 9.mp3", Options(RenameMode::NumberShift), "track 10.mp3"}),
    CaseName());

// Settings that cannot be converted to a number throw out of BuildNewName; they are not reported
// through Accepted, so a caller has to handle both ways of failing.
TEST(BuildNewName, ConversionErrorsLeaveThePipeline)
{
    const RenameOptions badPosition = Options(RenameMode::Addition, [](auto& o) {
        o.AddPlace = AfterCharacter;
        o.AddText = "-";
        // Starts with valid digits on purpose: a conversion that stopped at the first letter would
        // read 12 and pass, while the whole text has to be a number.
        o.AddPositionText = "12a";
    });
    EXPECT_THROW(BuildNewName("abc.txt", badPosition), ConversionError);

    // The name holds no digits, so there is nothing to compare with the threshold. The throw shows
    // that a bad threshold is reported even when the name would not need it.
    const RenameOptions badThreshold =
        Options(RenameMode::NumberShift, [](auto& o) { o.ShiftFromText = "x"; });
    EXPECT_THROW(BuildNewName("no digits.txt", badThreshold), ConversionError);

    // With the extension kept, digits of the extension never reach the shift.
    EXPECT_EQ(BuildNewName("name.99999999999", Options(RenameMode::NumberShift)).NewName, "name.99999999999");
    // Now the eleven digits belong to the text being shifted. 99999999999 is more than 32 bits can
    // hold, and the conversion throws instead of wrapping or leaving the name alone.
    EXPECT_THROW(BuildNewName("name.99999999999", Options(RenameMode::NumberShift, noExtension)),
                 ConversionError);
}

// One builder serves four names in a row, so anything it carried over from an earlier name would
// show as a difference from the fresh call.
TEST(BuildNewName, NameBuilderMatchesOneOffCalls)
{
    const RenameOptions options = Options(RenameMode::Replacement, [](auto& o) {
        o.SearchText = "фото";
        o.ReplacementText = "img";
        // Ignoring case has to work for Cyrillic letters as well, or "ФОТО" would not match the
        // search text "фото".
        o.MatchCase = false;
    });
    const NameBuilder builder(options);
    // Beyond the two matching names, the list has bytes that are not valid UTF-8 and an empty
    // name, for which both ways must also agree.
    for (const std::string name : {"Фото 1.jpg", "ФОТО-фото.JPG", "\xff\xfe.bin", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(builder.Build(name, NameContext{}).NewName, BuildNewName(name, options).NewName);
    }
    // The loop compares two results with each other and would pass if both were wrong in the same
    // way. This pins the actual text, with both spellings replaced and the extension untouched.
    EXPECT_EQ(builder.Build("ФОТО-фото.JPG", NameContext{}).NewName, "img-img.JPG");
}

// The tests that go through every mode take the range from RenameModeCount. Every mode keeps a stem
// it has nothing to change, while a value the builder knows no mode for keeps only the extension:
// a mode added after LastRenameMode without moving it along fails here rather than go untested.
TEST(BuildNewName, RenameModeCountCoversEveryMode)
{
    for (int mode = 0; mode < RenameModeCount; ++mode) {
        SCOPED_TRACE(mode);
        // Checks for a lost stem and not for an unchanged name, because default settings may still
        // alter it: letter case with the default style turns "abc.txt" into "Abc.txt".
        EXPECT_NE(BuildNewName("abc.txt", Options(static_cast<RenameMode>(mode))).NewName, ".txt");
    }
    EXPECT_EQ(BuildNewName("abc.txt", Options(static_cast<RenameMode>(RenameModeCount))).NewName, ".txt");
}

namespace {

struct NormaliseCase
{
    const char* name;
    friend void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.name; }
    RenameOptions options;
    std::string position;  // AddPositionText afterwards
    std::string threshold; // ShiftFromText afterwards
};

// The inner lambda copies the text, since the reference parameter may be bound to a temporary
// string made from a literal and must not outlive it.
const auto afterCharacter = [](const std::string& position) {
    return [position](RenameOptions& o) {
        o.AddPlace = AfterCharacter;
        o.AddPositionText = position;
    };
};

} // namespace

// The texts a run uses, which the window also writes back into its edits before a run.
class NormalisedOptionsTest : public testing::TestWithParam<NormaliseCase>
{
};

// Besides the two texts that may be rewritten, the mode and the added text are compared with the
// input to show that normalising leaves them alone.
TEST_P(NormalisedOptionsTest, Normalises)
{
    const NormaliseCase& c = GetParam();
    const RenameOptions normalised = NormalisedOptions(c.options);
    EXPECT_EQ(normalised.AddPositionText, c.position);
    EXPECT_EQ(normalised.ShiftFromText, c.threshold);
    EXPECT_EQ(normalised.Mode, c.options.Mode);
    EXPECT_EQ(normalised.AddText, c.options.AddText);
}

// Rows that do not set a text expect its default: "0" for the threshold and an empty position.
// Unlike the position, a threshold is not trimmed, so " 7" keeps its space; only an empty one is
// replaced, and only in the number shift mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalisedOptionsTest,
    testing::Values(
        // Codes 0 to 32 are cut from both ends, as edge spaces are removed from a name.
        NormaliseCase{"PositionTrimmed", Options(RenameMode::Addition, afterCharacter(" 3 \t")), "3", "0"},
        NormaliseCase{"PositionInnerSpaceKept", Options(RenameMode::Addition, afterCharacter("\x01 1 2\n")),
                      "1 2", "0"},
        NormaliseCase{"PositionNotANumberKept", Options(RenameMode::Addition, afterCharacter(" x ")), "x",
                      "0"},
        // Only after character N is the position read.
        NormaliseCase{"PositionOfAtEndUntouched",
                      Options(RenameMode::Addition,
                              [](auto& o) {
                                  o.AddPlace = AtEnd;
                                  o.AddPositionText = " 3 ";
                              }),
                      " 3 ", "0"},
        NormaliseCase{"PositionInAnotherModeUntouched",
                      Options(RenameMode::NumberShift, afterCharacter(" 3 ")), " 3 ", "0"},
        NormaliseCase{"EmptyThresholdIsZero",
                      Options(RenameMode::NumberShift, [](auto& o) { o.ShiftFromText = ""; }), "", "0"},
        NormaliseCase{"ThresholdKept",
                      Options(RenameMode::NumberShift, [](auto& o) { o.ShiftFromText = " 7"; }), "", " 7"},
        NormaliseCase{"EmptyThresholdInAnotherModeKept",
                      Options(RenameMode::Addition, [](auto& o) { o.ShiftFromText = ""; }), "", ""}),
    CaseName());
