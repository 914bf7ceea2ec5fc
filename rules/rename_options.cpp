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
    // Appended, not assigned: GCC 12 warns falsely (-Wrestrict) of the assignment of a literal here.
    if (options.Mode == RenameMode::NumberShift && options.ShiftFromText.empty())
        options.ShiftFromText.push_back('0');
    return options;
}

} // namespace quillory
