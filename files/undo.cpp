#include "files/undo.h"

#include "files/no_replace_move.h"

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

bool SameEntry(const EntryIdentity& recorded, const EntryIdentity& now)
{
    if (recorded.kind != now.kind)
        return false;
    if (recorded.bornNs != 0 && now.bornNs != 0 && recorded.bornNs != now.bornNs)
        return false;
    if (recorded.inodeKept && now.inodeKept)
        return recorded.inode == now.inode;
    return recorded.size == now.size && recorded.modifiedNs == now.modifiedNs;
}

bool SameEntryExactly(const EntryIdentity& recorded, const EntryIdentity& now)
{
    return SameEntry(recorded, now) && recorded.bornNs == now.bornNs && recorded.size == now.size &&
           recorded.modifiedNs == now.modifiedNs;
}

namespace {

// Whether the entry that bears `name` now is the one the move gave that name: for a move without
// an identity, any entry.
bool HoldsMovedEntry(FolderState& folder, const std::string& name, const MoveRecord& move)
{
    if (!move.identity)
        return folder.Lookup(name).has_value();
    const std::optional<EntryIdentity> now = folder.IdentityOf(name);
    return now && SameEntry(*move.identity, *now);
}

// Why the move cannot be taken back whatever the folder holds: a batch moves only files and
// links of names that do not begin with a dot, and gives no such name (a case change's temporary
// name aside, which only the last moves of a stopped batch can leave).
RefusalReason NeverMovedBack(const MoveRecord& move)
{
    const bool hiddenGiven = move.to.starts_with('.') && !IsTemporaryName(move.to);
    if (move.from.starts_with('.') && !IsTemporaryName(move.from))
        return RefusalReason::WouldBeHidden;
    if (hiddenGiven ||
        (move.identity && move.identity->kind != EntryKind::File && move.identity->kind != EntryKind::Link))
        return RefusalReason::NotTheMovedFile;
    return RefusalReason::None;
}

EntryResult StepBack(const MoveRecord& move, FolderState& folder)
{
    EntryResult result{move.to, move.from, EntryOutcome::Renamed};
    const auto refuse = [&](RefusalReason reason, int error) {
        result.outcome = EntryOutcome::Refused;
        result.reason = reason;
        result.error = error;
        return result;
    };
    if (const RefusalReason never = NeverMovedBack(move); never != RefusalReason::None)
        return refuse(never, 0);
    if (!HoldsMovedEntry(folder, move.to, move)) {
        const std::optional<EntryKind> there = folder.Lookup(move.to);
        // Back already: the old name holds the file, and the given name nothing, or (where the
        // file is known by its identity) another entry that took the name since.
        if (HoldsMovedEntry(folder, move.from, move) && (!there || move.identity)) {
            result.outcome = EntryOutcome::Unchanged;
            return result;
        }
        if (!there)
            return refuse(RefusalReason::FileGone, ENOENT);
        return refuse(
            *there == EntryKind::Folder ? RefusalReason::FolderBearsName : RefusalReason::NotTheMovedFile, 0);
    }
    // No batch renames a symbolic link that leads to a folder: the file list takes it for a folder.
    // A regular file that the identity found is none, and needs no second look.
    const bool mayLeadToFolder = !move.identity || move.identity->kind != EntryKind::File;
    if (mayLeadToFolder && folder.Lookup(move.to) == EntryKind::Folder)
        return refuse(move.identity && move.identity->kind == EntryKind::Link
                          ? RefusalReason::LinkToFolder
                          : RefusalReason::FolderBearsName,
                      0);
    // A move by link and unlink cut short between its steps leaves the file under both names: the
    // name it gave goes, and the file keeps its old one. A move cut short whose old name bears the
    // file, and whose new name is no second name of it, was never made: where the folder ignores
    // case, or numbers each name anew, a look at the new name may find the file or a look-alike.
    if (HoldsMovedEntry(folder, move.from, move)) {
        if (folder.RemoveSecondName(move.to, move.from, move.cutShort) == 0)
            return result;
        if (move.cutShort) {
            result.outcome = EntryOutcome::Unchanged;
            return result;
        }
    }
    if (const int error = folder.Move(move.to, move.from); error != 0)
        return refuse(error == EEXIST ? RefusalReason::NameTaken
                                      : ReasonForMoveError(error, folder.Lookup(move.to).has_value()),
                      error);
    return result;
}

} // namespace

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
        EntryResult result = StepBack(*move, folder);
        if (events)
            events->EntryDone(result);
        report.entries.push_back(std::move(result));
    }
    return report;
}

} // namespace quillory
