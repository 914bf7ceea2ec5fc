#pragma once

#include "rules/text.h"

namespace quillory {

/// Moves the first run of ASCII digits in the stem up by one (ShiftDirectionValue Increase) or down
/// by one (any other value, never below 0), when its value is at least the threshold read from
/// fromText (empty: 0). The new digits keep at least the run's length, padded with zeros in front.
/// Throws ConversionError for a fromText that is not a number (for every stem, digits or not) and
/// for a digit run worth more than 2147483647.
Text ApplyNumberShift(std::u32string_view stem, int shiftDirection, std::u32string_view fromText);

} // namespace quillory
