#include "files/undo.h"

#include <cerrno>

namespace quillory {

std::vector<MoveRecord> MovesOf(const BatchReport& report)
{
    std::vector<MoveRecord> moves;
    for (const EntryResult& entry : report.entries) {
        if (entry.outcome == EntryOutcome::Renamed)
            moves.push_back({entry.oldName, entry.target});
    }
    return moves;
}

BatchReport UndoMoves(const std::vector<MoveRecord>& moves, FolderState& folder, BatchEvents* events)
{
    BatchReport report;
    report.listed = moves.size();
    report.entries.reserve(moves.size());
    if (events)
        events->WalkStarted(moves.size());
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (events && events->StopRequested()) {
            report.completed = false;
            report.stopped = true;
            break;
        }
        EntryResult result{move->to, move->from, EntryOutcome::Renamed};
        const bool given = folder.Lookup(move->to).has_value();
        if (!given) {
            const bool backAlready = folder.Lookup(move->from).has_value();
            result.outcome = backAlready ? EntryOutcome::Unchanged : EntryOutcome::Refused;
            result.reason = backAlready ? RefusalReason::None : RefusalReason::FileGone;
            result.error = backAlready ? 0 : ENOENT;
        } else if (const int error = folder.Move(move->to, move->from); error != 0) {
            result.outcome = EntryOutcome::Refused;
            result.error = error;
            result.reason = error == EEXIST ? RefusalReason::NameTaken
                                            : ReasonForMoveError(error, folder.Lookup(move->to).has_value());
        }
        if (events)
            events->EntryDone(result);
        report.entries.push_back(std::move(result));
    }
    return report;
}

} // namespace quillory
