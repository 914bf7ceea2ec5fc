/*
 * Turns the results of a batch walk into preview rows: an entry the walk reached is classified by
 * its outcome and its number, while a file it did not reach gets a filler result.
 */
#include "files/preview_outcome.h"

#include "rules/numbered_name.h"

#include <utility>

namespace quillory {

namespace {

PreviewOutcome OutcomeOf(const EntryResult& entry)
{
    switch (entry.outcome) {
    case EntryOutcome::Renamed:
        // A renamed entry with number 0 stays Renamed; with number 1 it becomes Numbered.
        return entry.number != 0 ? PreviewOutcome::Numbered : PreviewOutcome::Renamed;
    case EntryOutcome::Unchanged:
        return PreviewOutcome::Unchanged;
    case EntryOutcome::Taken:
        return PreviewOutcome::Taken;
    case EntryOutcome::Refused:
        return PreviewOutcome::Refused;
    case EntryOutcome::Forbidden:
        return PreviewOutcome::Forbidden;
    case EntryOutcome::NotANumber:
        return PreviewOutcome::NotANumber;
    }
    return PreviewOutcome::Refused;
}

} // namespace

bool IsPreviewProblem(PreviewOutcome outcome)
{
    return outcome == PreviewOutcome::Taken || outcome == PreviewOutcome::Refused ||
           outcome == PreviewOutcome::Forbidden || outcome == PreviewOutcome::NotANumber;
}

PreviewRow PreviewRowOf(EntryResult entry)
{
    const PreviewOutcome outcome = OutcomeOf(entry);
    std::string numberText;
    if (outcome == PreviewOutcome::Numbered)
        numberText = NumberedName({}, entry.number, {});
    // The outcome and the number text are worked out before this line, since the move leaves
    // entry's strings unspecified.
    return {std::move(entry), outcome, std::move(numberText)};
}

PreviewRow NotReachedRow(std::string name)
{
    // Unchanged is only a filler here; the row's own outcome, NotReached, tells the two cases
    // apart.
    return {EntryResult{std::move(name), {}, EntryOutcome::Unchanged}, PreviewOutcome::NotReached, {}};
}

} // namespace quillory
