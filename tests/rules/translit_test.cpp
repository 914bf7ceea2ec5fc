#include "test_support.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

const RuleStep Russian = Step("translit");
const RuleStep Ascii = Step("translit", {{"scheme", "latin-ascii"}});

} // namespace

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

// The plain ASCII of a hard sign is a double quote, which no new name may gain: such a name is
// built, and the walk stops at it as at any forbidden name.
TEST(TranslitTest, AsciiOfAHardSignIsAForbiddenName)
{
    RenameRecipe recipe;
    recipe.steps = {Ascii};
    const NewNameResult result = NameBuilder(recipe).Build("объём.txt", NameContext{});
    EXPECT_EQ(result.NewName, "ob\"em.txt");
    EXPECT_FALSE(result.Accepted);
}
