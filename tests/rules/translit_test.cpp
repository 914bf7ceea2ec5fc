/*
 * Runs names through the translit step and checks the resulting text, and that no character
 * forbidden in file names appears. The fixed cases feed the shared StepTest table, while the test
 * at the end drives a NameBuilder itself. That test first tries chosen names, then takes its
 * inputs from ICU: whatever Latin-ASCII would spell with a forbidden character must still give an
 * accepted name.
 */
#include "rules/file_name_check.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <unicode/translit.h>
#include <unicode/uniset.h>

using namespace quillory;

namespace {

// Takes a string because a Cyrillic letter is two bytes in UTF-8, which std::string's
// count-and-char constructor cannot repeat. A count of zero or less gives an empty string.
std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// With no scheme value the step uses its default, which the table expects to keep non-ASCII marks
// such as ë and ʺ.
const RuleStep Russian = Step("translit");
const RuleStep Ascii = Step("translit", {{"scheme", "latin-ascii"}});

} // namespace

// The cases leave refusal at None, so growth alone is not expected to refuse a name: 127 letters щ
// go from 254 bytes to 508.
INSTANTIATE_TEST_SUITE_P(
    Translit, StepTest,
    testing::Values(StepCase{"RussianWords", "Привет, мир.txt", Russian, "Privet, mir.txt"},
                    StepCase{"RussianLettersOfSeveralLatin", "Щука Юлия", Russian, "Shchuka Yuliya"},
                    StepCase{"RussianKeepsItsMarks", "Ёлка объём", Russian, "Yëlka obʺyëm"},
                    StepCase{"RussianLeavesLatinAlone", "Отчёт report 2024.doc", Russian,
                             "Otchët report 2024.doc"},
                    StepCase{"ExtensionIsKept", "Отчёт.ДОК", Russian, "Otchët.ДОК"},
                    StepCase{"AsciiOfCyrillic", "Лето", Ascii, "Leto"},
                    StepCase{"AsciiOfLatinLetters", "Ærøskøbing Straße", Ascii, "AEroskobing Strasse"},
                    StepCase{"AsciiOfHan", "日本", Ascii, "ri ben"},
                    StepCase{"AsciiDropsCombiningMarks", "Cafe\xcc\x81 cre\xcc\x80me", Ascii, "Cafe creme"},
                    // Undecodable bytes stay, byte for byte, between letters that change.
                    StepCase{"RussianKeepsUndecodableBytes",
                             "Лето\xff\xfe"
                             "зима",
                             Russian,
                             "Leto\xff\xfe"
                             "zima"},
                    StepCase{"AsciiKeepsUndecodableBytes", "\xe9t\xe9 \xd0", Ascii, "\xe9t\xe9 \xd0"},
                    StepCase{"AsciiKeepsBytesBesideLetters",
                             "\xff"
                             "é\xfe",
                             Ascii,
                             "\xff"
                             "e\xfe"},
                    // 127 Cyrillic letters fill 254 bytes; in Latin they take half as many.
                    StepCase{"LongestCyrillicName", Repeated("а", 127), Russian, std::string(127, 'a')},
                    StepCase{"GrowsPastTheLimitOfAName", Repeated("щ", 127), Russian, Repeated("shch", 127)}),
    CaseName());

// No name gains a character no name may hold: the hard sign, whose plain ASCII would be a double
// quote, is dropped, and the characters whose ASCII holds one (guillemets, fullwidth punctuation)
// stay as they are.
TEST(TranslitTest, AsciiNeverGainsAForbiddenCharacter)
{
    RenameRecipe recipe;
    recipe.steps = {Ascii};
    const NameBuilder builder(recipe);
    const std::pair<const char*, const char*> cases[] = {
        {"объём.txt", "obem.txt"},
        {"«Мастер и Маргарита».txt", "«Master i Margarita».txt"},
        {"何？.txt", "he？.txt"},
        {"a：b｜c＊d.txt", "a：b｜c＊d.txt"},
        {"Привет, мир.txt", "Privet, mir.txt"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const NewNameResult result = builder.Build(name, NameContext{});
        EXPECT_EQ(result.NewName, expected);
        EXPECT_TRUE(result.Accepted);
    }
    // Every character (but letters) that ICU's own Latin-ASCII spells with a forbidden character.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> latinAscii(
        icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    // The set starts above ASCII and leaves out unassigned, private-use and surrogate code points;
    // a lone surrogate has no valid UTF-8 form to put in a name.
    const icu::UnicodeSet candidates(icu::UnicodeString("[[:^L:]&[\\u00A0-\\uFFFF]&[:^Cn:]&[:^Co:]&[:^Cs:]]"),
                                     status);
    // ICU calls do nothing once status holds a failure, so one check covers both objects. It must
    // stop the test here, since latinAscii may be null after a failure.
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    for (int32_t range = 0; range < candidates.getRangeCount(); ++range) {
        // Range ends are inclusive, hence the <=.
        for (UChar32 c = candidates.getRangeStart(range); c <= candidates.getRangeEnd(range); ++c) {
            icu::UnicodeString spelling(c);
            latinAscii->transliterate(spelling);
            std::string ascii;
            spelling.toUTF8String(ascii);
            // Only spellings with a forbidden character go on: ？ becomes a plain question mark and
            // is tested, © becomes (C) and is skipped.
            if (IsAllowedFileName(T(ascii)))
                continue;
            std::string name = "a";
            AppendUtf8(name, static_cast<char32_t>(c));
            SCOPED_TRACE(name);
            // Only acceptance is checked, so the step may keep, drop or respell the character.
            EXPECT_TRUE(builder.Build(name, NameContext{}).Accepted);
        }
    }
}
