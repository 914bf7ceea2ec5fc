#include "rules/case_mapping.h"
#include "rules/conversion_error.h"
#include "rules/file_extension.h"
#include "rules/file_name_check.h"
#include "rules/replace_all.h"
#include "rules/text_to_integer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillory;

TEST(TextModel, ValidUtf8DecodesToCodePoints)
{
    EXPECT_EQ(T("Привет"), U"Привет");
    EXPECT_EQ(T("日本語.txt"), U"日本語.txt");
    EXPECT_EQ(T("😀"), U"😀");
}

TEST(TextModel, InvalidBytesRoundTripExactly)
{
    const std::string samples[] = {
        "\xff\xfe name",            // bytes that never start UTF-8
        "caf\xe9.txt",              // Latin-1 é
        "\xcf\xf0\xe8\xe2\xe5\xf2", // «Привет» in Windows-1251
        "\xc0\xaf",                 // overlong slash
        "\xed\xa0\x80",             // UTF-8 encoded surrogate
        "\xf4\x90\x80\x80",         // above U+10FFFF
        "ok\xe2\x82",               // truncated sequence at the end
        std::string("a\0b", 3),
    };
    for (const std::string& bytes : samples) {
        SCOPED_TRACE(bytes);
        const Text text = DecodeName(bytes);
        EXPECT_EQ(EncodeName(text), bytes);
    }
    EXPECT_EQ(T("caf\xe9"), (Text{U'c', U'a', U'f', 0xDCE9}));
}

TEST(CaseMapping, MapsEveryScriptAndKeepsLength)
{
    struct Case
    {
        std::string text, upper, lower;
    };
    const Case cases[] = {
        {"Hello, World 42", "HELLO, WORLD 42", "hello, world 42"},
        {"Привет Мир ёж", "ПРИВЕТ МИР ЁЖ", "привет мир ёж"},
        {"café Ωμέγα", "CAFÉ ΩΜΈΓΑ", "café ωμέγα"},
        {"straße", "STRAßE", "straße"}, // the simple mapping keeps ß: one code point stays one
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(S(UpperAnsi(T(c.text))), c.upper);
        EXPECT_EQ(S(LowerAnsi(T(c.text))), c.lower);
        EXPECT_EQ(UpperAnsi(T(c.text)).size(), T(c.text).size());
    }
    const Text opaque = T("a\xe9z");
    EXPECT_EQ(S(UpperAnsi(opaque)), "A\xe9Z");
    EXPECT_FALSE(IsLetter(opaque[1]));
    EXPECT_TRUE(IsLetter(U'ж'));
    EXPECT_FALSE(IsLetter(U'7'));
}

TEST(CaseMapping, SameIgnoringCaseComparesNamesAsACaseBlindFolderDoes)
{
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Report.TXT", "report.txt", true},
        {"report.txt", "report.txt", true},
        {"report.txt", "report.tx", false},
        {"a-b_c 1.txt", "A-B_C 1.TXT", true},
        {"a@", "A`", false},   // neighbours of the letters are no letters
        {"[x]", "{X}", false}, // nor are the codes 32 above them
        {"\xd0\x9f\xd1\x80\xd0\xb8", "\xd0\xbf\xd0\xa0\xd0\x98", true}, // «При» and «пРИ»
        {"\xe2\x84\xaa.txt", "k.txt", true},                            // the Kelvin sign lowers to "k"
        {"caf\xe9", "CAF\xc9", false},                                  // opaque bytes keep their case
        {"caf\xe9", "caf\xe9", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// Each pair of names as each kind of case-blind file system takes it: one name (true) or two.
// exFAT and NTFS volumes upper-case one UTF-16 unit at a time by the table they carry, which is
// not Unicode's mapping; vfat with UTF-8 names folds the ASCII letters only.
TEST(CaseMapping, SameIgnoringCaseFollowsEachFileSystemsFolding)
{
    const struct
    {
        const char* a;
        const char* b;
        bool lower, exFat, ntfs, ascii;
    } cases[] = {
        {"Report.TXT", "report.txt", true, true, true, true},
        {"a@", "A`", false, false, false, false},
        {"\xd0\xb6.txt", "\xd0\x96.TXT", true, true, true, false},           // ж, Ж
        {"\xef\xbd\x81", "\xef\xbc\xa1", true, true, true, false},           // fullwidth ａ, Ａ
        {"\xe2\xb1\xa5", "\xc8\xba", true, true, true, false},               // ⱥ, Ⱥ
        {"\xc7\x86q", "\xc7\x84Q", true, true, true, false},                 // ǆq, ǄQ
        {"\xc7\x85q", "\xc7\x84Q", true, false, false, false},               // title-case ǅ stays
        {"\xc4\xb1q", "IQ", false, false, false, false},                     // dotless ı stays
        {"iq", "\xc4\xb0Q", true, false, false, false},                      // İ lowers to i only
        {"\xc3\x9f", "\xe1\xba\x9e", true, false, false, false},             // ß, ẞ
        {"\xcf\x83\xcf\x82", "\xce\xa3\xce\xa3", false, true, false, false}, // σς, ΣΣ
        {"\xcd\xb7", "\xcd\xb6", true, false, true, false},                  // ͷ, Ͷ: NTFS only
        {"\xe1\x83\x90", "\xe1\xb2\x90", true, false, false, false},         // Georgian ა, Ა
        {"\xf0\x90\x90\xa8", "\xf0\x90\x90\x80", true, false, false, false}, // 𐐨, 𐐀: two units each
        {"\xe2\x84\xaa.txt", "k.txt", true, false, false, false},            // the Kelvin sign
        {"caf\xe9", "CAF\xc9", false, false, false, false},                  // opaque bytes keep their case
        {"caf\xe9", "CAF\xe9", true, true, true, true},
    };
    for (const auto& c : cases) {
        for (const auto& [folding, same] :
             {std::pair{CaseFolding::Lower, c.lower}, std::pair{CaseFolding::ExFatUpcase, c.exFat},
              std::pair{CaseFolding::NtfsUpcase, c.ntfs}, std::pair{CaseFolding::AsciiOnly, c.ascii}}) {
            const int f = static_cast<int>(folding);
            EXPECT_EQ(SameIgnoringCase(c.a, c.b, folding), same) << c.a << " / " << c.b << " by " << f;
            EXPECT_EQ(SameIgnoringCase(c.b, c.a, folding), same) << c.b << " / " << c.a << " by " << f;
            EXPECT_EQ(CaseKey(c.a, folding) == CaseKey(c.b, folding), same)
                << c.a << " / " << c.b << " by " << f;
        }
    }
}

TEST(TextModel, Utf16LengthCountsTheUnitsOfEachCodePoint)
{
    const std::pair<std::string, size_t> cases[] = {
        {"", 0},
        {"abc.txt", 7},
        {"\xd0\xb6\xd0\xb6", 2}, // two Cyrillic letters, four bytes
        {"\xe6\x97\xa5", 1},     // 日
        {"\xf0\x90\x90\x80"
         "a",
         3},             // 𐐀 is a surrogate pair
        {"\xff\xfe", 2}, // undecodable bytes count one each
    };
    for (const auto& [name, length] : cases)
        EXPECT_EQ(Utf16Length(name), length) << name;
}

struct ReplaceCase
{
    const char* name;
    friend void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }
    std::string text, pattern, replacement;
    bool ignoreCase;
    std::string expected;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceAllTest, Replaces)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(S(ReplaceAll(T(c.text), T(c.pattern), T(c.replacement), c.ignoreCase)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    testing::Values(ReplaceCase{"PairsWithoutOverlap", "aaaa", "aa", "a", false, "aa"},
                    ReplaceCase{"IgnoringCaseKeepsTheRest", "AbcaB", "ab", "x", true, "xcx"},
                    ReplaceCase{"MatchingCase", "AbcaB", "ab", "x", false, "AbcaB"},
                    ReplaceCase{"InsertedTextIsNotSearchedAgain", "banana", "a", "aa", false, "baanaanaa"},
                    ReplaceCase{"ScanContinuesAfterMatch", "aab", "ab", "b", false, "ab"},
                    ReplaceCase{"EmptyPattern", "text", "", "x", false, "text"},
                    ReplaceCase{"EmptyText", "", "a", "x", false, ""},
                    ReplaceCase{"EmptyReplacementDeletes", "a-b-c", "-", "", false, "abc"},
                    ReplaceCase{"CyrillicIgnoringCase", "Фото фото ФОТО", "фото", "img", true, "img img img"},
                    ReplaceCase{"ReplacementInsertedAsTyped", "x", "X", "Yy", true, "Yy"}),
    CaseName());

TEST(TextToInteger, ReadsNumbers)
{
    struct Case
    {
        std::string text;
        int32_t expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"007", 7},
        {" 12", 12},
        {"   -5", -5},
        {"+3", 3},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$3", 3},
        {"0x1A", 26},
        {"0X1a", 26},
        {"x10", 16},
        {"X10", 16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"-$10", -16},
        {"$000000000001", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInteger(T(c.text)), c.expected);
    }
}

TEST(TextToInteger, RejectsWithTheWholeTextInTheMessage)
{
    const std::string bad[] = {
        "",    "   ", "+",    "-",    "12 ",        "1 2",         "12a",         "a12",
        "$",   "0x",  "x",    "$G",   "2147483648", "-2147483649", "99999999999", "$1FFFFFFFF",
        "--1", "+-1", "\t1",  "１２", // full-width digits are not ASCII digits
        "3.0", "1e3", "0x-1",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        try {
            TextToInteger(T(text));
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
            EXPECT_EQ(error.FailedText(), text);
        }
    }
}

TEST(FileExtension, TakesTheLastDot)
{
    const std::pair<std::string, std::string> cases[] = {
        {"report.final.docx", ".docx"}, {"README", ""},     {"notes.", "."},  {".htaccess", ".htaccess"},
        {"archive.tar.gz", ".gz"},      {"dir.d/file", ""}, {"a\\b.c", ".c"}, {"a.b:c", ".b:c"},
        {"фото.JPG", ".JPG"},           {"", ""},
    };
    for (const auto& [name, extension] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(S(FileExtension(T(name))), extension);
    }
}

TEST(FileNameCheck, ForbiddenCharactersAlone)
{
    EXPECT_TRUE(IsAllowedFileName(T("")));
    EXPECT_TRUE(IsAllowedFileName(T("Отчёт 2024 (final).txt")));
    for (const char c : std::string("?\"*:\\/|<>")) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(IsAllowedFileName(T(std::string("a") + c + "b")));
    }
    EXPECT_FALSE(IsAllowedFileName(Text(U"a\0b", 3)));
}

TEST(FileNameCheck, OnlyAddedForbiddenCharactersCount)
{
    struct Case
    {
        std::string newName, oldName;
        bool allowed;
    };
    const Case cases[] = {
        {"WHAT?", "what?", true},                             // the old name had it already
        {"a??", "a?", false},                                 // one more than before
        {"a:b.txt", "a-b.txt", false}, {"x/y", "x-y", false}, // would name a path in a sub-folder
        {"same?*", "same?*", true},                           // unchanged is always accepted
        {"b<a>", "a<b>", true},        {"plain", "plain?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        EXPECT_EQ(IsAllowedFileName(T(c.newName), T(c.oldName)), c.allowed);
    }
}
