#pragma once

#include "rules/recipe.h"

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
    /// The steps given on the command line (--mode, its options, --then) and the settings of the
    /// whole run; with --recipe, the steps are the file's (RecipeWithLineSettings).
    RenameRecipe recipe;
    /// --recipe FILE: the steps saved in FILE. The settings of the whole run given on the command
    /// line (the ...Given fields) override the file's.
    std::optional<std::string> recipeFrom;
    /// --save-recipe FILE: write the steps given to FILE, a new file, and rename nothing.
    std::optional<std::string> saveRecipeTo;
    bool keepExtensionGiven = false;       ///< --change-extension was given
    bool numberingGiven = false;           ///< --no-numbering was given
    bool orderGiven = false;               ///< --order was given
    std::optional<std::string> filterText; ///< the extension filter's text, as typed into the filter box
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

/// The steps of the recipe file `fromFile` with the settings of the whole run that the command
/// line of `request` gave in place of the file's.
RenameRecipe RecipeWithLineSettings(const BatchRequest& request, RenameRecipe fromFile);

/// The text of --help; its modes and their options come from the table of rule kinds.
std::string UsageText();

} // namespace quillory
