#pragma once

#include "rules/recipe.h"
#include "rules/text.h"

#include <cstddef>
#include <cstdint>

namespace quillory {

/// The parameters of a counter, shared by the rule kinds that number names.
inline constexpr ParamSpec CounterStartParam{.name = "start",
                                             .type = ParamType::Integer,
                                             .valueName = "N",
                                             .defaultValue = "1",
                                             .minimum = -9223372036854775807LL,
                                             .maximum = 9223372036854775807LL,
                                             .russian = "Начальное число",
                                             .english = "First number",
                                             .help = "the number of the first name (default 1)"};
inline constexpr ParamSpec CounterStepParam{.name = "step",
                                            .type = ParamType::Integer,
                                            .valueName = "N",
                                            .defaultValue = "1",
                                            .minimum = -9223372036854775807LL,
                                            .maximum = 9223372036854775807LL,
                                            .russian = "Шаг",
                                            .english = "Step",
                                            .help = "added for each next name; may be negative (default 1)"};
inline constexpr ParamSpec CounterWidthParam{
    .name = "width",
    .type = ParamType::Integer,
    .valueName = "N",
    .defaultValue = "0",
    .minimum = 0,
    .maximum = 255,
    .russian = "Число цифр",
    .english = "Digits",
    .help = "pad the number with zeros to N digits; a minus sign goes in front (default 0: no padding)"};

/// The numbers of a counter: start + step × position, in decimal with at least `width` digits
/// (zeros in front), a negative number's "-" before them.
class CounterNumber
{
public:
    /// The most names a counter is sure to number: more than any folder or run holds.
    static constexpr std::uint64_t MaxNames = std::uint64_t{1} << 32;

    /// Throws RecipeError when a number within the first MaxNames names would leave the range of
    /// 64-bit whole numbers: the counter is refused before any name is built.
    CounterNumber(std::int64_t start, std::int64_t step, int width);
    /// The counter's parameters (CounterStartParam, CounterStepParam, CounterWidthParam).
    explicit CounterNumber(const ParamValues& values);

    /// The number of the name at `position`; beyond MaxNames names it stays at the last number
    /// the 64-bit range holds.
    std::int64_t ValueAt(std::size_t position) const;
    /// Appends the number of the name at `position`, as written in a name.
    void AppendAt(Text& out, std::size_t position) const;

private:
    std::int64_t m_start;
    std::int64_t m_step;
    int m_width;
};

} // namespace quillory
