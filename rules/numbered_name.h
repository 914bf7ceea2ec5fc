#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillory {

/// The numbered variant of a taken name: the stem, " (", the number in decimal, ")" and the
/// extension, as «report (2).txt» for the stem «report», 2 and «.txt». With an empty stem and
/// extension, what the number adds to a name: « (2)».
std::string NumberedName(std::string_view stem, std::uint64_t number, std::string_view extension);

/// A name read back as a numbered variant (NumberedName): its stem, number and extension.
struct NumberedNameParts
{
    std::string stem;
    std::uint64_t number = 0;
    std::string extension;
};

/// Reads a name whose stem (the name before its extension, as SplitAtExtension splits it) ends in
/// " (N)", N a number from 1 up written in ASCII digits without leading zeros and below 2^64.
/// Nothing for any other name. NumberedName's results read back to their parts whenever the
/// extension is one that SplitAtExtension finds.
std::optional<NumberedNameParts> ParseNumberedName(std::string_view name);

} // namespace quillory
