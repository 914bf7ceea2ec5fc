/*
 * Escapes a name in two passes: a scan that decodes one character at a time and stops at the first
 * that needs an escape, then, only if it found one, a full decode that writes each character
 * escaped or as UTF-8. PrintableName wraps AppendPrintableName with a string of its own. Both
 * passes must agree on what is escaped: a case known to the second alone would be skipped whenever
 * the scan calls the name plain.
 */
#include "cli/printable_name.h"

#include "rules/text.h"

#include <cstdio>

namespace quillory {

namespace {

std::string Hex(unsigned byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte & 0xFF);
    return text;
}

std::string CodePoint(char32_t c)
{
    char text[12];
    std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
    return text;
}

} // namespace

bool IsInvisibleControl(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x200E || c == 0x200F || c == 0x061C;
}

void AppendPrintableName(std::string& out, std::string_view name)
{
    const auto needsEscape = [](char32_t c) {
        return IsOpaqueByte(c) || c < 0x20 || c == 0x7F || c == U'\\' || IsInvisibleControl(c);
    };
    // Most names need nothing escaped: they are looked through once, without decoding them whole.
    bool plain = true;
    for (size_t i = 0; i < name.size() && plain;) {
        char32_t c = static_cast<unsigned char>(name[i]);
        i += c < 0x80 ? 1 : DecodeOne(name, i, c);
        plain = !needsEscape(c);
    }
    if (plain) {
        out += name;
        return;
    }
    std::string& printable = out;
    for (const char32_t c : DecodeName(name)) {
        // A byte that is not UTF-8 is carried as 0xDC00 plus its value, so 0xDCE9 prints as \xE9.
        if (IsOpaqueByte(c))
            printable += Hex(c - 0xDC00);
        else if (c < 0x20 || c == 0x7F)
            printable += Hex(c);
        else if (IsInvisibleControl(c))
            printable += CodePoint(c);
        else if (c == U'\\')
            printable += "\\\\";
        else
            AppendUtf8(printable, c);
    }
}

std::string PrintableName(const std::string& name)
{
    std::string printable;
    AppendPrintableName(printable, name);
    return printable;
}

} // namespace quillory
