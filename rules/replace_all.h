#pragma once

#include "rules/text.h"

namespace quillory {

/// Replaces every occurrence of pattern in text, left to right and without overlaps; the inserted
/// replacement is never searched again. With ignoreCase the search runs on upper-case copies, the
/// text outside the matches keeps its case and the replacement goes in as given. An empty pattern
/// or an empty text gives the text unchanged.
Text ReplaceAll(std::u32string_view text, std::u32string_view pattern, std::u32string_view replacement,
                bool ignoreCase);

} // namespace quillory
