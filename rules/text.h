#pragma once

#include <string>
#include <string_view>

namespace quillory {

/// A file name or a typed text as a sequence of Unicode code points. Bytes that are not valid UTF-8
/// are kept as the opaque code points U+DC80 + byte, so every name converts back to its exact bytes.
using Text = std::u32string;

/// Decodes bytes as UTF-8; each byte of an invalid sequence becomes one opaque code point.
Text DecodeName(std::string_view bytes);

/// The code point that starts at bytes[i] as DecodeName reads it (an opaque one for a byte that
/// starts no valid sequence), and how many bytes it takes: a step of decoding, without a Text.
size_t DecodeOne(std::string_view bytes, size_t i, char32_t& c);

/// The length of a name in UTF-16 units, as exFAT, NTFS and vfat store names: two for a code point
/// beyond U+FFFF, one for any other, and one for each undecodable byte.
size_t Utf16Length(std::string_view bytes);

/// Encodes a text as UTF-8; opaque code points turn back into the bytes they stand for.
std::string EncodeName(std::u32string_view text);

/// True when every byte sequence of `bytes` is valid UTF-8 (no over-long forms, no surrogates,
/// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Appends the UTF-8 form of one code point (up to U+10FFFF) to out.
void AppendUtf8(std::string& out, char32_t c);

/// True when every byte of the name is ASCII: it decodes to itself, a code point a byte.
constexpr bool IsAsciiName(std::string_view name)
{
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

/// The ASCII letters 'A' to 'Z' in lower case; every other byte as it is.
constexpr char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True for the ASCII digits '0' to '9'; other digit characters are not digits for the rules.
constexpr bool IsAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

/// True for the code points that stand for one undecodable byte.
constexpr bool IsOpaqueByte(char32_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

} // namespace quillory
