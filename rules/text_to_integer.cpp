/*
 * Parses in one pass from left to right: spaces, sign, hexadecimal prefix, then digits to the end
 * of the text. Failures go through one lambda, which throws ConversionError with the whole input
 * encoded back to bytes.
 */
#include "rules/text_to_integer.h"

#include "rules/conversion_error.h"

namespace quillory {

ConversionError::ConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value"), m_text(text)
{
}

namespace {

// Takes the whole code point, because narrowing it to char could turn U+0131 into the digit '1'.
int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

} // namespace

int32_t TextToInteger(std::u32string_view text)
{
    const auto fail = [&]() -> int32_t { throw ConversionError(EncodeName(text)); };

    size_t i = 0;
    while (i < text.size() && text[i] == U' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == U'+' || text[i] == U'-')) {
        negative = text[i] == U'-';
        ++i;
    }

    bool hex = false;
    if (i < text.size() && (text[i] == U'$' || text[i] == U'x' || text[i] == U'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == U'0' && (text[i + 1] == U'x' || text[i + 1] == U'X')) {
        hex = true;
        i += 2;
    }
    if (i == text.size())
        return fail(); // empty text, a lone sign or a prefix without digits

    const int base = hex ? 16 : 10;
    const uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || digit >= base)
            return fail();
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after each digit, so value never exceeds 32 bits before the next multiplication
        // and cannot overflow its 64.
        if (value > limit)
            return fail();
    }

    if (hex) {
        const auto pattern = static_cast<uint32_t>(value);
        // Negation wraps modulo 2^32: "-$1" gives the pattern FFFFFFFF, which is -1.
        return static_cast<int32_t>(negative ? 0u - pattern : pattern);
    }
    // Negated in 64 bits because 2147483648, allowed after a minus, does not fit in int32_t.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

} // namespace quillory
