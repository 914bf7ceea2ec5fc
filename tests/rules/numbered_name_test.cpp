// The numbered variant of a taken name, «stem (N).ext»: built and read back by one pair of
// functions, so that the walk reads exactly the names it makes.
#include "rules/numbered_name.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace quillory;

namespace {

// One row serves both directions: the middle three fields are the input for building and the
// expected output of parsing.
struct NumberedCase
{
    const char* name;
    std::string stem;
    std::uint64_t number;
    std::string extension;
    std::string numbered;
};

// Has to stay in the same namespace as the struct, where GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const NumberedCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberedNameTest : public testing::TestWithParam<NumberedCase>
{
};

struct RefusedCase
{
    const char* name;
    std::string fileName;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotANumberedNameTest : public testing::TestWithParam<RefusedCase>
{
};

} // namespace

// Parsing gets the expected text and not the output of NumberedName, so a fault in building cannot
// hide or cause one in reading.
TEST_P(NumberedNameTest, BuildsAndReadsBack)
{
    const NumberedCase& c = GetParam();
    EXPECT_EQ(NumberedName(c.stem, c.number, c.extension), c.numbered);
    const std::optional<NumberedNameParts> parts = ParseNumberedName(c.numbered);
    // Stops the test here when nothing was parsed, since the lines below dereference the optional.
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->stem, c.stem);
    EXPECT_EQ(parts->number, c.number);
    EXPECT_EQ(parts->extension, c.extension);
}

// The extension is split off at the last dot first, and then the last parenthesised number of the
// stem is read. So "a (4).t (2)" gives 4, and "a (1) (1).txt" gives the stem "a (1)". The stem and
// the extension may both be empty, as in " (12)".
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedNameTest,
    testing::Values(NumberedCase{"Plain", "report", 2, ".txt", "report (2).txt"},
                    NumberedCase{"NoExtension", "README", 7, "", "README (7)"},
                    NumberedCase{"WholeNameIsExtension", "", 1, ".htaccess", " (1).htaccess"},
                    NumberedCase{"NothingButTheNumber", "", 12, "", " (12)"},
                    NumberedCase{"DotsInStem", "a.b", 1, ".c", "a.b (1).c"},
                    NumberedCase{"ParenthesesInStem", "song (live)", 3, ".mp3", "song (live) (3).mp3"},
                    NumberedCase{"NumberedStemNumberedAgain", "a (1)", 1, ".txt", "a (1) (1).txt"},
                    NumberedCase{"ParenthesesInExtension", "a", 4, ".t (2)", "a (4).t (2)"},
                    NumberedCase{"Cyrillic", "Ёлка", 10, ".txt", "Ёлка (10).txt"},
                    NumberedCase{"BytesThatAreNotUtf8", "caf\xe9", 1, ".\xff", "caf\xe9 (1).\xff"},
                    NumberedCase{"Largest", "x", std::numeric_limits<std::uint64_t>::max(), ".bin",
                                 "x (18446744073709551615).bin"}),
    CaseName());

TEST_P(NotANumberedNameTest, IsRefused)
{
    EXPECT_EQ(ParseNumberedName(GetParam().fileName), std::nullopt);
}

// Many of these are spellings that building would not produce: 1 is written "(1)", so "(01)" would
// not read back to the same text. 18446744073709551616 is one past the largest 64-bit number and
// must not wrap to 0. In "a.txt (1)" the number falls after the last dot and so belongs to the
// extension. "(1).txt" lacks the space that is required even before an empty stem's number.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotANumberedNameTest,
    testing::Values(RefusedCase{"NoNumber", "report.txt"}, RefusedCase{"Zero", "a (0).txt"},
                    RefusedCase{"LeadingZero", "a (01).txt"}, RefusedCase{"Empty", "a ().txt"},
                    RefusedCase{"Letters", "a (x).txt"}, RefusedCase{"DigitsThenLetter", "a (1a).txt"},
                    RefusedCase{"Minus", "a (-1).txt"}, RefusedCase{"Plus", "a (+1).txt"},
                    RefusedCase{"SpaceInside", "a ( 1).txt"}, RefusedCase{"FullWidthDigit", "a (１).txt"},
                    RefusedCase{"PastSixtyFourBits", "a (18446744073709551616).txt"},
                    RefusedCase{"FarPastSixtyFourBits", "a (99999999999999999999999).txt"},
                    RefusedCase{"NoSpaceBeforeParenthesis", "a(1).txt"}, RefusedCase{"NotClosed", "a (1.txt"},
                    RefusedCase{"SpaceAfterParenthesis", "a (1) .txt"},
                    RefusedCase{"NumberInExtension", "a.txt (1)"}, RefusedCase{"OnlyParenthesis", "(1).txt"}),
    CaseName());
