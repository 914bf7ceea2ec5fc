#pragma once

#include "rules/text.h"

#include <cstdint>

#include <unicode/unistr.h>

namespace quillory {

/// The text in UTF-16 for ICU. Opaque code points (undecodable bytes) become lone surrogates, which
/// ICU passes over as characters of their own, so that FromIcu gives back the very same text.
icu::UnicodeString ToIcu(std::u32string_view text);

/// Appends the units [start, limit) of an ICU text as code points: pairs of surrogates joined,
/// lone ones (opaque bytes) kept as they are.
void AppendFromIcu(Text& out, const icu::UnicodeString& text, std::int32_t start, std::int32_t limit);

} // namespace quillory
