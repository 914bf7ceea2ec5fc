#pragma once

#include "rules/rename_options.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillory {

/// A command line that does not make sense; the message says why.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What one call of quillory-rename asks for: a batch, or the undo of one (undoFrom).
struct BatchRequest
{
    std::string folder;
    RenameOptions options;
    std::optional<std::string> filterText; ///< the extension filter's text, as typed into the filter box
    bool punctuationGiven = false;         ///< --punctuation was given (else the stored set applies)
    bool dryRun = false;
    std::optional<std::string> undoLog;  ///< --undo-log FILE: the new file that records the batch's moves
    std::optional<std::string> undoFrom; ///< --undo FILE: put back the moves that this log records
    bool help = false;
    bool version = false;
};

/// Reads the arguments (without the program name). Throws UsageError.
BatchRequest ParseCommandLine(const std::vector<std::string>& arguments);

/// The text of --help.
std::string UsageText();

} // namespace quillory
