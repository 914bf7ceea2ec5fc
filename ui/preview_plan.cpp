#include "ui/preview_plan.h"

#include <string>

namespace quillory {

namespace {

// Asks the caller before each entry whether the walk should end there.
class AbandonableWalk : public BatchEvents
{
public:
    explicit AbandonableWalk(const std::function<bool()>& abandon) : m_abandon(abandon) {}
    bool StopRequested() override { return m_abandon && m_abandon(); }

private:
    const std::function<bool()>& m_abandon;
};

PreviewOutcome OutcomeOf(const EntryResult& entry)
{
    switch (entry.outcome) {
    case EntryOutcome::Renamed:
        return PreviewOutcome::Renamed;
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

std::optional<PreviewPlan> MakePreviewPlan(const std::string& folder, const std::vector<std::string>& names,
                                           const RenameOptions& options, const std::function<bool()>& abandon)
{
    AbandonableWalk events(abandon);
    BatchReport report = PlanBatchInFolder(folder, names, options, &events);
    if (report.stopped)
        return std::nullopt;

    PreviewPlan plan;
    plan.readError = report.readError;
    plan.notANumber = report.notANumber;
    plan.rows.reserve(names.size());
    for (EntryResult& entry : report.entries) {
        const PreviewOutcome outcome = OutcomeOf(entry);
        PreviewRow row{std::move(entry), outcome, {}};
        if (row.outcome == PreviewOutcome::Renamed && row.entry.number != 0) {
            row.outcome = PreviewOutcome::Numbered;
            row.numberText = " (" + std::to_string(row.entry.number) + ")";
        }
        plan.rows.push_back(std::move(row));
    }
    for (std::size_t i = report.entries.size(); i < names.size(); ++i)
        plan.rows.push_back(
            {EntryResult{names[i], {}, EntryOutcome::Unchanged}, PreviewOutcome::NotReached, {}});
    for (const PreviewRow& row : plan.rows)
        ++plan.counts[static_cast<std::size_t>(row.outcome)];
    return plan;
}

} // namespace quillory
