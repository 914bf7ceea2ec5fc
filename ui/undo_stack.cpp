#include "ui/undo_stack.h"

namespace quillory {

void UndoStack::Push(UndoStep step)
{
    if (!step.moves.empty())
        m_steps.push_back(std::move(step));
}

BatchReport UndoStack::UndoLast(FileSystem& fileSystem, FileList& list, BatchEvents& events)
{
    if (m_steps.empty())
        return {};
    WaitCursor cursor(events);
    fileSystem.ChangeFolder(m_steps.back().folder);
    UndoStep step = std::move(m_steps.back());
    m_steps.pop_back();

    const BatchReport report = UndoMoves(step.moves, fileSystem, &events);
    if (report.stopped) {
        // The way back runs last move first: the first moves are the ones it did not reach.
        step.moves.resize(step.moves.size() - report.entries.size());
        Push(std::move(step));
    }
    fileSystem.ChangeFolder(list.ListedFolder());
    list.RescanFiles();
    return report;
}

} // namespace quillory
