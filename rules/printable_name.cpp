/*
 * Turns a file name into one line of printable text in up to two passes. A quick scan asks
 * NeedsEscape about each character and copies the name as it is when none needs an escape;
 * otherwise the name is decoded whole and written with escapes. Both passes must agree on which
 * characters are escaped, or a name would skip the second pass wrongly.
 */
#include "rules/printable_name.h"

#include "rules/text.h"

#include <unicode/uchar.h>

#include <cstdio>

namespace quillory {

namespace {

std::string Hex(unsigned byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte & 0xFF);
    return text;
}

// \uNNNN, or \UNNNNNNNN above U+FFFF: a fixed number of digits, so that a digit after the escape
// is never read as part of it.
std::string CodePoint(char32_t c)
{
    char text[12];
    std::snprintf(text, sizeof text, c > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c));
    return text;
}

bool NeedsEscape(char32_t c, char32_t previous)
{
    if (c < 0x80)
        return c < 0x20 || c == 0x7F || c == U'\\' || (c == U'>' && previous == U'-');
    return IsOpaqueByte(c) || IsUnseenCharacter(c);
}

} // namespace

bool IsInvisibleControl(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x200E || c == 0x200F || c == 0x061C;
}

bool IsUnseenCharacter(char32_t c)
{
    if (IsInvisibleControl(c))
        return true;
    // What is left below U+00A0 is ASCII, whose controls the callers test themselves, so the
    // Unicode table is not asked.
    if (c < 0xA0)
        return false;
    const auto category = u_charType(static_cast<UChar32>(c));
    return category == U_FORMAT_CHAR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

void AppendPrintableName(std::string& out, std::string_view name)
{
    // Most names need nothing escaped: they are looked through once, without decoding them whole.
    bool plain = true;
    char32_t previous = 0;
    for (size_t i = 0; i < name.size() && plain;) {
        char32_t c = static_cast<unsigned char>(name[i]);
        // ASCII is its own code point; for a longer sequence DecodeOne sets c and returns the
        // bytes to step over.
        i += c < 0x80 ? 1 : DecodeOne(name, i, c);
        plain = !NeedsEscape(c, previous);
        previous = c;
    }
    if (plain) {
        out += name;
        return;
    }
    std::string& printable = out;
    previous = 0;
    for (const char32_t c : DecodeName(name)) {
        // DecodeName gives a byte it cannot decode as 0xDC00 plus the byte, so 0xDCFF is written
        // \xFF.
        if (IsOpaqueByte(c))
            printable += Hex(c - 0xDC00);
        else if (c < 0x20 || c == 0x7F || (c == U'>' && previous == U'-'))
            printable += Hex(c);
        else if (IsUnseenCharacter(c))
            printable += CodePoint(c);
        else if (c == U'\\')
            printable += "\\\\";
        else
            AppendUtf8(printable, c);
        // The character itself is kept, not its escape, so "->" comes out as "-\x3E".
        previous = c;
    }
}

std::string PrintableName(const std::string& name)
{
    std::string printable;
    AppendPrintableName(printable, name);
    return printable;
}

} // namespace quillory
