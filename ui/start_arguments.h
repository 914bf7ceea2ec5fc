#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillory {

/// What the command line asks of the window program.
struct StartRequest
{
    enum class Action {
        OpenWindow, ///< open the window on `folder`
        PrintHelp,
        PrintVersion,
        RemoveFolderMenu, ///< take the folder menu files this program wrote away (not in the help)
        Refuse            ///< an option the program does not know: `message` says which
    };
    Action action = Action::OpenWindow;
    std::string folder; ///< the start folder; "" when none is given
    std::string message;
};

/// Reads the arguments (without the program name). Only the first one counts, as it always has:
/// --help (-h) and --version print and end the program; --remove-folder-menu asks for the removal
/// that the package runs when it is removed; "--" makes the argument after it the
/// folder, also when that begins with "-"; any other first argument that begins with "-" (and is
/// not "-" alone) is an unknown option; every other first argument is the folder.
StartRequest ReadStartArguments(const std::vector<std::string>& arguments);

/// Prints what a request that ends the program asks for: the help or the version on `out`, the
/// refusal on `err`. Returns the program's exit status: 0, 1 when `out` cannot be written, 2 for
/// an unknown option; -1, printing nothing, for a request that opens the window.
int AnswerOnTerminal(const StartRequest& request, std::ostream& out, std::ostream& err);

} // namespace quillory
