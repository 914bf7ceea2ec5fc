#pragma once

#include "rules/text.h"

namespace quillory {

/// The upper-case form of one code point by ICU's simple (one to one) case mapping.
char32_t UpperChar(char32_t c);
/// The lower-case form of one code point by ICU's simple (one to one) case mapping.
char32_t LowerChar(char32_t c);
/// A letter is a code point whose upper-case and lower-case forms differ.
bool IsLetter(char32_t c);

/// A copy of the text with every code point upper-cased; the length never changes.
Text UpperAnsi(std::u32string_view text);
/// A copy of the text with every code point lower-cased; the length never changes.
Text LowerAnsi(std::u32string_view text);

/// True when two names (bytes) are equal once decoded and lower-cased, as where letter case is
/// ignored; equal names are.
bool SameIgnoringCase(std::string_view a, std::string_view b);

} // namespace quillory
