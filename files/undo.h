#pragma once

#include "files/batch_rename.h"
#include "files/file_system.h"

#include <optional>
#include <string>
#include <vector>

namespace quillory {

/// One move that a batch or a single-file rename made: the file named `from` is now `to`, and was
/// `identity` when it moved (nothing when that was not taken).
struct MoveRecord
{
    std::string from;
    std::string to;
    std::optional<EntryIdentity> identity = std::nullopt;
    /// The move was the last one tried and was cut short, maybe between its link and its unlink:
    /// the file may bear both names.
    bool cutShort = false;
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
};

/// True when `now`, as a look finds it, is the entry `recorded` was taken of: the same kind, the same
/// birth time where both are known and, on a file system that keeps inode numbers, the same inode,
/// else the same size and modification time.
bool SameEntry(const EntryIdentity& recorded, const EntryIdentity& now);

/// SameEntry, and every field of the record as the look finds it now: the birth time (0 only
/// where the file system tells none), the size and the modification time. What a file that is
/// to be removed must match, so that a record that leaves a field out proves nothing.
bool SameEntryExactly(const EntryIdentity& recorded, const EntryIdentity& now);

/// The moves of a report that happened, in the order they happened, without identities.
std::vector<MoveRecord> MovesOf(const BatchReport& report);

/// Moves every recorded file back, the last move first, never replacing anything. Each step back
/// is one entry of the report (oldName the name the move gave, target the name it goes back to):
/// Renamed when it went back; Unchanged when it is back already (the old name holds the file and
/// the given name does not), so that undoing twice does no harm; Refused with FileGone when no
/// entry bears the name the move gave any more, NotTheMovedFile when the entry that bears it is
/// not the one that moved (a move with an identity goes back only when a look at the given name
/// finds that same entry; a folder, a device or a hidden name never goes back), LinkToFolder for a
/// symbolic link that leads to a folder, which no batch renames either, NameTaken when
/// another file bears the old name since, or the system's refusal. Events and StopRequested work
/// as in a batch walk.
BatchReport UndoMoves(const std::vector<MoveRecord>& moves, FolderState& folder,
                      BatchEvents* events = nullptr);

} // namespace quillory
