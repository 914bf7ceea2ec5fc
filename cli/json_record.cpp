/*
 * Builds the --json records by joining strings: JsonRecord sets the four members in a fixed order
 * and passes each text through JsonString, which decodes its input one character at a time.
 */
#include "cli/json_record.h"

#include "rules/text.h"

namespace quillory {

namespace {

void AppendEscape(std::string& out, unsigned value)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += "\\u";
    // Four digits, the highest first, by shifts of 12, 8, 4 and 0: 0x1F gives 001f.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += Hex[(value >> shift) & 0xF];
}

} // namespace

std::string JsonString(std::string_view bytes)
{
    std::string out = "\"";
    out.reserve(bytes.size() + 2);
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(bytes, i, c);
        if (IsOpaqueByte(c) || c < 0x20) {
            AppendEscape(out, static_cast<unsigned>(c));
        } else if (c == U'"' || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            // The bytes are copied as they came, so a character above U+FFFF needs no pair of
            // escapes.
            out.append(bytes.substr(i, length));
        }
        i += length;
    }
    return out + '"';
}

std::string JsonRecord(std::string_view oldName, const std::optional<std::string>& newName,
                       std::string_view outcome, const std::optional<std::string>& reason)
{
    return "{\"old\":" + JsonString(oldName) + ",\"new\":" + (newName ? JsonString(*newName) : "null") +
           ",\"outcome\":" + JsonString(outcome) + ",\"reason\":" + (reason ? JsonString(*reason) : "null") +
           "}";
}

} // namespace quillory
