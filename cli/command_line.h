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

/// How the outcomes go to standard output.
enum class OutputForm {
    Lines, ///< "old -> new" for each renamed file, names escaped (PrintableName)
    Null,  ///< "OLD\0NEW\0" for each renamed file, the names as they are
    Json,  ///< one JSON object a line for every file of the batch, renamed or not
};

/// What one call of quillory-rename asks for: a batch, or the undo of one (undoFrom).
struct BatchRequest
{
    /// The folder, or the files, named on the command line: one folder alone is renamed whole;
    /// anything else names the files to rename.
    std::vector<std::string> paths;
    /// --from0 LIST, -0: more files, from a list of names each ended by a NUL byte ("-": standard input).
    std::optional<std::string> listFrom;
    RenameOptions options;
    std::optional<std::string> filterText; ///< the extension filter's text, as typed into the filter box
    bool punctuationGiven = false;         ///< --punctuation was given (else the stored set applies)
    bool dryRun = false;
    bool recursive = false; ///< the folder's sub-folders too, each its own batch
    bool quiet = false;     ///< no "old -> new" lines, no summary, no progress line
    bool verbose = false;   ///< also tell the files whose names stay as they are
    OutputForm output = OutputForm::Lines;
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
