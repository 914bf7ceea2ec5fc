#include "rules/rename_options.h"

#include "rules/removal.h"
#include "rules/text.h"

namespace quillory {

bool TrimsPositionText(const RenameOptions& options)
{
    return options.Mode == RenameMode::Addition && options.AddPlace == AfterCharacter;
}

RenameOptions NormalisedOptions(RenameOptions options)
{
    if (TrimsPositionText(options))
        options.AddPositionText =
            EncodeName(ApplyRemoval(DecodeName(options.AddPositionText), EdgeSpaces, U""));
    if (options.Mode == RenameMode::NumberShift && options.ShiftFromText.empty())
        options.ShiftFromText = "0";
    return options;
}

} // namespace quillory
