#pragma once

#include "files/batch_rename.h"
#include "files/file_list.h"
#include "files/file_system.h"
#include "files/undo.h"

#include <string>
#include <vector>

namespace quillory {

/// What one press of the undo button takes back: the moves of one batch or single-file rename,
/// and the folder (an absolute path) they were made in.
struct UndoStep
{
    std::string folder;
    std::vector<MoveRecord> moves;
};

/// The renames of this session that can still be taken back, the last one on top. It lives in
/// memory only: the program writes no files of its own.
class UndoStack
{
public:
    /// Keeps a step on top; a step without moves is not kept.
    void Push(UndoStep step);
    bool Empty() const { return m_steps.empty(); }

    /// Takes the top step off, to be walked back (UndoMoves: last move first, never replacing),
    /// and enters its folder first. Throws IoError when the step's folder cannot be entered;
    /// nothing is touched then and the step stays. The stack must not be empty.
    UndoStep TakeLast(FileSystem& fileSystem);
    /// After the walk back of `step` that `report` tells: when the walk was stopped, the moves it
    /// did not reach stay on top as the step. Then enters the list's folder again and re-reads the
    /// list, so that the listed folder is the current folder afterwards; throws from that.
    void EndUndo(UndoStep step, const BatchReport& report, FileSystem& fileSystem, FileList& list);

private:
    std::vector<UndoStep> m_steps;
};

} // namespace quillory
