/*
 * Hands the work to ReplaceAll with the case flag inverted, because that function asks whether to
 * ignore case.
 */
#include "rules/replacement.h"

#include "rules/replace_all.h"

namespace quillory {

Text ApplyReplacement(std::u32string_view stem, std::u32string_view searchText,
                      std::u32string_view replacementText, bool matchCase)
{
    return ReplaceAll(stem, searchText, replacementText, !matchCase);
}

} // namespace quillory
