#pragma once

#include "rules/text.h"

namespace quillory {

/// Matches a file name against one wildcard pattern: "*" any run of characters, "?" exactly one,
/// letter case ignored; "*.*" matches every name, names without a dot included. Both texts are
/// expected lower-cased (LowerAnsi) by the caller, which does it once per pattern and name.
bool MatchesWildcard(std::u32string_view lowerName, std::u32string_view lowerPattern);

} // namespace quillory
