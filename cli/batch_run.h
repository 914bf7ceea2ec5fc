#pragma once

#include "cli/command_line.h"
#include "cli/rename_command.h"

#include <csignal>
#include <istream>
#include <ostream>

namespace quillory {

/// Runs the batch that `request` asks for (or its dry run) over the folder or files it names, and
/// returns the exit status; see RunRenameCommand.
int RunBatchRequest(const BatchRequest& request, std::ostream& out, int outFd, std::ostream& err,
                    const volatile std::sig_atomic_t* stopSignal, const ProgressSettings& progress,
                    std::istream* in);

} // namespace quillory
