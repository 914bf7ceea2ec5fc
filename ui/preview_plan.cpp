#include "ui/preview_plan.h"

#include "rules/build_new_name.h"
#include "rules/removal.h"
#include "rules/text.h"

#include <algorithm>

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

// The options as the batch applies them: the position trimmed, an empty threshold read as "0".
RenameOptions AsTheBatchReadsThem(RenameOptions options)
{
    if (options.Mode == RenameMode::Addition && options.AddPlace == AfterCharacter)
        options.AddPositionText =
            EncodeName(ApplyRemoval(DecodeName(options.AddPositionText), EdgeSpaces, U""));
    if (options.Mode == RenameMode::NumberShift && options.ShiftFromText.empty())
        options.ShiftFromText.assign(1, '0'); // not = "0", which GCC 12 wrongly warns about (-Wrestrict)
    return options;
}

// A numbered name is the built name with " (N)" put in before its extension, so what it adds is
// the part between their common beginning and their common end.
std::string AddedText(const std::string& target, const std::string& built)
{
    const auto mismatch = std::mismatch(built.begin(), built.end(), target.begin(), target.end());
    const auto start = static_cast<std::size_t>(mismatch.first - built.begin());
    return target.substr(start, target.size() - built.size());
}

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
    // Only a renamed file whose new name holds " (" may have been numbered; its name is built once
    // more to tell, which costs nothing for the other files.
    const NameBuilder builder(AsTheBatchReadsThem(options));
    for (EntryResult& entry : report.entries) {
        const PreviewOutcome outcome = OutcomeOf(entry);
        PreviewRow row{std::move(entry), outcome, {}};
        if (row.outcome == PreviewOutcome::Renamed && row.entry.target.find(" (") != std::string::npos) {
            const std::string built = builder.Build(row.entry.oldName).NewName;
            if (built != row.entry.target) {
                row.outcome = PreviewOutcome::Numbered;
                row.numberText = AddedText(row.entry.target, built);
            }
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
