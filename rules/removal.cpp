#include "rules/removal.h"

#include "rules/rename_options.h"
#include "rules/replace_all.h"

namespace quillory {

namespace {

// Replacing every pair of spaces by one, pass after pass until nothing changes, leaves exactly one
// space of every run; this does it in a single pass.
Text CollapseRepeatedSpaces(std::u32string_view stem)
{
    Text result;
    result.reserve(stem.size());
    for (const char32_t c : stem) {
        if (c == U' ' && !result.empty() && result.back() == U' ')
            continue;
        result += c;
    }
    return result;
}

// Spaces and control characters (codes 0 to 32) at both ends; characters above 127 stay.
Text TrimEdges(std::u32string_view stem)
{
    size_t first = 0;
    size_t last = stem.size();
    while (first < last && stem[first] <= U' ')
        ++first;
    while (last > first && stem[last - 1] <= U' ')
        --last;
    return Text(stem.substr(first, last - first));
}

// Removes the digits that open the stem after its leading spaces. The scan never stops on the
// last character, so «7» and «  7» stay whole while «77» becomes empty.
Text RemoveLeadingDigits(std::u32string_view stem)
{
    Text result(stem);
    size_t p = 0;
    while (p < result.size() && (result[p] == U' ' || p + 1 == result.size()))
        ++p;
    size_t end = p;
    while (end < result.size() && IsAsciiDigit(result[end]))
        ++end;
    result.erase(p, end - p);
    return result;
}

Text RemovePunctuation(std::u32string_view stem, std::u32string_view punctuation)
{
    Text result(stem);
    for (const char32_t c : punctuation)
        result = ReplaceAll(result, std::u32string_view(&c, 1), U"", true);
    return result;
}

} // namespace

Text ApplyRemoval(std::u32string_view stem, int removalKind, std::u32string_view punctuation)
{
    switch (removalKind) {
    case RepeatedSpaces:
        return CollapseRepeatedSpaces(stem);
    case EdgeSpaces:
        return TrimEdges(stem);
    case LeadingDigits:
        return RemoveLeadingDigits(stem);
    case ChosenPunctuation:
        return RemovePunctuation(stem, punctuation);
    default:
        return Text(stem);
    }
}

} // namespace quillory
