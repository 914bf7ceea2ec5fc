/*
 * Turns the data of a stored value into UTF-8 text: ValueAsString settles size and type first,
 * then sends binary data through DecodeUtf16Le and takes text data as it is.
 */
#include "settings/stored_value.h"

#include "rules/text.h"
#include "settings/key_store_error.h"

namespace quillory {

std::string DecodeUtf16Le(const std::string& bytes)
{
    std::string out;
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        // Where char is signed, a byte such as 0xE9 would be sign-extended without these casts and
        // spoil the other half.
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00, for example, gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? char32_t(0xFFFD) : char32_t(unit));
    }
    return out;
}

std::string ValueAsString(const std::optional<StoredValue>& value, const std::string& valueName)
{
    // Tested before the type, so an empty binary value of any type gives "" and no error.
    if (!value || value->Size() == 0)
        return "";
    if (value->type != kTypeString && value->type != kTypeExpandString)
        throw KeyStoreError::InvalidDataType(valueName);
    std::string text = value->isText ? value->data : DecodeUtf16Le(value->data);
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

} // namespace quillory
