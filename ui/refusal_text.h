#pragma once

#include "files/batch_rename.h"

#include <QString>

namespace quillory {

/// Why a file kept its name, in a few words that name the new name where it matters:
/// "имя «a.txt» уже занято". The texts pass through tr() under the context "RefusalWords".
QString RefusalText(const EntryResult& entry);

/// Why the folder could not be read whole, for the system error `error`.
QString FolderReadErrorText(int error);

/// The information box after a batch: how many files were renamed and how many kept their names,
/// the first few of those with their reasons, and a failed reading of the folder. Empty when every
/// file reached went as asked and the folder was read whole, so that no box is shown.
QString BatchReportText(const BatchReport& report);

/// The line that opens the information box after a batch that was cancelled: how many files of
/// the listed ones were renamed before the stop.
QString StoppedBatchText(std::size_t renamed, std::size_t listed);

/// The information box after an undo: how many files went back to their old names and how many
/// could not, the first few of those with their reasons, and that the undo was cancelled if it
/// was. Empty when every file went back (or was back already), so that no box is shown.
QString UndoReportText(const BatchReport& report);

/// The information box after a single-file rename that was refused: the file, the new name and
/// the reason. Empty for a renamed or unchanged file.
QString SingleRenameText(const EntryResult& result);

} // namespace quillory
