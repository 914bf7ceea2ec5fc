#include "rules/addition.h"

#include "rules/rename_options.h"
#include "rules/text_to_integer.h"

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

} // namespace quillory
