#pragma once

#include "rules/text.h"

#include <cstddef>

namespace quillory {

/// Adds addText at the start, at the end, or after character number N (AddPlaceValue). N is read
/// from positionText by TextToInteger; an empty positionText, or N outside 1..length, changes
/// nothing. Throws ConversionError when AfterCharacter meets a positionText that is not a number.
Text ApplyAddition(std::u32string_view stem, int addPlace, std::u32string_view addText,
                   std::u32string_view positionText);

/// Puts `piece` into the stem after character `at` (code points; 0: at the start; the stem's
/// length or more: at the end), with `separator` between it and the stem on each side where the
/// stem goes on: an empty stem gets the piece alone. A place just before combining marks moves past
/// them, so that a mark stays with its letter.
Text InsertBeside(std::u32string_view stem, std::u32string_view piece, std::u32string_view separator,
                  std::size_t at);

} // namespace quillory
