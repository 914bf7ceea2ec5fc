#include "rules/case_mapping.h"

#include <unicode/uchar.h>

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
    return a == b || LowerAnsi(DecodeName(a)) == LowerAnsi(DecodeName(b));
}

} // namespace quillory
