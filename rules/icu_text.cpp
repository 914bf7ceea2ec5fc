#include "rules/icu_text.h"

#include <unicode/utf16.h>

namespace quillory {

icu::UnicodeString ToIcu(std::u32string_view text)
{
    icu::UnicodeString result;
    for (const char32_t c : text) {
        // UnicodeString::append(UChar32) drops a lone surrogate; a unit of its own keeps it.
        if (c <= 0xFFFF)
            result.append(static_cast<char16_t>(c));
        else
            result.append(static_cast<UChar32>(c));
    }
    return result;
}

void AppendFromIcu(Text& out, const icu::UnicodeString& text, std::int32_t start, std::int32_t limit)
{
    const char16_t* const units = text.getBuffer();
    std::int32_t i = start;
    while (i < limit) {
        UChar32 c = 0;
        U16_NEXT(units, i, limit, c); // a lone surrogate comes back as itself
        out.push_back(static_cast<char32_t>(c));
    }
}

} // namespace quillory
