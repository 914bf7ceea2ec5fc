#include "cli/rename_command.h"

#include "cli/chosen_files.h"
#include "cli/command_line.h"
#include "cli/json_record.h"
#include "cli/progress_line.h"
#include "cli/undo_log.h"
#include "files/batch_rename.h"
#include "files/descriptor.h"
#include "files/io_error.h"
#include "files/preview_outcome.h"
#include "files/undo.h"
#include "rules/error_text.h"
#include "rules/printable_name.h"
#include "rules/text.h"

#include "quillory_version.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <new>
#include <span>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory {

namespace {

constexpr const char* Program = "quillory-rename: ";
constexpr const char* OutOfMemory = "out of memory";

std::string ReasonText(const EntryResult& entry)
{
    const RefusalWording* wording = WordingOf(entry.reason, entry.target.empty());
    if (wording == nullptr)
        return std::strerror(entry.error);
    std::string text = wording->english;
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, PrintableName(entry.target));
    return text;
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

// The outcome of a file as --json names it: the same words for a run and its dry run.
const char* JsonOutcome(PreviewOutcome outcome)
{
    switch (outcome) {
    case PreviewOutcome::Renamed:
    case PreviewOutcome::Numbered:
        return "renamed";
    case PreviewOutcome::Unchanged:
        return "unchanged";
    case PreviewOutcome::Taken:
        return "taken";
    case PreviewOutcome::Refused:
        return "refused";
    case PreviewOutcome::Forbidden:
        return "forbidden";
    case PreviewOutcome::NotANumber:
        return "not-a-number";
    case PreviewOutcome::NotReached:
        return "not-reached";
    }
    return "";
}

// Whether a quiet dry run still tells the file: only when it would not get its new name.
bool ToldWhenQuiet(PreviewOutcome outcome)
{
    return outcome != PreviewOutcome::Renamed && outcome != PreviewOutcome::Numbered &&
           outcome != PreviewOutcome::Unchanged && outcome != PreviewOutcome::NotReached;
}

// A dry run's line for one file: the words of the window's preview, in English. Both names are
// shown after `prefix`, the folder as the command line named it.
std::string ForeseenLine(const PreviewRow& row, const std::optional<std::string>& notANumber,
                         const std::string& prefix)
{
    const EntryResult& entry = row.entry;
    const std::string oldName = PrintableName(prefix + entry.oldName);
    const std::string move = oldName + " -> " + PrintableName(prefix + entry.target);
    switch (row.outcome) {
    case PreviewOutcome::Renamed:
        return move + ": will be renamed";
    case PreviewOutcome::Numbered:
        return move + ": will get the number" + row.numberText;
    case PreviewOutcome::Unchanged:
        return oldName + ": will not change";
    case PreviewOutcome::Taken:
    case PreviewOutcome::Refused:
        return oldName + ": will stay: " + ReasonText(entry);
    case PreviewOutcome::Forbidden:
        return move + ": forbidden characters (\\ / : * ? \" < > |): the renaming stops here";
    case PreviewOutcome::NotANumber:
        return oldName + ": '" + PrintableName(notANumber.value_or("")) +
               "' is not a number: the renaming stops here";
    case PreviewOutcome::NotReached:
        return oldName + ": will not be reached";
    }
    return oldName;
}

// The dry run's last line: how many files have each outcome, as the preview's top line.
std::string ForeseenCounts(const std::array<std::size_t, PreviewOutcomeCount>& counts)
{
    std::size_t files = 0;
    for (const std::size_t count : counts)
        files += count;
    if (files == 0)
        return "No files in the list.";
    const std::pair<PreviewOutcome, const char*> parts[] = {
        {PreviewOutcome::Renamed, "will be renamed"},
        {PreviewOutcome::Numbered, "will get a number"},
        {PreviewOutcome::Unchanged, "will not change"},
        {PreviewOutcome::Taken, "will stay (name taken)"},
        {PreviewOutcome::Refused, "will stay (another reason)"},
        {PreviewOutcome::Forbidden, "stops the renaming (forbidden characters)"},
        {PreviewOutcome::NotANumber, "stops the renaming (not a number)"},
        {PreviewOutcome::NotReached, "will not be reached"},
    };
    std::string line = std::to_string(files) + (files == 1 ? " file" : " files");
    const char* separator = ": ";
    for (const auto& [outcome, words] : parts) {
        if (const std::size_t count = counts[static_cast<std::size_t>(outcome)]; count != 0) {
            line += separator + std::to_string(count) + ' ' + words;
            separator = ", ";
        }
    }
    return line + '.';
}

// Writes each outcome as the walk reaches it: a rename to out, where lines are held back in bunches
// (see Write) and flushed before any line goes to err and when the walk ends, so that the two keep
// their order and a stopped walk loses no record; a file that keeps its name to err. A dry run
// instead writes every file's foreseen outcome to out, in the words of the window's preview.
class OutcomePrinter : public BatchEvents
{
public:
    // Lines go to `outFd` with write(2) when it is a descriptor (the stream `out` is flushed
    // first), else to `out`.
    // With `quiet`, only what went wrong is told: no renamed file's line, no progress line;
    // with `verbose`, a file that keeps its name because the rule leaves it so is told too.
    OutcomePrinter(std::ostream& out, int outFd, std::ostream& err,
                   const volatile std::sig_atomic_t* stopSignal, const ProgressSettings& progress = {},
                   bool quiet = false, bool verbose = false, OutputForm form = OutputForm::Lines)
        : m_out(out), m_outFd(outFd), m_err(err), m_progress(quiet ? -1 : progress.fd, progress.after),
          m_outIsTerminal(outFd >= 0 && isatty(outFd)), m_stopSignal(stopSignal), m_quiet(quiet),
          m_verbose(verbose), m_form(form)
    {
        if (m_outFd >= 0)
            m_out.flush();
    }

    void WalkStarted(std::size_t total) override
    {
        if (!m_foresee && !m_totalGiven)
            m_progress.Start(total);
    }

    // A run over several folders: the progress line counts the files of all of them.
    void StartRun(std::size_t total)
    {
        if (!m_foresee)
            m_progress.Start(total);
        m_totalGiven = true;
    }

    // The folder as the command line named it ("" or ending in "/"), shown before every name.
    void ShowNamesAfter(const std::string& prefix) { m_prefix = prefix; }

    bool Quiet() const { return m_quiet; }
    bool Verbose() const { return m_verbose; }

    // A line on err, with the progress line out of its way.
    std::ostream& Tell()
    {
        Flush();
        m_progress.Clear();
        return m_err << Program;
    }

    // Takes the progress line away before other text goes to err, and at the end.
    void ClearProgress() { m_progress.Clear(); }

    // From here on, a failure of the undo log stops the walk and is told.
    void WatchLog(const LoggedFileSystem* log, const std::string& logName)
    {
        m_log = log;
        m_logName = logName;
    }

    // A dry run: every file gets a line on out with its foreseen outcome, and nothing goes to err.
    void Foresee() { m_foresee = true; }

    void EntryDone(const EntryResult& entry) override
    {
        if (m_foresee || m_form == OutputForm::Json) {
            if (entry.outcome == EntryOutcome::NotANumber)
                m_stoppedAt = entry; // worded once the walk has told the text
            else
                Foreseen(PreviewRowOf(entry), std::nullopt);
            if (m_foresee)
                return;
        } else if (m_form == OutputForm::Null) {
            if (entry.outcome == EntryOutcome::Renamed)
                WriteNullRecord(entry);
        } else if (entry.outcome == EntryOutcome::Renamed && !m_quiet) {
            m_line.clear();
            AppendPrintableName(m_line, m_prefix);
            AppendPrintableName(m_line, entry.oldName);
            m_line += " -> ";
            AppendPrintableName(m_line, m_prefix);
            AppendPrintableName(m_line, entry.target);
            m_line += '\n';
            Write(m_line);
        }
        if (KeptItsName(entry)) {
            Tell() << PrintableName(m_prefix + entry.oldName) << ": not renamed: " << KeptReason(entry)
                   << '\n'
                   << std::flush;
        } else if (entry.outcome == EntryOutcome::Unchanged && m_verbose) {
            Tell() << PrintableName(m_prefix + entry.oldName) << ": unchanged: the rule gives the same name\n"
                   << std::flush;
        }
        TellLogFailure("; the batch stops here");
        m_progress.Step();
    }

    bool StopRequested() override { return m_outputError != 0 || LogFailed() || Signal() != 0; }

    // A real run has printed every renamed file when the walk ends: the report only counts them.
    bool KeepsEveryResult() const override { return m_foresee; }

    // Once, on the first failure to write the undo log.
    void TellLogFailure(const char* consequence)
    {
        if (!LogFailed() || m_logFailureTold)
            return;
        m_logFailureTold = true;
        Flush();
        m_progress.Clear();
        m_err << Program << PrintableName(m_logName)
              << ": the undo log cannot be written: " << std::strerror(m_log->LogError()) << consequence
              << '\n'
              << std::flush;
    }

    // The end of one folder's walk, for a dry run or --json: the file it stopped at and the files
    // it did not reach.
    void FinishFolder(const BatchReport& report, std::span<const std::string_view> names)
    {
        if (report.stopped)
            return;
        if (m_stoppedAt)
            Foreseen(PreviewRowOf(*m_stoppedAt), report.notANumber);
        m_stoppedAt.reset();
        NotReached(names.subspan(std::min(report.Reached(), names.size())));
    }

    // Files that a dry run or --json tells as not reached: the walk stopped before their folder.
    void NotReached(std::span<const std::string_view> names)
    {
        if (!m_foresee && m_form != OutputForm::Json)
            return;
        for (std::size_t i = 0; i < names.size() && !m_outputError; ++i)
            Foreseen(NotReachedRow(std::string(names[i])), std::nullopt);
    }

    // A chosen path that names no file a batch renames, for --json.
    void RefusedPath(const std::string& path, const std::string& reason)
    {
        if (m_form == OutputForm::Json)
            Write(JsonRecord(path, std::nullopt, "refused", reason) + '\n');
    }

    // The last line of a dry run: the counts. One stopped by a signal tells only that.
    void FinishDryRun(const BatchReport& report)
    {
        if (report.stopped) {
            Flush();
            m_err << Program << "the dry run was stopped by " << SignalName(Signal()) << " after "
                  << report.Reached() << " of " << report.listed << " files\n";
            return;
        }
        if (!m_outputError && !m_quiet && m_form == OutputForm::Lines)
            Write(ForeseenCounts(m_counts) + '\n');
        Flush();
    }

    void ShowForbiddenName(const EntryResult& entry) override
    {
        if (m_foresee)
            return;
        Tell() << PrintableName(m_prefix + entry.oldName) << ": the new name "
               << PrintableName(m_prefix + entry.target)
               << " holds a character that names may not hold (\\ / : * ? \" < > |): the batch stops here\n";
    }

    // Writes the lines held back to out. When out refuses them, the walk stops, and the renames
    // whose lines did not go out whole go to err instead: a file that moved is never passed over
    // in silence, nor told twice.
    void Flush()
    {
        if (m_pending.empty())
            return;
        // Lines for the terminal the progress line is on go where it stood.
        if (m_outIsTerminal)
            m_progress.Clear();
        const std::size_t written = WriteOut(m_pending);
        m_lastFlush = std::chrono::steady_clock::now();
        if (written < m_pending.size() && !m_outputError) {
            m_outputError = errno != 0 ? errno : EIO;
            // The lines from the first that did not go out whole (npos + 1 is 0: the first line).
            const std::string lost = LostLines(written);
            m_progress.Clear();
            m_err << Program << "cannot write to standard output: " << std::strerror(m_outputError);
            if (m_foresee)
                m_err << "; the dry run stops here\n";
            else if (lost.find('\n') + 1 == lost.size())
                m_err << "; the batch stops here. Last rename: " << lost;
            else
                m_err << "; the batch stops here. Last renames:\n" << lost;
            m_err << std::flush;
        }
        m_pending.clear();
    }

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

    void Write(const std::string& line)
    {
        if (m_outputError)
            return;
        m_pending += line;
        if (!m_wroteOnce || m_pending.size() >= MaxHeld ||
            std::chrono::steady_clock::now() - m_lastFlush >= MaxDelay) {
            m_wroteOnce = true;
            Flush();
        }
    }

    // The held-back records from the first that did not go out whole, as "old -> new" lines.
    std::string LostLines(std::size_t written) const
    {
        if (m_form != OutputForm::Null) {
            const std::size_t from = written == 0 ? 0 : m_pending.rfind('\n', written - 1) + 1;
            return m_pending.substr(from);
        }
        // Records of two names, each name ended by NUL; a record lost in part is lost.
        std::string lines;
        for (std::size_t start = 0; start < m_pending.size();) {
            const std::size_t middle = m_pending.find('\0', start);
            const std::size_t end = m_pending.find('\0', middle + 1);
            if (end + 1 > written)
                lines += PrintableName(m_pending.substr(start, middle - start)) + " -> " +
                         PrintableName(m_pending.substr(middle + 1, end - middle - 1)) + '\n';
            start = end + 1;
        }
        return lines;
    }

    // How many bytes of text went out; fewer than all after a failure, which errno tells. A
    // descriptor says exactly how much of a bunch of lines it took; a stream, all or nothing.
    std::size_t WriteOut(std::string_view text)
    {
        errno = 0;
        if (m_outFd < 0) {
            m_out << text << std::flush;
            return m_out ? text.size() : 0;
        }
        return WriteAll(m_outFd, text);
    }

    // One file's outcome, foreseen by a dry run or met by a run with --json, in the form asked for.
    void Foreseen(const PreviewRow& row, const std::optional<std::string>& notANumber)
    {
        ++m_counts[static_cast<std::size_t>(row.outcome)];
        const EntryResult& entry = row.entry;
        switch (m_form) {
        case OutputForm::Lines:
            if (!m_quiet || ToldWhenQuiet(row.outcome))
                Write(ForeseenLine(row, notANumber, m_prefix) + '\n');
            break;
        case OutputForm::Null:
            if (row.outcome == PreviewOutcome::Renamed || row.outcome == PreviewOutcome::Numbered)
                WriteNullRecord(entry);
            break;
        case OutputForm::Json: {
            std::optional<std::string> reason;
            if (row.outcome == PreviewOutcome::Taken || row.outcome == PreviewOutcome::Refused)
                reason = KeptReason(entry);
            else if (row.outcome == PreviewOutcome::Forbidden)
                reason = "the new name holds a character that names may not hold (\\ / : * ? \" < > |)";
            else if (row.outcome == PreviewOutcome::NotANumber)
                reason = "'" + notANumber.value_or("") + "' is not a number";
            const bool reached = row.outcome != PreviewOutcome::NotReached;
            Write(JsonRecord(m_prefix + entry.oldName,
                             reached ? std::optional<std::string>(m_prefix + entry.target) : std::nullopt,
                             JsonOutcome(row.outcome), reason) +
                  '\n');
            break;
        }
        }
    }

    // "OLD\0NEW\0", the names as they are.
    void WriteNullRecord(const EntryResult& entry)
    {
        m_line.clear();
        m_line.append(m_prefix).append(entry.oldName).append(1, '\0');
        m_line.append(m_prefix).append(entry.target).append(1, '\0');
        Write(m_line);
    }

    std::string KeptReason(const EntryResult& entry) const
    {
        return m_log && m_log->RefusedAMove() ? "its move could not be recorded in the undo log"
                                              : ReasonText(entry);
    }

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

// Adds one folder's report to the run's.
void AddReport(BatchReport& run, BatchReport&& part)
{
    run.entries.insert(run.entries.end(), std::make_move_iterator(part.entries.begin()),
                       std::make_move_iterator(part.entries.end()));
    run.renamedNotKept += part.renamedNotKept;
    run.unchangedNotKept += part.unchangedNotKept;
    run.listed += part.listed;
    run.completed = run.completed && part.completed;
    run.stopped = run.stopped || part.stopped;
    if (part.notANumber)
        run.notANumber = std::move(part.notANumber);
}

// The counts of a run, as the dry run counts them: the file that stopped the renaming is neither
// renamed nor "not reached", and a stop before a file says why. `refusedFirst`: the paths refused
// before the walk: chosen files count as not renamed, and sub-folders apart.
void PrintSummary(std::ostream& err, const BatchReport& report, const OutcomePrinter& printer,
                  const std::vector<RefusedPath>& refusedFirst = {})
{
    const auto folders = static_cast<std::size_t>(std::count_if(
        refusedFirst.begin(), refusedFirst.end(), [](const RefusedPath& path) { return path.folder; }));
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
        if (printer.OutputFailed())
            err << ": standard output could not be written";
        else if (printer.LogFailed())
            err << ": the undo log could not be written";
        else if (report.stopped)
            err << ": stopped by " << SignalName(printer.Signal());
    }
    err << '\n';
}

// Whether the undo log can name the folder `path` on its "folder" line.
bool FitsUndoLog(const std::string& path)
{
    return std::string_view("folder ").size() + EscapeLogField(path).size() <= UndoLogLineLimit;
}

// Creates the undo log and writes the plan of the folder held into it, flushed to the disk, before anything
// moves. Returns 0, or the exit status of a failure, which is told on err.
int StartUndoLog(UndoLogWriter& log, const std::string& path, const RenameOptions& options,
                 const FolderBatch& batch, bool severalFolders, FileSystem& fileSystem, std::ostream& err)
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
    const BatchReport plan = PlanBatch(batch.names, options, fileSystem);
    if (!log.Start(batch.folder, MovesOf(plan), severalFolders)) {
        err << Program << PrintableName(path)
            << ": the undo log cannot be written: " << std::strerror(log.Error())
            << "; nothing was renamed\n";
        return ExitLogFailed;
    }
    return 0;
}

// Reads the log into `reader` piece by piece, or tells why it cannot be read. A FIFO or a device is
// refused before it is read, so that nothing waits on it. Throws UndoLogError.
std::optional<std::string> ReadLogFile(const std::string& path, UndoLogReader& reader, struct stat& info)
{
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0)
        return std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.Get(), buffer, sizeof buffer);
        if (n == 0)
            return std::nullopt;
        if (n > 0)
            reader.Add(std::string_view(buffer, static_cast<size_t>(n)));
        else if (errno != EINTR)
            return std::strerror(errno);
    }
}

int ExitStatusOf(const BatchReport& report, const OutcomePrinter& printer)
{
    if (printer.OutputFailed())
        return ExitOutputFailed;
    if (printer.LogFailed())
        return ExitLogFailed;
    if (report.stopped)
        return 128 + printer.Signal();
    if (!report.completed)
        return ExitStopped;
    return report.NotRenamed() != 0 ? ExitNotRenamed : 0;
}

// Told once after a batch whose file system made some move go onto a placeholder.
constexpr const char* PlaceholderWarning =
    "this file system can neither move a file without replacing another nor link it, so each new name "
    "was first taken by an empty placeholder; a program that replaced that placeholder at the same "
    "instant would have lost its file (see the man page)";

// Takes back the moves that the log records, with the lines, summary and statuses of a batch. The
// undo writes its own steps into the log before it takes them, so that an undo cut short anywhere
// is finished by the next.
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

} // namespace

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
        if (request.recursive)
            chosen = FolderTree(request.paths[0], request.filterText, fileSystem);
        else if (wholeFolder)
            chosen.batches.push_back(WholeFolder(request.paths[0], request.filterText, fileSystem));
        else
            chosen = ChosenFiles(paths, request.filterText, fileSystem);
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
                if (const int status = StartUndoLog(log, *request.undoLog, request.options, batch,
                                                    chosen.batches.size() > 1, fileSystem, err))
                    return status;
                loggedFileSystem.emplace(fileSystem, log);
                printer.WatchLog(&*loggedFileSystem, *request.undoLog);
            } else if (loggedFileSystem &&
                       !log.NextFolder(batch.folder,
                                       MovesOf(PlanBatch(batch.names, request.options, fileSystem)))) {
                printer.TellLogFailure("; the batch stops here");
                report.completed = false;
                report.stopped = true; // as a stop before a file: the summary says why
                report.listed += batch.names.size();
                continue;
            }
            FileSystem& walked = loggedFileSystem ? static_cast<FileSystem&>(*loggedFileSystem) : fileSystem;
            BatchReport part = request.dryRun ? PlanBatch(batch.names, request.options, fileSystem, &printer)
                                              : WalkBatch(batch.names, request.options, walked, &printer);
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
