/*
 * Computes the counter's number for a position straight from start and step, and writes it as
 * decimal digits with leading zeros. The constructor refuses a start and step whose numbers would
 * overflow within MaxNames positions, so ValueAt has to fall back on a limit only for positions
 * beyond those.
 */
#include "rules/counter_number.h"

#include <limits>
#include <string>

namespace quillory {

namespace {

constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Smallest = std::numeric_limits<std::int64_t>::min();

// start + step × position, or nothing when it leaves the 64-bit range.
bool NumberAt(std::int64_t start, std::int64_t step, std::uint64_t position, std::int64_t& value)
{
    std::int64_t offset = 0;
    // The position is compared before the cast to a signed type, which could not hold a larger
    // one. The builtins return true on overflow, hence the negation below.
    if (position > static_cast<std::uint64_t>(Largest) ||
        __builtin_mul_overflow(step, static_cast<std::int64_t>(position), &offset))
        return false;
    return !__builtin_add_overflow(start, offset, &value);
}

} // namespace

CounterNumber::CounterNumber(std::int64_t start, std::int64_t step, int width)
    : m_start(start), m_step(step), m_width(width)
{
    // The numbers run in one direction, so the last of the range decides for all before it.
    std::int64_t last = 0;
    // Positions count from 0, so the last of MaxNames names is at MaxNames - 1.
    if (!NumberAt(start, step, MaxNames - 1, last))
        throw RecipeError("--start " + std::to_string(start) + " with --step " + std::to_string(step) +
                          " leaves the range of whole numbers (" + std::to_string(Smallest) + " to " +
                          std::to_string(Largest) + ") within " + std::to_string(MaxNames) + " names");
}

CounterNumber::CounterNumber(const ParamValues& values)
    : CounterNumber(values.Integer(CounterStartParam.name), values.Integer(CounterStepParam.name),
                    static_cast<int>(values.Integer(CounterWidthParam.name)))
{
}

std::int64_t CounterNumber::ValueAt(std::size_t position) const
{
    std::int64_t value = 0;
    if (NumberAt(m_start, m_step, position, value))
        return value;
    // The sign of the step tells which end of the range the numbers were running towards.
    return m_step < 0 ? Smallest : Largest;
}

void CounterNumber::AppendAt(Text& out, std::size_t position) const
{
    const std::int64_t value = ValueAt(position);
    // The magnitude in unsigned arithmetic, which holds that of the smallest number too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The largest magnitude, 9223372036854775808, has 19 digits, so 20 places are enough.
    char32_t digits[20];
    int count = 0;
    // The body runs once even for 0, which gives the digit "0".
    do {
        digits[count++] = U'0' + static_cast<char32_t>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out.push_back(U'-');
    // The width counts digits without the sign: -7 with width 3 gives "-007". A longer number is
    // never cut.
    if (m_width > count)
        out.append(static_cast<std::size_t>(m_width - count), U'0');
    // The digits were stored lowest first, so they are read backwards.
    while (count > 0)
        out.push_back(digits[--count]);
}

} // namespace quillory
