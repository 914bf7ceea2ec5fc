#pragma once

#include "files/batch_rename.h"
#include "rules/rename_options.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillory {

/// What the preview tells about one file of the list.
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

/// A dry run of the rename button's batch, one row per listed file in list order.
struct PreviewPlan
{
    std::vector<PreviewRow> rows;
    /// How many rows have each outcome, indexed by PreviewOutcome.
    std::array<std::size_t, PreviewOutcomeCount> counts{};
    /// The errno with which the folder could not be read; the rows mean nothing then.
    int readError = 0;
    /// The text that is not a number, when one stops the batch.
    std::optional<std::string> notANumber;

    std::size_t Count(PreviewOutcome outcome) const { return counts[static_cast<std::size_t>(outcome)]; }
};

/// Foresees the rename button's batch over `names` of `folder` (an absolute path) with PlanBatchInFolder,
/// so it reads the folder but changes nothing and may run on another thread. Returns nothing when
/// `abandon` said yes before an entry (a newer plan is wanted).
std::optional<PreviewPlan> MakePreviewPlan(const std::string& folder, const std::vector<std::string>& names,
                                           const RenameOptions& options,
                                           const std::function<bool()>& abandon = {});

} // namespace quillory
