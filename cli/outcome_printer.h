#pragma once

#include "cli/command_line.h"
#include "cli/progress_line.h"
#include "cli/rename_command.h"
#include "cli/undo_log.h"
#include "files/batch_rename.h"
#include "files/preview_outcome.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quillory {

/// What every message of quillory-rename on standard error begins with.
inline constexpr const char* Program = "quillory-rename: ";

/// The name of a signal that stops a run, as messages tell it ("SIGINT").
const char* SignalName(int signal);

/// Writes each outcome as the walk reaches it: a rename to out, where lines are held back in bunches
/// (see Write) and flushed before any line goes to err and when the walk ends, so that the two keep
/// their order and a stopped walk loses no record; a file that keeps its name to err. A dry run
/// instead writes every file's foreseen outcome to out, in the words of the window's preview.
class OutcomePrinter : public BatchEvents
{
public:
    // Lines go to `outFd` with write(2) when it is a descriptor (the stream `out` is flushed
    // first), else to `out`.
    // With `quiet`, only what went wrong is told: no renamed file's line, no progress line;
    // with `verbose`, a file that keeps its name because the rule leaves it so is told too.
    OutcomePrinter(std::ostream& out, int outFd, std::ostream& err,
                   const volatile std::sig_atomic_t* stopSignal, const ProgressSettings& progress = {},
                   bool quiet = false, bool verbose = false, OutputForm form = OutputForm::Lines);

    void WalkStarted(std::size_t total) override;

    // A run over several folders: the progress line counts the files of all of them.
    void StartRun(std::size_t total);

    // The folder as the command line named it ("" or ending in "/"), shown before every name.
    void ShowNamesAfter(const std::string& prefix) { m_prefix = prefix; }

    bool Quiet() const { return m_quiet; }
    bool Verbose() const { return m_verbose; }

    // A line on err, with the progress line out of its way.
    std::ostream& Tell();

    // Takes the progress line away before other text goes to err, and at the end.
    void ClearProgress() { m_progress.Clear(); }

    // From here on, a failure of the undo log stops the walk and is told.
    void WatchLog(const LoggedFileSystem* log, const std::string& logName);

    // A dry run: every file gets a line on out with its foreseen outcome, and nothing goes to err.
    void Foresee() { m_foresee = true; }

    void EntryDone(const EntryResult& entry) override;

    bool StopRequested() override { return m_outputError != 0 || LogFailed() || Signal() != 0; }

    // A real run has printed every renamed file when the walk ends: the report only counts them.
    bool KeepsEveryResult() const override { return m_foresee; }

    // Once, on the first failure to write the undo log.
    void TellLogFailure(const char* consequence);

    // The end of one folder's walk, for a dry run or --json: the file it stopped at and the files
    // it did not reach.
    void FinishFolder(const BatchReport& report, std::span<const std::string_view> names);

    // Files that a dry run or --json tells as not reached: the walk stopped before their folder.
    void NotReached(std::span<const std::string_view> names);

    // A chosen path that names no file a batch renames, for --json.
    void RefusedPath(const std::string& path, const std::string& reason);

    // The last line of a dry run: the counts. One stopped by a signal tells only that.
    void FinishDryRun(const BatchReport& report);

    void ShowForbiddenName(const EntryResult& entry) override;

    // Writes the lines held back to out. When out refuses them, the walk stops, and the renames
    // whose lines did not go out whole go to err instead: a file that moved is never passed over
    // in silence, nor told twice.
    void Flush();

    int Signal() const { return m_stopSignal ? static_cast<int>(*m_stopSignal) : 0; }
    bool OutputFailed() const { return m_outputError != 0; }
    bool LogFailed() const { return m_log && m_log->LogError() != 0; }

private:
    // One write per file would cost as much as a third of the moves themselves: lines are held
    // back until a line comes MaxDelay or more after the last write, or MaxHeld bytes gather (or a
    // Flush). Nothing writes them while no line comes: a walk that moves nothing for a while keeps
    // them until it ends. The first goes at once, so that an output that cannot be written stops
    // the walk after one move.
    static constexpr auto MaxDelay = std::chrono::milliseconds(50);
    static constexpr std::size_t MaxHeld = 64 * 1024;

    void Write(const std::string& line);

    // The held-back records from the first that did not go out whole, as "old -> new" lines.
    std::string LostLines(std::size_t written) const;

    // How many bytes of text went out; fewer than all after a failure, which errno tells. A
    // descriptor says exactly how much of a bunch of lines it took; a stream, all or nothing.
    std::size_t WriteOut(std::string_view text);

    // One file's outcome, foreseen by a dry run or met by a run with --json, in the form asked for.
    void Foreseen(const PreviewRow& row, const std::optional<std::string>& notANumber);

    // "OLD\0NEW\0", the names as they are.
    void WriteNullRecord(const EntryResult& entry);

    std::string KeptReason(const EntryResult& entry) const;

    std::ostream& m_out;
    int m_outFd;
    std::ostream& m_err;
    ProgressLine m_progress;
    bool m_outIsTerminal;
    bool m_foresee = false;
    std::string m_pending; // lines not yet written to m_out
    bool m_wroteOnce = false;
    std::chrono::steady_clock::time_point m_lastFlush = std::chrono::steady_clock::now();
    std::string m_line; // the line in hand, its buffer kept from file to file
    std::optional<EntryResult> m_stoppedAt;
    std::array<std::size_t, PreviewOutcomeCount> m_counts{};
    const volatile std::sig_atomic_t* m_stopSignal;
    bool m_quiet;
    bool m_verbose;
    OutputForm m_form;
    bool m_totalGiven = false;
    std::string m_prefix;
    int m_outputError = 0;
    const LoggedFileSystem* m_log = nullptr;
    std::string m_logName;
    bool m_logFailureTold = false;
};

} // namespace quillory
