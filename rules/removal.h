#pragma once

#include "rules/text.h"

namespace quillory {

/// Applies one of the four removal kinds (RemovalKindValue) to the stem; punctuation is the set of
/// characters that ChosenPunctuation deletes. Any other kind returns the stem unchanged.
Text ApplyRemoval(std::u32string_view stem, int removalKind, std::u32string_view punctuation);

} // namespace quillory
