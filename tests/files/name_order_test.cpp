// The list's alphabetical order and its glyphs: the order of awkward names (letter case, accents,
// Cyrillic, characters beyond 16 bits, bytes that are not UTF-8), and the executable extensions.
#include "files/file_list.h"
#include "files/name_order.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <unicode/coll.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

using namespace quillory;

namespace {

// Sets LC_ALL for the life of the object, so the order does not depend on the machine's locale.
class ScopedCollationLocale
{
public:
    explicit ScopedCollationLocale(const char* value)
    {
        if (const char* old = std::getenv("LC_ALL"))
            m_old = old;
        setenv("LC_ALL", value, 1);
    }
    ~ScopedCollationLocale()
    {
        if (m_old)
            setenv("LC_ALL", m_old->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    ScopedCollationLocale(const ScopedCollationLocale&) = delete;
    ScopedCollationLocale& operator=(const ScopedCollationLocale&) = delete;

private:
    std::optional<std::string> m_old;
};

std::vector<std::string> Sorted(const NameOrder& order, const std::vector<std::string>& names)
{
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::string> sorted;
    for (const size_t index : order.SortedIndexes(views))
        sorted.push_back(names[index]);
    return sorted;
}

// The root order, in which the C locale sorts: symbols, digits by character (not by value), Latin
// letters ignoring case (equal names ordered by their bytes, so capitals first), accents after the
// plain letter, Cyrillic after Latin, and undecodable bytes last.
const std::vector<std::string> RootOrder = {
    "\xF0\x9F\x98\x80.txt", // a character beyond 16 bits
    "10.txt",
    "9.txt",
    "alpha (2).txt",
    "alpha_1.txt",
    "Alpha.txt",
    "alpha.txt",
    "\xC3\xA5lpha.txt", // å
    "Zeta.txt",
    "\xD0\x91\xD0\xB5\xD1\x82\xD0\xB0.txt", // Бета
    "\xD0\xB1\xD0\xB5\xD1\x82\xD0\xB0.txt", // бета
    "\xD0\xB5\xD0\xB6.txt",                 // еж
    "\xD1\x91\xD0\xB6.txt",                 // ёж
    "\xED\xA0\x80.txt",                     // an encoded surrogate: three undecodable bytes
    "\xFF.txt",
};

TEST(NameOrderTest, SortsAwkwardNamesInTheRootOrderWhateverTheirInputOrder)
{
    const ScopedCollationLocale locale("C");
    const NameOrder order;
    std::vector<std::string> names = RootOrder;
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(Sorted(order, names), RootOrder);
        std::reverse(names.begin(), names.end());
        if (turn == 1)
            std::rotate(names.begin(), names.begin() + 5, names.end());
    }
}

TEST(NameOrderTest, SortedIndexesAgreeWithLessAndSortKey)
{
    const ScopedCollationLocale locale("ru_RU.UTF-8");
    const NameOrder order;
    std::vector<std::string> names = RootOrder;
    // Long names take keys longer than the first buffer a key is given.
    names.push_back(std::string(200, 'x') + "\xD0\xAF");
    names.push_back(std::string(200, 'X') + "\xD1\x8F");
    std::vector<std::string> byLess = names;
    std::sort(byLess.begin(), byLess.end(),
              [&](const std::string& a, const std::string& b) { return order.Less(a, b); });
    EXPECT_EQ(Sorted(order, names), byLess);
    for (size_t i = 0; i + 1 < byLess.size(); ++i) {
        SCOPED_TRACE(byLess[i]);
        EXPECT_LE(order.SortKey(byLess[i]), order.SortKey(byLess[i + 1]));
        EXPECT_EQ(order.SortKey(byLess[i]).find('\0'), std::string::npos);
    }
}

// A big list sorts as Less says, also among names whose keys agree for a long stretch, or wholly
// (letter case): the sort reads keys sixteen bytes at a time, only as deep as they agree.
TEST(NameOrderTest, BigListsSortAsLessSays)
{
    const ScopedCollationLocale locale("ru_RU.UTF-8");
    const NameOrder order;
    std::mt19937 random(20261216);
    std::vector<std::string> names;
    for (int i = 0; i < 9000; ++i) {
        std::string name = RootOrder[random() % RootOrder.size()];
        name.insert(random() % (name.size() + 1), std::to_string(random() % 50));
        if (i % 3 == 0)
            name = (i % 2 == 0 ? "Общее начало имени " : "общее НАЧАЛО имени ") + name;
        names.push_back(name);
    }
    std::vector<std::string> byLess = names;
    std::sort(byLess.begin(), byLess.end(),
              [&](const std::string& a, const std::string& b) { return order.Less(a, b); });
    EXPECT_EQ(Sorted(order, names), byLess);
}

// Sorting with an earlier order at hand gives exactly the plain order, whatever changed since:
// a few names renamed or many, names added and removed, duplicates, and nothing in common.
TEST(NameOrderTest, KnownOrderGivesThePlainOrderAfterAnyChange)
{
    const ScopedCollationLocale locale("ru_RU.UTF-8");
    const NameOrder order;
    std::mt19937 random(20261217);
    const auto randomName = [&] {
        std::string name = RootOrder[random() % RootOrder.size()];
        name.insert(random() % (name.size() + 1), std::to_string(random() % 300));
        return name;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> before;
        const size_t count = random() % 3000;
        for (size_t i = 0; i < count; ++i)
            before.push_back(randomName());
        before = Sorted(order, before);

        // Each name is kept, renamed or dropped; new ones come in; the reading order is shuffled.
        const unsigned changed = random() % 101; // percent
        std::vector<std::string> now;
        for (const std::string& name : before) {
            const unsigned dice = random() % 100;
            if (dice >= changed)
                now.push_back(name);
            else if (dice % 2 == 0)
                now.push_back(randomName());
        }
        for (unsigned added = random() % 50; added > 0; --added)
            now.push_back(randomName());
        std::shuffle(now.begin(), now.end(), random);

        const std::vector<std::string_view> views(now.begin(), now.end());
        const std::vector<std::string_view> sortedBefore(before.begin(), before.end());
        std::vector<std::string> withKnown;
        for (const size_t index : order.SortedIndexes(views, sortedBefore))
            withKnown.push_back(now[index]);
        EXPECT_EQ(withKnown, Sorted(order, now));
    }
}

// The collator of a locale as the order makes it, to hold the order's keys to.
std::unique_ptr<icu::Collator> CollatorOf(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(
        locale.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(locale.c_str()), status));
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

std::string CollatorKey(const icu::Collator& collator, const std::string& name)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    std::string key(static_cast<size_t>(collator.getSortKey(text, nullptr, 0)), '\0');
    collator.getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    key.pop_back(); // the closing zero
    return key;
}

// Names pieced together from letters of many scripts, digits, punctuation and spaces, combining
// marks, and the pairs that some languages sort as one letter ("ch", "aa", "l·l", "dzs").
std::string RandomName(std::mt19937& random)
{
    static const std::vector<std::string> pieces = {
        "a",
        "A",
        "b",
        "c",
        "C",
        "d",
        "h",
        "H",
        "l",
        "L",
        "s",
        "y",
        "z",
        "0",
        "7",
        " ",
        ".",
        "-",
        "_",
        "(",
        "~",
        "'",
        "!",
        "\t",
        "\x7F",
        "ch",
        "CH",
        "Ch",
        "ll",
        "aa",
        "Aa",
        "dz",
        "dzs",
        "cs",
        "ny",
        "ij",
        "l\xC2\xB7l", // l·l
        "\xC3\xA9",
        "\xC3\x89",  // é É
        "e\xCC\x81", // e and a combining acute
        "\xC3\x9F",
        "\xC3\xA6",
        "\xC3\xB8",
        "\xC3\xA5", // ß æ ø å
        "\xC4\x8D",
        "\xC5\x82",
        "\xC5\x91",
        "\xC4\xB1",
        "\xC4\xB0", // č ł ő ı İ
        "\xC7\x86", // ǆ
        "\xCE\xB1",
        "\xCF\x82",
        "\xCE\x90", // α ς ΐ
        "\xD0\xB0",
        "\xD0\x90",
        "\xD0\xB9",
        "\xD1\x91",
        "\xD0\x81",
        "\xD1\x96",
        "\xD1\x97",
        "\xD2\x91",
        "\xD1\x9E",         // а А й ё Ё і ї ґ ў
        "\xD0\xB8\xCC\x86", // и and a combining breve
        "\xD7\x90",
        "\xD8\xB9",
        "\xD5\xA1", // Hebrew, Arabic, Armenian letters
        "\xE4\xB8\xAD",
        "\xE3\x83\xBC",
        "\xF0\x9F\x98\x80", // 中, the kana long mark, an emoji
    };
    std::string name;
    for (size_t count = 1 + random() % 8; count > 0; --count)
        name += pieces[random() % pieces.size()];
    return name;
}

// A long list of names from many scripts comes out in the collator's order.
TEST(NameOrderTest, LongListsSortInTheCollatorsOrder)
{
    std::mt19937 random(20261219);
    for (const char* locale : {"C", "ru_RU.UTF-8", "cs_CZ.UTF-8", "da_DK.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ScopedCollationLocale scoped(locale);
        const std::unique_ptr<icu::Collator> collator = CollatorOf(CollationLocaleName());
        std::vector<std::pair<std::string, std::string>> keyed; // key, name
        std::vector<std::string> names;
        for (int i = 0; i < 40000; ++i) {
            names.push_back(RandomName(random));
            keyed.emplace_back(CollatorKey(*collator, names.back()), names.back());
        }
        std::sort(keyed.begin(), keyed.end());
        std::vector<std::string> byCollator;
        for (const auto& [key, name] : keyed)
            byCollator.push_back(name);
        EXPECT_EQ(Sorted(NameOrder(), names), byCollator);
    }
}

TEST(NameOrderTest, SortsNothing)
{
    EXPECT_TRUE(NameOrder().SortedIndexes({}).empty());
}

// A list order over names given in that order: the order must give them back so from any order of
// reading, also when it knows the order of all of them but one from an earlier reading.
struct OrderCase
{
    const char* name;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    ListOrder order;
    const char* locale;
    std::vector<std::string> sorted;
};

class ListOrderTest : public testing::TestWithParam<OrderCase>
{
};

TEST_P(ListOrderTest, SortsFromAnyReadingOrder)
{
    const OrderCase& c = GetParam();
    const ScopedCollationLocale locale(c.locale);
    const NameOrder order(c.order);
    EXPECT_EQ(order.Order(), c.order);
    std::mt19937 random(20261220);
    std::vector<std::string> names = c.sorted;
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        std::shuffle(names.begin(), names.end(), random);
        EXPECT_EQ(Sorted(order, names), c.sorted);
    }
    const std::vector<std::string_view> views(names.begin(), names.end());
    const std::vector<std::string_view> known(c.sorted.begin() + 1, c.sorted.end());
    std::vector<std::string> withKnown;
    for (const size_t index : order.SortedIndexes(views, known))
        withKnown.push_back(names[index]);
    EXPECT_EQ(withKnown, c.sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListOrderTest,
    testing::Values(OrderCase{"NameOrderTakesDigitsAsCharacters",
                              ListOrder::Name,
                              "C",
                              {"Track 1.mp3", "Track 10.mp3", "track 100.mp3", "Track 2.mp3", "Track 9.mp3"}},
                    OrderCase{"NaturalOrderTakesNumbers",
                              ListOrder::Natural,
                              "C",
                              {"Track 1.mp3", "Track 2.mp3", "Track 9.mp3", "Track 10.mp3", "track 100.mp3"}},
                    OrderCase{"NaturalOrderInEveryNumberOfAName",
                              ListOrder::Natural,
                              "en_US.UTF-8",
                              {"v1.9.2.txt", "v1.10.1.txt", "v1.10.txt", "v2.txt", "v10.txt", "version.txt"}},
                    // Leading zeros do not change a number: names equal but for them go by their bytes.
                    OrderCase{"NaturalOrderLeadingZerosByBytes",
                              ListOrder::Natural,
                              "C",
                              {"a001", "a01", "a1", "a2", "a010", "a10", "a011"}},
                    OrderCase{"NaturalOrderBeyondSixtyFourBits",
                              ListOrder::Natural,
                              "C",
                              {"scan 18446744073709551615.png", "scan 18446744073709551616.png",
                               "scan 99999999999999999999.png", "scan 100000000000000000000.png",
                               "scan 1234567890123456789012345678901234567890.png"}},
                    // The Russian order puts Cyrillic before Latin.
                    OrderCase{"NaturalOrderMixedScripts",
                              ListOrder::Natural,
                              "ru_RU.UTF-8",
                              {"\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 2.txt",
                               "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 10.txt", // Глава 2, Глава 10
                               "Chapter 2.txt", "Chapter 10.txt",
                               "\xE7\xAC\xAC"
                               "2\xE7\xAB\xA0.txt",
                               "\xE7\xAC\xAC"
                               "10\xE7\xAB\xA0.txt"}}, // 第2章, 第10章
                    // Undecodable bytes sort after every letter, and their names still go by their numbers.
                    OrderCase{"NaturalOrderUndecodableBytes",
                              ListOrder::Natural,
                              "C",
                              {"a 2\xFF.txt", "a 10\xFF.txt", "\xFF 2.txt", "\xFF 10.txt"}},
                    // Names that differ only in letter case and leading zeros are one to the collator.
                    OrderCase{
                        "NaturalOrderEqualNamesByBytes",
                        ListOrder::Natural,
                        "C",
                        {"REPORT 07.txt", "Report 7.txt", "report 007.txt", "report 7.txt", "Report 8.txt"}}),
    CaseName());

struct GlyphCase
{
    const char* name;
    GlyphKind glyph;
};

TEST(GlyphForTest, KnowsTheExecutableExtensionsInAnyCase)
{
    const GlyphCase cases[] = {
        {"setup.exe", GlyphKind::Executable},
        {"SETUP.EXE", GlyphKind::Executable},
        {"x.Com", GlyphKind::Executable},
        {"run.bAT", GlyphKind::Executable},
        {"old.pif", GlyphKind::Executable},
        {".exe", GlyphKind::Executable},
        {"X.P\xC4\xB0"
         "F",
         GlyphKind::Executable}, // İ lower-cases to i
        {"notes.exe.txt", GlyphKind::Unknown},
        {"exe", GlyphKind::Unknown},
        {"setup.exe ", GlyphKind::Unknown},
        {"setup.ex", GlyphKind::Unknown},
        {"setup.exes", GlyphKind::Unknown},
        {"setup.\xD0\xB5xe", GlyphKind::Unknown}, // a Cyrillic е
        {"setup.\xFF", GlyphKind::Unknown},
        {"", GlyphKind::Unknown},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlyphFor(c.name), c.glyph);
    }
}

} // namespace
