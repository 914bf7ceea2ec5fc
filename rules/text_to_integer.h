#pragma once

#include "rules/text.h"

#include <cstdint>

namespace quillory {

/// Reads a signed 32-bit integer: leading spaces, at most one sign, then decimal digits or a
/// hexadecimal number after "$", "x", "X", "0x" or "0X"; nothing may follow the last digit.
/// Decimal values must fit in 32 bits; hexadecimal ones may use all 32 bits as a two's-complement
/// pattern ("$FFFFFFFF" is -1). Throws ConversionError with the whole text otherwise.
int32_t TextToInteger(std::u32string_view text);

} // namespace quillory
