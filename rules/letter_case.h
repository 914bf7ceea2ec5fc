#pragma once

#include "rules/text.h"

namespace quillory {

/// Applies one of the four letter-case styles (CaseStyleValue) to the stem; any other style
/// returns the stem unchanged.
Text ApplyLetterCase(std::u32string_view stem, int caseStyle);

} // namespace quillory
