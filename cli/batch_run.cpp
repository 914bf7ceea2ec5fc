#include "cli/batch_run.h"

#include "cli/chosen_files.h"
#include "cli/outcome_printer.h"
#include "cli/run_summary.h"
#include "cli/undo_log.h"
#include "files/batch_rename.h"
#include "files/io_error.h"
#include "rules/error_text.h"
#include "rules/printable_name.h"
#include "rules/recipe_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace quillory {

namespace {

constexpr const char* OutOfMemory = "out of memory";

// Whether the undo log can name the folder `path` on its "folder" line.
bool FitsUndoLog(const std::string& path)
{
    return std::string_view("folder ").size() + EscapeLogField(path).size() <= UndoLogLineLimit;
}

// Creates the undo log and writes the recipe and the plan of the folder held into it, flushed to the disk,
// before anything moves. Returns 0, or the exit status of a failure, which is told on err.
int StartUndoLog(UndoLogWriter& log, const std::string& path, const RenameRecipe& recipe,
                 const NameBuilder& builder, const FolderBatch& batch, bool severalFolders,
                 FileSystem& fileSystem, std::ostream& err)
{
    // A relative path is taken from the process's working folder, which the batch never changes.
    if (const int error = log.Create(AT_FDCWD, path); error != 0) {
        err << Program << PrintableName(path) << ": "
            << (error == EEXIST ? std::string("exists already: the undo log must be a new file")
                                : "the undo log cannot be created: " + std::string(std::strerror(error)))
            << "; nothing was renamed\n";
        return ExitUsage;
    }
    // The plan is what --dry-run would print; the log, when it is in the folder, is part of it.
    const BatchReport plan = PlanBatch(batch.names, builder, fileSystem);
    if (!log.Start(batch.folder, MovesOf(plan), severalFolders, RecipeFileText(recipe))) {
        err << Program << PrintableName(path)
            << ": the undo log cannot be written: " << std::strerror(log.Error())
            << "; nothing was renamed\n";
        return ExitLogFailed;
    }
    return 0;
}

} // namespace

int RunBatchRequest(const BatchRequest& request, const NameBuilder& builder, std::ostream& out, int outFd,
                    std::ostream& err, const volatile std::sig_atomic_t* stopSignal,
                    const ProgressSettings& progress, std::istream* in)
{
    // What the run renames: a whole folder, or the chosen files of each folder. Every path is
    // looked at before anything moves.
    const bool wholeFolder = request.recursive || (!request.listFrom && request.paths.size() == 1 &&
                                                   NamesWholeFolder(request.paths[0]));
    LinuxFileSystem fileSystem;
    ChosenBatches chosen;
    try {
        PathList paths;
        for (const std::string& path : request.paths)
            paths.Add(path);
        if (request.listFrom) {
            try {
                if (*request.listFrom == "-") {
                    std::istringstream none;
                    ReadNulSeparatedNames(in ? *in : none, paths);
                } else {
                    std::ifstream file(*request.listFrom, std::ios::binary);
                    if (!file)
                        throw std::runtime_error(std::strerror(errno));
                    ReadNulSeparatedNames(file, paths);
                }
            } catch (const std::runtime_error& error) {
                err << Program
                    << PrintableName(*request.listFrom == "-" ? "standard input" : *request.listFrom) << ": "
                    << error.what() << "; nothing was renamed\n";
                return ExitUsage;
            }
        }
        const ListChoice listChoice{request.filterText,
                                    request.recipe.naturalOrder ? ListOrder::Natural : ListOrder::Name};
        if (request.recursive)
            chosen = FolderTree(request.paths[0], listChoice, fileSystem);
        else if (wholeFolder)
            chosen.batches.push_back(WholeFolder(request.paths[0], listChoice, fileSystem));
        else
            chosen = ChosenFiles(paths, listChoice, fileSystem);
    } catch (const FolderError& error) {
        err << Program << error.what() << '\n';
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        chosen = {};
        err << Program << OutOfMemory << "; nothing was renamed\n" << std::flush;
        return ExitUsage;
    }
    OutcomePrinter printer(out, outFd, err, stopSignal, progress, request.quiet, request.verbose,
                           request.output);
    for (const RefusedPath& refused : chosen.refused) {
        printer.Tell() << PrintableName(refused.path) << ": " << refused.reason << '\n';
        printer.RefusedPath(refused.path, refused.reason);
    }
    if (request.verbose) {
        for (const std::string& path : chosen.leftOutByExt)
            printer.Tell() << PrintableName(path) << ": passed over: --ext leaves it out\n";
    }
    err.flush();

    UndoLogWriter log;
    std::optional<LoggedFileSystem> loggedFileSystem;
    BatchReport report;
    std::vector<RefusedPath> notEntered;       // folders that the walk could not enter again
    std::optional<std::string> placeholdersIn; // the first folder where a move went onto a placeholder
    std::string shownFolder;                   // the folder of the batch in hand, as a message names it
    std::size_t runStart = 0;                  // the names of the folders walked before the one in hand
    try {
        if (request.dryRun)
            printer.Foresee();
        std::size_t total = 0;
        for (const FolderBatch& batch : chosen.batches)
            total += batch.names.size();
        printer.StartRun(total);
        // Each folder is entered again as it was read, or told and passed over: its files are not
        // reached, and the other folders are renamed all the same.
        BatchFolders folders(chosen.batches);
        // Nothing after the walk reads a folder again: what the walk printed is the whole truth.
        for (std::size_t index = 0; index < chosen.batches.size(); ++index) {
            const FolderBatch& batch = chosen.batches[index];
            printer.ShowNamesAfter(batch.shownAs);
            // The folder named on the command line, or the working folder of bare file names.
            shownFolder = !batch.shownAs.empty() ? batch.shownAs : wholeFolder ? request.paths[0] : ".";
            if (!report.completed) {
                // A stop ends the whole run: the files of the folders after it are not reached.
                report.listed += batch.names.size();
                if (!report.stopped)
                    printer.NotReached(batch.names);
                continue;
            }
            std::optional<std::string> refusal = folders.Enter(index, fileSystem);
            if (!refusal && request.undoLog && !FitsUndoLog(batch.folder))
                refusal = "its path is too long for the undo log";
            if (refusal) {
                const std::size_t files = batch.names.size();
                printer.Tell() << PrintableName(shownFolder) << ": " << *refusal << "; " << files
                               << (files == 1 ? " file" : " files") << " not reached\n"
                               << std::flush;
                printer.RefusedPath(shownFolder, *refusal);
                report.listed += files;
                printer.NotReached(batch.names);
                notEntered.push_back({shownFolder, std::move(*refusal), true});
                continue;
            }
            // The log is created with the first folder entered, after the lists are read, so that a
            // log in the folder is not renamed; each folder after it begins its part with its plan.
            if (request.undoLog && !loggedFileSystem) {
                if (const int status = StartUndoLog(log, *request.undoLog, request.recipe, builder, batch,
                                                    chosen.batches.size() > 1, fileSystem, err))
                    return status;
                loggedFileSystem.emplace(fileSystem, log);
                printer.WatchLog(&*loggedFileSystem, *request.undoLog);
            } else if (loggedFileSystem &&
                       !log.NextFolder(batch.folder, MovesOf(PlanBatch(batch.names, builder, fileSystem,
                                                                       nullptr, {}, runStart)))) {
                printer.TellLogFailure("; the batch stops here");
                report.completed = false;
                report.stopped = true; // as a stop before a file: the summary says why
                report.listed += batch.names.size();
                continue;
            }
            FileSystem& walked = loggedFileSystem ? static_cast<FileSystem&>(*loggedFileSystem) : fileSystem;
            // A counter counts on across the folders of a recursive run.
            BatchReport part = request.dryRun
                                   ? PlanBatch(batch.names, builder, fileSystem, &printer, {}, runStart)
                                   : WalkBatch(batch.names, builder, walked, &printer, runStart);
            runStart += batch.names.size();
            printer.FinishFolder(part, batch.names);
            if (!request.dryRun && part.StoppedAtForbiddenName())
                printer.ShowForbiddenName(part.entries.back());
            if (fileSystem.UsedPlaceholders() && !placeholdersIn)
                placeholdersIn = shownFolder;
            AddReport(report, std::move(part));
        }
        if (request.dryRun)
            printer.FinishDryRun(report);
        printer.Flush();
        printer.ClearProgress();
    } catch (const IoError& error) {
        printer.Flush();
        printer.ClearProgress();
        err << Program << PrintableName(shownFolder) << ": " << std::strerror(error.ErrorNumber()) << '\n';
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        // What moved is printed and logged; nothing more is asked of the memory.
        printer.Flush();
        printer.ClearProgress();
        if (loggedFileSystem)
            log.Sync();
        err << Program << OutOfMemory << "; the batch stops here\n" << std::flush;
        return ExitStopped;
    }
    // The lines written since the plan reach the disk too, however the walk ended.
    if (loggedFileSystem && !log.Sync())
        printer.TellLogFailure("");

    const auto status = [&] {
        const int walkStatus = ExitStatusOf(report, printer);
        return walkStatus == 0 && !(chosen.refused.empty() && notEntered.empty()) ? ExitNotRenamed
                                                                                  : walkStatus;
    };
    if (request.dryRun)
        return status();
    if (report.notANumber)
        err << Program
            << ErrorBoxText("'" + PrintableName(*report.notANumber) + "' is not a valid integer value")
            << '\n';
    chosen.refused.insert(chosen.refused.end(), std::make_move_iterator(notEntered.begin()),
                          std::make_move_iterator(notEntered.end()));
    PrintSummary(err, report, printer, chosen.refused);
    if (placeholdersIn)
        err << Program << PrintableName(*placeholdersIn) << ": " << PlaceholderWarning << '\n';
    err.flush();
    return status();
}

} // namespace quillory
