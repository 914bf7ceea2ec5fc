#pragma once

#include "cli/rename_command.h"

#include <csignal>
#include <ostream>
#include <string>

namespace quillory {

/// Takes back the moves that the undo log `logPath` records, with the lines, summary and statuses
/// of a batch. The undo writes its own steps into the log before it takes them, so that an undo
/// cut short anywhere is finished by the next. Returns the exit status.
int RunUndo(const std::string& logPath, std::ostream& out, int outFd, const ProgressSettings& progress,
            std::ostream& err, const volatile std::sig_atomic_t* stopSignal);

} // namespace quillory
