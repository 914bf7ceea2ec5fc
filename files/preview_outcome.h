#pragma once

#include "files/batch_rename.h"

#include <cstddef>
#include <string>

namespace quillory {

/// What a preview of a batch tells about one file of the list: the window's preview and the
/// command line's dry run sort every file into these, and word them alike.
enum class PreviewOutcome {
    Renamed,    ///< gets its new name
    Numbered,   ///< its new name is taken: it gets a numbered variant of it, «a (1).txt»
    Unchanged,  ///< the new name is the old name
    Taken,      ///< the new name is taken and numbering is off: it keeps its name
    Refused,    ///< it keeps its name for another reason (a folder bears the name, no rights...)
    Forbidden,  ///< the new name holds a forbidden character: the batch stops here
    NotANumber, ///< a text is not a number: the batch stops here
    NotReached  ///< the batch stops before this file
};

inline constexpr std::size_t PreviewOutcomeCount = 8;

/// The outcomes a user has to look at: files that keep their names and the file a batch stops at.
bool IsPreviewProblem(PreviewOutcome outcome);
/// The outcomes of files that get another name.
inline bool IsPreviewChange(PreviewOutcome outcome)
{
    return outcome == PreviewOutcome::Renamed || outcome == PreviewOutcome::Numbered;
}

struct PreviewRow
{
    /// The walk's result for the file; for a file the walk does not reach, only oldName is set.
    EntryResult entry;
    PreviewOutcome outcome;
    /// For a numbered file, what the number adds to the built name: " (1)".
    std::string numberText;
};

/// The row of an entry the walk reached.
PreviewRow PreviewRowOf(EntryResult entry);
/// The row of a listed file the walk stops before.
PreviewRow NotReachedRow(std::string name);

} // namespace quillory
