#pragma once

#include "rules/text.h"

namespace quillory {

/// Replaces every occurrence of searchText in the stem by replacementText (ReplaceAll), matching
/// letter case exactly when matchCase is true. An empty searchText changes nothing.
Text ApplyReplacement(std::u32string_view stem, std::u32string_view searchText,
                      std::u32string_view replacementText, bool matchCase);

} // namespace quillory
