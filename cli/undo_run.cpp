#include "cli/undo_run.h"

#include "cli/outcome_printer.h"
#include "cli/regular_file.h"
#include "cli/run_summary.h"
#include "cli/undo_log.h"
#include "files/descriptor.h"
#include "files/io_error.h"
#include "files/undo.h"
#include "rules/printable_name.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillory {

namespace {

// Reads the log into `reader` piece by piece, or tells why it cannot be read. Throws UndoLogError.
std::optional<std::string> ReadLogFile(const std::string& path, UndoLogReader& reader, struct stat& info)
{
    return ReadRegularFile(
        path, [&](std::string_view bytes) { reader.Add(bytes); }, info);
}

} // namespace

int RunUndo(const std::string& logPath, std::ostream& out, int outFd, const ProgressSettings& progress,
            std::ostream& err, const volatile std::sig_atomic_t* stopSignal)
{
    // The plan is not needed to take moves back: only the moves are kept.
    UndoLogReader reader(false);
    UndoLog log;
    struct stat logInfo
    {
    };
    try {
        if (const std::optional<std::string> problem = ReadLogFile(logPath, reader, logInfo)) {
            err << Program << PrintableName(logPath) << ": the undo log cannot be read: " << *problem << '\n';
            return ExitUsage;
        }
        log = reader.Finish();
    } catch (const UndoLogError& error) {
        err << Program << PrintableName(logPath) << ": " << error.what() << "; nothing was moved\n";
        return ExitUsage;
    }
    // Undone already: nothing to do, as when every file is found back.
    if (log.undone)
        return 0;

    // The folders' parts go back the last first; a log of several folders shows each name after
    // its folder's path.
    std::vector<const UndoLog*> parts = {&log};
    for (auto part = log.earlier.rbegin(); part != log.earlier.rend(); ++part)
        parts.push_back(&*part);
    // A log cut short before its first move asks for nothing, not even its folder.
    const auto asksForMoves = [](const UndoLog* part) {
        return part->folder && (!part->moves.empty() || part->unfinished || !part->undoUnfinished.empty());
    };
    if (std::none_of(parts.begin(), parts.end(), asksForMoves))
        return 0;
    // The undo's own steps go into the log too. A log that cannot take them (a full device, a
    // read-only medium) does not keep the files where they are: the undo goes on, and says so.
    UndoLogWriter writer;
    writer.Append(logPath, logInfo.st_dev, logInfo.st_ino);
    // What a log that another user wrote says of a file proves nothing: the undo removes none then.
    const bool logIsOwn = logInfo.st_uid == geteuid();
    LinuxFileSystem fileSystem;
    LoggedFileSystem loggedFileSystem(fileSystem, writer, WhenLogFails::MoveUnrecorded);
    OutcomePrinter printer(out, outFd, err, stopSignal, progress);
    BatchReport report;
    bool folderRefused = false;
    std::size_t placeholdersLeft = 0;
    std::optional<std::string> placeholdersIn;
    for (const UndoLog* part : parts) {
        if (!asksForMoves(part))
            continue;
        try {
            fileSystem.ChangeFolder(*part->folder);
        } catch (const IoError& error) {
            printer.Tell() << PrintableName(*part->folder) << ": " << std::strerror(error.ErrorNumber())
                           << '\n';
            folderRefused = true;
            continue;
        }
        const std::string prefix =
            log.earlier.empty() ? "" : (*part->folder == "/" ? "" : *part->folder) + "/";
        printer.ShowNamesAfter(prefix);
        writer.Undo(*part->folder);
        // A placeholder that a kill left at a new name goes first: on a folder that ignores letter
        // case it would take the old name's other spelling.
        for (const LeftPlaceholder& left : RemoveLeftPlaceholders(*part, fileSystem, logIsOwn)) {
            printer.Tell() << PrintableName(prefix + left.name)
                           << ": left in place: an empty file that a move cut short may have made as its "
                              "placeholder; "
                           << left.why << '\n';
            ++placeholdersLeft;
        }
        RemoveSecondNamesOfCutUndoSteps(*part, fileSystem);
        AddReport(
            report,
            UndoMoves(MovesToUndo(
                          *part, [&](const std::string& name) { return fileSystem.IdentityOf(name); },
                          [&](const LoggedMove& logged) { return TemporaryNameIn(fileSystem, logged); }),
                      loggedFileSystem, &printer));
        if (fileSystem.UsedPlaceholders() && !placeholdersIn)
            placeholdersIn = *part->folder;
        if (report.stopped)
            break;
    }
    printer.Flush();
    printer.ClearProgress();
    PrintSummary(err, report, printer);
    if (writer.Error() != 0)
        err << Program << PrintableName(logPath) << ": the undo log cannot be written: "
            << (writer.Error() == ESTALE ? std::string("it was replaced while it was read")
                                         : std::strerror(writer.Error()))
            << "; the undo went on without recording its own steps, so one stopped in the middle of a "
               "move may leave a file under a temporary name or an empty placeholder that a later undo "
               "cannot tell\n";
    if (placeholdersIn)
        err << Program << PrintableName(*placeholdersIn) << ": " << PlaceholderWarning << '\n';
    const int walkStatus = ExitStatusOf(report, printer);
    int status = walkStatus;
    if (status == 0 && folderRefused)
        status = ExitUsage;
    else if (status == 0 && placeholdersLeft != 0)
        status = ExitNotRenamed;
    // Every move taken back: the log says so, and a second undo moves nothing.
    if (status == 0 && writer.Error() == 0 && !writer.Undone())
        err << Program << PrintableName(logPath)
            << ": the undo log cannot be marked as undone: " << std::strerror(writer.Error()) << '\n';
    err.flush();
    return status;
}

} // namespace quillory
