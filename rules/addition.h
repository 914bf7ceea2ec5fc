#pragma once

#include "rules/text.h"

namespace quillory {

/// Adds addText at the start, at the end, or after character number N (AddPlaceValue). N is read
/// from positionText by TextToInteger; an empty positionText, or N outside 1..length, changes
/// nothing. Throws ConversionError when AfterCharacter meets a positionText that is not a number.
Text ApplyAddition(std::u32string_view stem, int addPlace, std::u32string_view addText,
                   std::u32string_view positionText);

} // namespace quillory
