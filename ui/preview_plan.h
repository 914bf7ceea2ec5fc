#pragma once

#include "files/preview_outcome.h"
#include "rules/build_new_name.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillory {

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
    /// Every outcome was foreseen from the folder's listing, the file system showing nothing of an
    /// entry that could refuse its move (a network share): nothing was asked of each file.
    bool entriesForeseen = false;

    std::size_t Count(PreviewOutcome outcome) const { return counts[static_cast<std::size_t>(outcome)]; }
};

/// How a plan made now differs from one made before: files listed now and not then, files listed
/// then and not now, and files listed in both whose new name or outcome is another now.
struct PlanChange
{
    std::size_t appeared = 0;
    std::size_t vanished = 0;
    std::size_t otherwise = 0;
    /// Whether the stop of the batch (a forbidden name, a text that is not a number) moved, or the
    /// folder's reading failed or came back.
    bool stopMoved = false;
    bool Any() const { return appeared != 0 || vanished != 0 || otherwise != 0 || stopMoved; }
};

PlanChange ChangeBetween(const PreviewPlan& before, const PreviewPlan& now);

/// Foresees the rename button's batch over `names` of `folder` (an absolute path) with PlanBatchInFolder,
/// so it reads the folder but changes nothing and may run on another thread (the one thread that
/// uses `builder` meanwhile). Returns nothing when `abandon` said yes before an entry (a newer plan
/// is wanted).
std::optional<PreviewPlan> MakePreviewPlan(const std::string& folder, const std::vector<std::string>& names,
                                           const NameBuilder& builder,
                                           const std::function<bool()>& abandon = {});

} // namespace quillory
