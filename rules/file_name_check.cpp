/*
 * Checks names against ForbiddenCharacters, one by a table built at compile time, a rename by
 * comparing counts.
 */
#include "rules/file_name_check.h"

#include <algorithm>
#include <array>

namespace quillory {

bool IsAllowedFileName(std::u32string_view name)
{
    // One look per character: every forbidden character is ASCII.
    static constexpr std::array<bool, 128> forbidden = [] {
        std::array<bool, 128> table{};
        for (const char32_t c : ForbiddenCharacters)
            table[c] = true;
        return table;
    }();
    // The range test must come first: it keeps the index inside the table.
    return std::none_of(name.begin(), name.end(), [](char32_t c) { return c < 128 && forbidden[c]; });
}

bool IsAllowedFileName(std::u32string_view newName, std::u32string_view oldName)
{
    if (newName == oldName || IsAllowedFileName(newName))
        return true;
    // Counted per character: from «a:b», «b:a» passes but «a?b» does not.
    return std::ranges::all_of(ForbiddenCharacters, [&](char32_t forbidden) {
        return std::ranges::count(newName, forbidden) <= std::ranges::count(oldName, forbidden);
    });
}

} // namespace quillory
