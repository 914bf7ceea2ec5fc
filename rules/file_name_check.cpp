#include "rules/file_name_check.h"

#include <algorithm>

namespace quillory {

bool IsAllowedFileName(std::u32string_view name)
{
    return name.find_first_of(ForbiddenCharacters) == std::u32string_view::npos;
}

bool IsAllowedFileName(std::u32string_view newName, std::u32string_view oldName)
{
    if (newName == oldName || IsAllowedFileName(newName))
        return true;
    return std::ranges::all_of(ForbiddenCharacters, [&](char32_t forbidden) {
        return std::ranges::count(newName, forbidden) <= std::ranges::count(oldName, forbidden);
    });
}

} // namespace quillory
