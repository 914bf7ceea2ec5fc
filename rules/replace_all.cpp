#include "rules/replace_all.h"

#include "rules/case_mapping.h"

namespace quillory {

Text ReplaceAll(std::u32string_view text, std::u32string_view pattern, std::u32string_view replacement,
                bool ignoreCase)
{
    if (pattern.empty() || text.empty())
        return Text(text);

    // The simple case mapping keeps the length, so positions in the upper-case copy are positions in
    // the text itself.
    const Text upperText = ignoreCase ? UpperAnsi(text) : Text();
    const Text upperPattern = ignoreCase ? UpperAnsi(pattern) : Text();
    const std::u32string_view haystack = ignoreCase ? std::u32string_view(upperText) : text;
    const std::u32string_view needle = ignoreCase ? std::u32string_view(upperPattern) : pattern;

    Text result;
    size_t from = 0;
    for (size_t at = haystack.find(needle); at != std::u32string_view::npos;
         at = haystack.find(needle, from)) {
        result.append(text.substr(from, at - from));
        result.append(replacement);
        from = at + needle.size();
    }
    if (from == 0)
        return Text(text);
    result.append(text.substr(from));
    return result;
}

} // namespace quillory
