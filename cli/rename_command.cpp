#include "cli/rename_command.h"

#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/outcome_printer.h"
#include "cli/undo_run.h"

#include "quillory_version.h"

namespace quillory {

int RunRenameCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const StoredPunctuation& storedPunctuation, const volatile std::sig_atomic_t* stopSignal,
                     int outFd, const ProgressSettings& progress, std::istream* in)
{
    BatchRequest request;
    try {
        request = ParseCommandLine(arguments);
    } catch (const UsageError& error) {
        err << Program << error.what() << "\nTry 'quillory-rename --help'.\n";
        return ExitUsage;
    }
    if (request.help) {
        out << UsageText();
        return out.flush() ? 0 : ExitOutputFailed;
    }
    if (request.version) {
        out << "quillory-rename " QUILLORY_VERSION "\n";
        return out.flush() ? 0 : ExitOutputFailed;
    }
    if (request.undoFrom)
        return RunUndo(*request.undoFrom, out, outFd, progress, err, stopSignal);
    const bool usesPunctuation =
        request.options.Mode == RenameMode::Removal && request.options.RemovalKind == ChosenPunctuation;
    if (usesPunctuation && !request.punctuationGiven) {
        std::optional<std::string> stored;
        try {
            stored = storedPunctuation();
        } catch (const std::runtime_error& error) {
            err << Program << "the stored punctuation set cannot be read: " << error.what() << '\n';
            return ExitUsage;
        }
        if (!stored) {
            err << Program
                << "no punctuation set is chosen yet: choose one in the window, or pass --punctuation "
                   "CHARS\n";
            return ExitUsage;
        }
        request.options.Punctuation = *stored;
    }

    return RunBatchRequest(request, out, outFd, err, stopSignal, progress, in);
}

} // namespace quillory
