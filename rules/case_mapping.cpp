#include "rules/case_mapping.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace quillory {

char32_t UpperChar(char32_t c)
{
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') ? c - 32 : c;
    if (IsOpaqueByte(c))
        return c;
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerChar(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    if (IsOpaqueByte(c))
        return c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

bool IsLetter(char32_t c)
{
    return UpperChar(c) != LowerChar(c);
}

Text UpperAnsi(std::u32string_view text)
{
    Text result(text);
    for (char32_t& c : result)
        c = UpperChar(c);
    return result;
}

Text LowerAnsi(std::u32string_view text)
{
    Text result(text);
    for (char32_t& c : result)
        c = LowerChar(c);
    return result;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // ASCII names decode to themselves, and only their letters A-Z change: no decoding needed.
    // A name with other bytes may still match one without (U+212A, the Kelvin sign, lowers to "k").
    if (IsAsciiName(a) && IsAsciiName(b)) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char x, char y) { return LowerChar(char32_t(x)) == LowerChar(char32_t(y)); });
    }
    return LowerAnsi(DecodeName(a)) == LowerAnsi(DecodeName(b));
}

} // namespace quillory
