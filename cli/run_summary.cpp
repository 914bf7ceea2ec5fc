/*
 * Folds the reports of single folders into one running total, then turns that total into one line
 * of counts and an exit status. Both results also depend on the printer's failure state, so they
 * are meant for after the last report is added.
 */
#include "cli/run_summary.h"

#include <algorithm>
#include <iterator>

namespace quillory {

void AddReport(BatchReport& run, BatchReport&& part)
{
    run.entries.insert(run.entries.end(), std::make_move_iterator(part.entries.begin()),
                       std::make_move_iterator(part.entries.end()));
    run.renamedNotKept += part.renamedNotKept;
    run.unchangedNotKept += part.unchangedNotKept;
    run.listed += part.listed;
    // One incomplete part leaves the whole run incomplete, so `run` must start with `completed`
    // true.
    run.completed = run.completed && part.completed;
    run.stopped = run.stopped || part.stopped;
    // A part without a value keeps the one an earlier part gave.
    if (part.notANumber)
        run.notANumber = std::move(part.notANumber);
}

void PrintSummary(std::ostream& err, const BatchReport& report, const OutcomePrinter& printer,
                  const std::vector<RefusedPath>& refusedFirst)
{
    const auto folders = static_cast<std::size_t>(std::count_if(
        refusedFirst.begin(), refusedFirst.end(), [](const RefusedPath& path) { return path.folder; }));
    // Folders are told apart: 2 not renamed in the report and 3 refused paths, 1 a folder, give 2
    // + 3 - 1 = 4.
    const std::size_t notRenamed = report.NotRenamed() + refusedFirst.size() - folders;
    if (printer.Quiet() ||
        (notRenamed == 0 && folders == 0 && report.NotReached() == 0 && !report.StoppedAtAFile()))
        return;
    err << Program << report.Renamed() << " renamed, " << notRenamed << " not renamed";
    if (folders != 0)
        err << ", " << folders << (folders == 1 ? " folder" : " folders") << " not read";
    if (report.StoppedAtAFile())
        err << ", 1 stopped the renaming (" << (report.notANumber ? "not a number" : "forbidden characters")
            << ')';
    if (report.NotReached() != 0) {
        err << ", " << report.NotReached() << " not reached";
        // Same precedence as in ExitStatusOf, so the reason told matches the status.
        if (printer.OutputFailed())
            err << ": standard output could not be written";
        else if (printer.LogFailed())
            err << ": the undo log could not be written";
        else if (report.stopped)
            err << ": stopped by " << SignalName(printer.Signal());
    }
    err << '\n';
}

int ExitStatusOf(const BatchReport& report, const OutcomePrinter& printer)
{
    if (printer.OutputFailed())
        return ExitOutputFailed;
    if (printer.LogFailed())
        return ExitLogFailed;
    // Signal 2 gives 130, even where some files were not renamed.
    if (report.stopped)
        return 128 + printer.Signal();
    if (!report.completed)
        return ExitStopped;
    return report.NotRenamed() != 0 ? ExitNotRenamed : 0;
}

} // namespace quillory
