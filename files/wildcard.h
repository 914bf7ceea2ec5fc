#pragma once

#include "rules/text.h"

namespace quillory {

/// Matches a file name against one wildcard pattern: "*" any run of characters, "?" exactly one,
/// letter case ignored; "*.*" matches every name, names without a dot included. Both texts are
/// expected lower-cased (LowerAnsi) by the caller, which does it once per pattern and name.
bool MatchesWildcard(std::u32string_view lowerName, std::u32string_view lowerPattern);
/// The same for a name of ASCII bytes only, as it stands: its letters are lowered on the way, so a
/// long list of plain names is matched without decoding each one.
bool MatchesWildcardAscii(std::string_view asciiName, std::u32string_view lowerPattern);

} // namespace quillory
