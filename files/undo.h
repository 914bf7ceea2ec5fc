#pragma once

#include "files/batch_rename.h"
#include "files/file_system.h"

#include <string>
#include <vector>

namespace quillory {

/// One move that a batch or a single-file rename made: the file named `from` is now `to`.
struct MoveRecord
{
    std::string from;
    std::string to;
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
};

/// The moves of a report that happened, in the order they happened.
std::vector<MoveRecord> MovesOf(const BatchReport& report);

/// Moves every recorded file back, the last move first, never replacing anything. Each step back
/// is one entry of the report (oldName the name the move gave, target the name it goes back to):
/// Renamed when it went back; Unchanged when it is back already (no file bears the given name and
/// the old name is there), so that undoing twice does no harm; Refused with FileGone when no file
/// bears the name the move gave any more, NameTaken when another file bears the old name since,
/// or the system's refusal. Events and StopRequested work as in a batch walk.
BatchReport UndoMoves(const std::vector<MoveRecord>& moves, FolderState& folder,
                      BatchEvents* events = nullptr);

} // namespace quillory
