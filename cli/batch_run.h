#pragma once

#include "cli/command_line.h"
#include "cli/rename_command.h"
#include "rules/build_new_name.h"

#include <csignal>
#include <istream>
#include <ostream>

namespace quillory {

/// Runs the batch that `request` asks for (or its dry run) over the folder or files it names, each
/// new name built by `builder` (the request's recipe, compiled), and returns the exit status; see
/// RunRenameCommand.
int RunBatchRequest(const BatchRequest& request, const NameBuilder& builder, std::ostream& out, int outFd,
                    std::ostream& err, const volatile std::sig_atomic_t* stopSignal,
                    const ProgressSettings& progress, std::istream* in);

} // namespace quillory
