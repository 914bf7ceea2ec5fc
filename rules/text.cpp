/*
 * Converts names between bytes and code points so that any byte string survives the round trip.
 * ValidSequenceLength decides what counts as UTF-8: the decoders and IsValidUtf8 advance by the
 * length it returns, and the decoders turn a byte it rejects into an opaque code point and move on
 * by one. EncodeName reverses this, writing opaque code points as their single bytes and other
 * non-ASCII ones through AppendUtf8. No state is kept between calls.
 */
#include "rules/text.h"

#include <algorithm>

namespace quillory {

namespace {

constexpr char32_t OpaqueByte(unsigned char byte)
{
    // ASCII bytes always decode, so only 0x80 to 0xFF get here: 0xE9 becomes U+DCE9, inside the
    // range that IsOpaqueByte accepts.
    return 0xDC00 + byte;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence that starts at bytes[i], or 0 when the bytes there are not
// one (overlong forms, surrogates and values above U+10FFFF count as invalid).
size_t ValidSequenceLength(std::string_view bytes, size_t i, char32_t& out)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const size_t left = bytes.size() - i;
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the final 0, as do
    // stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !IsContinuation(static_cast<unsigned char>(bytes[i + 1])))
            return 0;
        out = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(bytes[i + 1]) & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3)
            return 0;
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        if (!IsContinuation(b1) || !IsContinuation(b2))
            return 0;
        // Letting surrogates in would break the round trip: ED B2 80 would decode to U+DC80, which
        // EncodeName writes as the single byte 80.
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
            return 0; // overlong, or a UTF-16 surrogate
        out = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4)
            return 0;
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        const auto b3 = static_cast<unsigned char>(bytes[i + 3]);
        if (!IsContinuation(b1) || !IsContinuation(b2) || !IsContinuation(b3))
            return 0;
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return 0; // overlong, or above U+10FFFF
        out = (char32_t(b0 & 0x07) << 18) | (char32_t(b1 & 0x3F) << 12) | (char32_t(b2 & 0x3F) << 6) |
              (b3 & 0x3F);
        return 4;
    }
    return 0;
}

} // namespace

// Checks no range: a surrogate or a value above U+10FFFF would come out as invalid UTF-8, so
// EncodeName substitutes U+FFFD before calling.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view bytes)
{
    char32_t ignored = 0;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = ValidSequenceLength(bytes, i, ignored);
        // Must leave here, since adding a length of 0 would loop forever.
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

size_t DecodeOne(std::string_view bytes, size_t i, char32_t& c)
{
    const size_t length = ValidSequenceLength(bytes, i, c);
    if (length != 0)
        return length;
    // Only one byte is consumed, so the rest of a broken sequence is tried afresh: E2 82 41 gives
    // U+DCE2, U+DC82 and 'A'.
    c = OpaqueByte(static_cast<unsigned char>(bytes[i]));
    return 1;
}

Text DecodeName(std::string_view bytes)
{
    // Never more code points than bytes: written in place, then cut to size.
    Text text(bytes.size(), U'\0');
    size_t count = 0;
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text[count++] = byte;
            ++i;
            continue;
        }
        char32_t c = 0;
        const size_t length = ValidSequenceLength(bytes, i, c);
        // The same rule as in DecodeOne; Utf16Length counts through that function, so the two must
        // stay in step.
        text[count++] = length == 0 ? OpaqueByte(byte) : c;
        i += length == 0 ? 1 : length;
    }
    text.resize(count);
    return text;
}

size_t Utf16Length(std::string_view bytes)
{
    size_t length = 0;
    for (size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        i += DecodeOne(bytes, i, c);
        length += c > 0xFFFF ? 2 : 1;
    }
    return length;
}

std::string EncodeName(std::u32string_view text)
{
    std::string bytes;
    // ASCII, the common case, byte for byte into place.
    const auto ascii = std::find_if(text.begin(), text.end(), [](char32_t c) { return c >= 0x80; });
    bytes.resize(static_cast<size_t>(ascii - text.begin()));
    std::transform(text.begin(), ascii, bytes.begin(), [](char32_t c) { return static_cast<char>(c); });
    if (ascii == text.end())
        return bytes;
    bytes.reserve(text.size() + 3);
    // Each code point so far took one byte, so bytes.size() is also the index of the first
    // non-ASCII one.
    for (const char32_t c : text.substr(bytes.size())) {
        // Tested before the surrogate range, which contains the opaque code points; the other
        // order would replace the original bytes by U+FFFD.
        if (IsOpaqueByte(c))
            bytes += static_cast<char>(c - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            AppendUtf8(bytes, 0xFFFD); // a lone surrogate has no UTF-8 form; never made by DecodeName
        else
            AppendUtf8(bytes, c > 0x10FFFF ? char32_t(0xFFFD) : c);
    }
    return bytes;
}

} // namespace quillory
