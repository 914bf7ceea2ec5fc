#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillory {

/// A name as a JSON string, exact for any bytes: valid UTF-8 as it is, with '"', '\' and the
/// control characters escaped; each byte that is not part of valid UTF-8 as the escape of the lone
/// surrogate U+DC80 + byte ("\udcff" for 0xFF), which no valid UTF-8 can spell, so that the bytes
/// come back as Python's surrogateescape gives them back.
std::string JsonString(std::string_view bytes);

/// One line of --json, without its line end: {"old":…,"new":…,"outcome":…,"reason":…}, with null
/// for a missing new name or reason.
std::string JsonRecord(std::string_view oldName, const std::optional<std::string>& newName,
                       std::string_view outcome, const std::optional<std::string>& reason);

} // namespace quillory
