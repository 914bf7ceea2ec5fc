#pragma once

#include "rules/text.h"

namespace quillory {

/// The characters that a new name may not gain: ? " * : \ / | < > (the set that Windows shares,
/// vfat, exFAT and SMB refuse) and NUL, which no file name can hold.
inline constexpr std::u32string_view ForbiddenCharacters{U"?\"*:\\/|<>\0", 10};

/// True when the name holds none of the forbidden characters. An empty name is allowed.
bool IsAllowedFileName(std::u32string_view name);

/// True when newName holds no forbidden character more often than oldName does. A file on Linux
/// may already bear such a character; only a rename that adds one is refused. A name that comes
/// back unchanged is always allowed.
bool IsAllowedFileName(std::u32string_view newName, std::u32string_view oldName);

} // namespace quillory
