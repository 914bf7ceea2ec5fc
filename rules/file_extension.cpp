/*
 * Finds the extension by one backward search for a dot or slash.
 */
#include "rules/file_extension.h"

namespace quillory {

Text FileExtension(std::u32string_view name)
{
    const size_t at = name.find_last_of(U"./");
    if (at == std::u32string_view::npos || name[at] != U'.')
        return Text();
    return Text(name.substr(at));
}

StemAndExtension SplitAtExtension(std::u32string_view name)
{
    // FileExtension returns its own copy, so only its length is used here.
    const std::size_t stemLength = name.size() - FileExtension(name).size();
    return {name.substr(0, stemLength), name.substr(stemLength)};
}

} // namespace quillory
