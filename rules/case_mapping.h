#pragma once

#include "rules/text.h"

#include <cstdint>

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

/// How a file system that ignores letter case tells whether two names are one.
enum class CaseFolding : std::uint8_t {
    Lower,       ///< both lower-cased, code point by code point (ICU's simple mapping)
    ExFatUpcase, ///< both upper-cased, UTF-16 unit by unit, by the table of exFAT volumes
    NtfsUpcase,  ///< both upper-cased, UTF-16 unit by unit, by the table of NTFS volumes
    AsciiOnly,   ///< only the ASCII letters A-Z and a-z count as one: vfat with UTF-8 names
};

/// The name (bytes) in the one spelling that all its spellings share under `folding`: two names are
/// one where they have the same key.
std::string CaseKey(std::string_view name, CaseFolding folding);

/// True when two names (bytes) are one where letter case is ignored by `folding`; equal names are.
bool SameIgnoringCase(std::string_view a, std::string_view b, CaseFolding folding = CaseFolding::Lower);

} // namespace quillory
