/*
 * Writes the « (N)» suffix before the extension and reads it back, refusing numbers that
 * NumberedName would not write.
 */
#include "rules/numbered_name.h"

#include "rules/file_extension.h"
#include "rules/text.h"

#include <limits>

namespace quillory {

std::string NumberedName(std::string_view stem, std::uint64_t number, std::string_view extension)
{
    std::string name;
    // 23 is two for " (", up to 20 digits of a 64-bit number, and one for ")".
    name.reserve(stem.size() + extension.size() + 23);
    name.append(stem).append(" (").append(std::to_string(number)).append(")").append(extension);
    return name;
}

std::optional<NumberedNameParts> ParseNumberedName(std::string_view name)
{
    const Text text = DecodeName(name);
    const auto [stem, extension] = SplitAtExtension(text);
    if (!stem.ends_with(U')'))
        return std::nullopt;
    // The last " (" counts: «a (1) (2)» has the stem «a (1)» and number 2.
    const std::size_t open = stem.rfind(U" (");
    if (open == std::u32string_view::npos)
        return std::nullopt;
    const std::u32string_view digits = stem.substr(open + 2, stem.size() - open - 3);
    if (digits.empty() || digits[0] == U'0')
        return std::nullopt;
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    for (const char32_t c : digits) {
        if (!IsAsciiDigit(c))
            return std::nullopt;
        const std::uint64_t digit = c - U'0';
        // Tested before multiplying, since unsigned overflow would wrap unnoticed to a wrong
        // number.
        if (number > (Largest - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    return NumberedNameParts{EncodeName(stem.substr(0, open)), number, EncodeName(extension)};
}

} // namespace quillory
