/*
 * Finds the first digit run, compares its value with the threshold, and rebuilds the stem around
 * the shifted number.
 */
#include "rules/number_shift.h"

#include "rules/rename_options.h"
#include "rules/text_to_integer.h"

#include <algorithm>

namespace quillory {

Text ApplyNumberShift(std::u32string_view stem, int shiftDirection, std::u32string_view fromText)
{
    // Read before the search for digits, so that a bad threshold throws even for a stem without
    // any.
    const int32_t threshold = fromText.empty() ? 0 : TextToInteger(fromText);

    const auto first = std::ranges::find_if(stem, IsAsciiDigit);
    if (first == stem.end())
        return Text(stem);
    const auto last = std::find_if_not(first, stem.end(), IsAsciiDigit);
    const std::u32string_view digits(first, last);

    const int32_t n = TextToInteger(digits);
    if (n < threshold)
        return Text(stem);

    // Computed in 64 bits: increasing 2147483647 gives the digits 2147483648 instead of wrapping.
    int64_t shifted = shiftDirection == Increase ? int64_t(n) + 1 : int64_t(n) - 1;
    shifted = std::max<int64_t>(shifted, 0);

    const std::string decimal = std::to_string(shifted);
    // Zeros fill the old length: «009» up gives «10» and one zero, «010»; «99» up gives «100» and
    // none.
    Text newDigits(digits.size() > decimal.size() ? digits.size() - decimal.size() : 0, U'0');
    newDigits.append(decimal.begin(), decimal.end());

    Text result(stem.substr(0, static_cast<size_t>(first - stem.begin())));
    result += newDigits;
    result.append(stem.substr(static_cast<size_t>(last - stem.begin())));
    return result;
}

} // namespace quillory
