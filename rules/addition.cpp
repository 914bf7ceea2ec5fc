/*
 * Places a text inside a name's stem, at one spot counted in code points. ApplyAddition picks the
 * spot from a mode and a number given as text, while InsertBeside takes an index and adds a
 * separator. Both build a new Text and leave their inputs as they are.
 */
#include "rules/addition.h"

#include "rules/rename_options.h"
#include "rules/text_to_integer.h"

#include <algorithm>

#include <unicode/uchar.h>

namespace quillory {

Text ApplyAddition(std::u32string_view stem, int addPlace, std::u32string_view addText,
                   std::u32string_view positionText)
{
    switch (addPlace) {
    case AtStart:
        return Text(addText) + Text(stem);
    case AtEnd:
        return Text(stem) + Text(addText);
    case AfterCharacter: {
        if (positionText.empty())
            return Text(stem);
        // Converted before anything else, so a bad position fails whatever addText holds.
        const int32_t n = TextToInteger(positionText);
        // The sign is tested first, since the cast would turn a negative n into a huge size. For
        // "abc", 3 still inserts after the c, and 4 changes nothing.
        if (n <= 0 || static_cast<size_t>(n) > stem.size())
            return Text(stem);
        const auto at = static_cast<size_t>(n);
        Text result(stem.substr(0, at));
        result.append(addText);
        result.append(stem.substr(at));
        return result;
    }
    default:
        return Text(stem);
    }
}

namespace {

bool IsCombiningMark(char32_t c)
{
    const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

} // namespace

Text InsertBeside(std::u32string_view stem, std::u32string_view piece, std::u32string_view separator,
                  std::size_t at)
{
    // substr throws for a start past the end, so any larger value, Text::npos included, becomes
    // the length here.
    at = std::min(at, stem.size());
    while (at > 0 && at < stem.size() && IsCombiningMark(stem[at]))
        ++at;
    Text result(stem.substr(0, at));
    if (at > 0)
        result.append(separator);
    result.append(piece);
    // Both separator tests use the place after it moved: "ab", "7", "-" and 1 give "a-7-b", while
    // 2 gives "ab-7".
    if (at < stem.size())
        result.append(separator);
    result.append(stem.substr(at));
    return result;
}

} // namespace quillory
