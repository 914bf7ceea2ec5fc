#include "rules/case_mapping.h"

#include "rules/upcase_tables.h"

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

std::string CaseKey(std::string_view name, CaseFolding folding)
{
    switch (folding) {
    case CaseFolding::Lower:
        return EncodeName(LowerAnsi(DecodeName(name)));
    case CaseFolding::AsciiOnly: {
        std::string key(name);
        for (char& c : key)
            c = AsciiLower(c);
        return key;
    }
    case CaseFolding::ExFatUpcase:
    case CaseFolding::NtfsUpcase:
        break;
    }
    // Outside the first 65536 code points a character is two UTF-16 units, surrogates, which the
    // tables leave alone: such characters count only as they are.
    const auto upcase = folding == CaseFolding::ExFatUpcase ? ExFatUpcase : NtfsUpcase;
    Text key = DecodeName(name);
    for (char32_t& c : key) {
        if (c <= 0xFFFF)
            c = upcase(static_cast<char16_t>(c));
    }
    return EncodeName(key);
}

bool SameIgnoringCase(std::string_view a, std::string_view b, CaseFolding folding)
{
    if (a == b)
        return true;
    // ASCII names decode to themselves, and only their letters A-Z change: no decoding needed.
    // A name with other bytes may still match one without (U+212A, the Kelvin sign, lowers to "k");
    // no up-case table makes any other character an ASCII one.
    if (IsAsciiName(a) && IsAsciiName(b)) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    }
    return CaseKey(a, folding) == CaseKey(b, folding);
}

} // namespace quillory
