/*
 * Runs the rename batch as a dry run, turns its report into one row per listed name, and compares
 * two such plans. MakePreviewPlan builds everything in local values and touches no widget, which
 * lets a worker thread run it. ChangeBetween matches rows by old name, so a mere change of order
 * counts as no difference.
 */
#include "ui/preview_plan.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace quillory {

namespace {

// Asks the caller before each entry whether the walk should end there.
class AbandonableWalk : public BatchEvents
{
public:
    explicit AbandonableWalk(const std::function<bool()>& abandon) : m_abandon(abandon) {}
    // An empty function means that nobody can abandon the walk, so it runs to its end.
    bool StopRequested() override { return m_abandon && m_abandon(); }

private:
    // A reference, not a copy: the caller's function must outlive the walk, as it does within
    // MakePreviewPlan.
    const std::function<bool()>& m_abandon;
};

} // namespace

std::optional<PreviewPlan> MakePreviewPlan(const std::string& folder, const std::vector<std::string>& names,
                                           const NameBuilder& builder, const std::function<bool()>& abandon)
{
    AbandonableWalk events(abandon);
    BatchReport report = PlanBatchInFolder(folder, names, builder, &events);
    // An abandoned walk has covered only part of the list, so its report is dropped whole.
    if (report.stopped)
        return std::nullopt;

    PreviewPlan plan;
    plan.readError = report.readError;
    plan.notANumber = report.notANumber;
    plan.entriesForeseen = report.entriesForeseen;
    plan.rows.reserve(names.size());
    for (EntryResult& entry : report.entries)
        plan.rows.push_back(PreviewRowOf(std::move(entry)));
    // A batch that ends early reports fewer entries than names. With 5 names and 3 entries, names
    // 3 and 4 become rows that are not reached, and the plan still has 5 rows.
    for (std::size_t i = report.entries.size(); i < names.size(); ++i)
        plan.rows.push_back(NotReachedRow(names[i]));
    for (const PreviewRow& row : plan.rows)
        ++plan.counts[static_cast<std::size_t>(row.outcome)];
    return plan;
}

PlanChange ChangeBetween(const PreviewPlan& before, const PreviewPlan& now)
{
    PlanChange change;
    change.stopMoved = before.notANumber != now.notANumber || before.readError != now.readError;
    // The keys are views of the names inside `before`, which must stay unchanged while the map is
    // in use.
    std::unordered_map<std::string_view, const PreviewRow*> earlier;
    earlier.reserve(before.rows.size());
    for (const PreviewRow& row : before.rows)
        earlier.emplace(row.entry.oldName, &row);
    for (const PreviewRow& row : now.rows) {
        const auto found = earlier.find(row.entry.oldName);
        if (found == earlier.end()) {
            ++change.appeared;
            continue;
        }
        const PreviewRow& then = *found->second;
        if (then.outcome != row.outcome || then.entry.target != row.entry.target ||
            then.entry.reason != row.entry.reason)
            ++change.otherwise;
        // A matched row is taken out, so what is left at the end has vanished. From a, b, c to b,
        // c, d, only a remains: one vanished, one appeared.
        earlier.erase(found);
    }
    change.vanished = earlier.size();
    return change;
}

} // namespace quillory
