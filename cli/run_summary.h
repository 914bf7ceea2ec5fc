#pragma once

#include "cli/chosen_files.h"
#include "cli/outcome_printer.h"
#include "files/batch_rename.h"

#include <ostream>
#include <vector>

namespace quillory {

/// Adds one folder's report to the run's.
void AddReport(BatchReport& run, BatchReport&& part);

/// The counts of a run, as the dry run counts them: the file that stopped the renaming is neither
/// renamed nor "not reached", and a stop before a file says why. `refusedFirst`: the paths refused
/// before the walk: chosen files count as not renamed, and sub-folders apart.
void PrintSummary(std::ostream& err, const BatchReport& report, const OutcomePrinter& printer,
                  const std::vector<RefusedPath>& refusedFirst = {});

/// The exit status of a run or an undo that walked to `report` (ExitStatus, 128 + a signal, or 0).
int ExitStatusOf(const BatchReport& report, const OutcomePrinter& printer);

/// Told once after a batch whose file system made some move go onto a placeholder.
inline constexpr const char* PlaceholderWarning =
    "this file system can neither move a file without replacing another nor link it, so each new name "
    "was first taken by an empty placeholder; a program that replaced that placeholder at the same "
    "instant would have lost its file (see the man page)";

} // namespace quillory
