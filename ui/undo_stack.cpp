#include "ui/undo_stack.h"

namespace quillory {

void UndoStack::Push(UndoStep step)
{
    if (!step.moves.empty())
        m_steps.push_back(std::move(step));
}

UndoStep UndoStack::TakeLast(FileSystem& fileSystem)
{
    fileSystem.ChangeFolder(m_steps.back().folder);
    UndoStep step = std::move(m_steps.back());
    m_steps.pop_back();
    return step;
}

void UndoStack::EndUndo(UndoStep step, const BatchReport& report, FileSystem& fileSystem, FileList& list)
{
    if (report.stopped) {
        // The way back runs last move first: the first moves are the ones it did not reach.
        step.moves.resize(step.moves.size() - report.entries.size());
        Push(std::move(step));
    }
    fileSystem.ChangeFolder(list.ListedFolder());
    list.RescanFiles();
}

} // namespace quillory
