/*
 * Turns the result of each file into output in the chosen form, for a real run and for a dry run.
 * Results come in through EntryDone, and FinishFolder then adds what is known only when the
 * folder's walk has ended. Lines and records go through Write, which holds them in m_pending until
 * Flush sends them out; messages for the error stream go out after a flush, so that they follow
 * the lines they come after. The first failed write is kept in m_outputError, and from then on
 * Write drops what it is given.
 */
#include "cli/outcome_printer.h"

#include "cli/json_record.h"
#include "cli/undo_log.h"
#include "files/io_error.h"
#include "rules/printable_name.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quillory {

namespace {

std::string ReasonText(const EntryResult& entry)
{
    // With no wording for the reason, the system's text for entry.error is given instead.
    const RefusalWording* wording = WordingOf(entry.reason, entry.target.empty());
    if (wording == nullptr)
        return std::strerror(entry.error);
    std::string text = wording->english;
    // Only the first %1 is filled in, and the text put there is not searched again, so a target
    // that itself holds %1 stays as it is.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, PrintableName(entry.target));
    return text;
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
    // Files not reached are left out too; the file that stops the renaming is still told.
    return outcome != PreviewOutcome::Renamed && outcome != PreviewOutcome::Numbered &&
           outcome != PreviewOutcome::Unchanged && outcome != PreviewOutcome::NotReached;
}

// A dry run's line for one file: the words of the window's preview, in English. Both names are
// shown after `prefix`, the folder as the command line named it.
std::string ForeseenLine(const PreviewRow& row, const std::optional<std::string>& notANumber,
                         const std::string& prefix)
{
    const EntryResult& entry = row.entry;
    // The prefix is joined on before the escaping, so that the folder's part of the path is
    // escaped as well.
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
    // The parts come in this order, and those with a count of zero are left out. Three Renamed and
    // one Taken give "4 files: 3 will be renamed, 1 will stay (name taken)."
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

} // namespace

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

// A quiet run passes -1 as the progress descriptor. A negative outFd means that the text goes
// through the stream `out`, which then does not count as a terminal.
OutcomePrinter::OutcomePrinter(std::ostream& out, int outFd, std::ostream& err,
                               const volatile std::sig_atomic_t* stopSignal, const ProgressSettings& progress,
                               bool quiet, bool verbose, OutputForm form)
    : m_out(out), m_outFd(outFd), m_err(err), m_progress(quiet ? -1 : progress.fd, progress.after),
      m_outIsTerminal(outFd >= 0 && isatty(outFd)), m_stopSignal(stopSignal), m_quiet(quiet),
      m_verbose(verbose), m_form(form)
{
    // Later writes go straight to the descriptor, past the stream's buffer: what the stream
    // already holds must go out first, or it would appear after them.
    if (m_outFd >= 0)
        m_out.flush();
}

void OutcomePrinter::WalkStarted(std::size_t total)
{
    // Once StartRun has given the total of the whole run, a single walk must not start the
    // progress again with its own smaller one. A dry run shows no progress.
    if (!m_foresee && !m_totalGiven)
        m_progress.Start(total);
}

void OutcomePrinter::StartRun(std::size_t total)
{
    if (!m_foresee)
        m_progress.Start(total);
    m_totalGiven = true;
}

// Begins a message on the error stream, and the caller adds the rest. The lines held back go out
// first, then the progress line is cleared, so that the message starts on a line of its own.
std::ostream& OutcomePrinter::Tell()
{
    Flush();
    m_progress.Clear();
    return m_err << Program;
}

void OutcomePrinter::WatchLog(const LoggedFileSystem* log, const std::string& logName)
{
    // Only the pointer is kept: the log must live as long as this printer asks it for errors.
    m_log = log;
    m_logName = logName;
}

void OutcomePrinter::EntryDone(const EntryResult& entry)
{
    // The records of a real --json run are made by Foreseen, as a dry run's are. Unlike a dry run,
    // it then goes on to the messages, the log check and the progress step below.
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
        Tell() << PrintableName(m_prefix + entry.oldName) << ": not renamed: " << KeptReason(entry) << '\n'
               << std::flush;
    } else if (entry.outcome == EntryOutcome::Unchanged && m_verbose) {
        Tell() << PrintableName(m_prefix + entry.oldName) << ": unchanged: the rule gives the same name\n"
               << std::flush;
    }
    // Checked after each file, so that a failing log is told right behind the file it failed at.
    TellLogFailure("; the batch stops here");
    m_progress.Step();
}

void OutcomePrinter::TellLogFailure(const char* consequence)
{
    if (!LogFailed() || m_logFailureTold)
        return;
    // The failure is told once: later calls, whatever their consequence, return above.
    m_logFailureTold = true;
    Flush();
    m_progress.Clear();
    m_err << Program << PrintableName(m_logName)
          << ": the undo log cannot be written: " << std::strerror(m_log->LogError()) << consequence << '\n'
          << std::flush;
}

void OutcomePrinter::FinishFolder(const BatchReport& report, std::span<const std::string_view> names)
{
    if (report.stopped)
        return;
    // The file that stopped the batch was held back by EntryDone, because the text that is not a
    // number comes only with the report. It must be written before the files behind it, to keep
    // the order of the list.
    if (m_stoppedAt)
        Foreseen(PreviewRowOf(*m_stoppedAt), report.notANumber);
    m_stoppedAt.reset();
    // With 5 names and 3 reached, the last 2 are told. The bound matters because subspan may not
    // start past the end.
    NotReached(names.subspan(std::min(report.Reached(), names.size())));
}

void OutcomePrinter::NotReached(std::span<const std::string_view> names)
{
    if (!m_foresee && m_form != OutputForm::Json)
        return;
    // After a failed write the rows would only be dropped, so the loop ends early.
    for (std::size_t i = 0; i < names.size() && !m_outputError; ++i)
        Foreseen(NotReachedRow(std::string(names[i])), std::nullopt);
}

void OutcomePrinter::RefusedPath(const std::string& path, const std::string& reason)
{
    // Goes to Write directly: the path gets no prefix and does not enter m_counts.
    if (m_form == OutputForm::Json)
        Write(JsonRecord(path, std::nullopt, "refused", reason) + '\n');
}

void OutcomePrinter::FinishDryRun(const BatchReport& report)
{
    if (report.stopped) {
        Flush();
        m_err << Program << "the dry run was stopped by " << SignalName(Signal()) << " after "
              << report.Reached() << " of " << report.listed << " files\n";
        return;
    }
    // The counts are for readers of plain lines; among NUL or JSON records they would break the
    // format.
    if (!m_outputError && !m_quiet && m_form == OutputForm::Lines)
        Write(ForeseenCounts(m_counts) + '\n');
    Flush();
}

void OutcomePrinter::ShowForbiddenName(const EntryResult& entry)
{
    // In a dry run such a file is a row like the others, handled by Foreseen.
    if (m_foresee)
        return;
    Tell() << PrintableName(m_prefix + entry.oldName) << ": the new name "
           << PrintableName(m_prefix + entry.target)
           << " holds a character that names may not hold (\\ / : * ? \" < > |): the batch stops here\n";
}

void OutcomePrinter::Flush()
{
    if (m_pending.empty())
        return;
    // Lines for the terminal the progress line is on go where it stood.
    if (m_outIsTerminal)
        m_progress.Clear();
    const std::size_t written = WriteOut(m_pending);
    m_lastFlush = std::chrono::steady_clock::now();
    if (written < m_pending.size() && !m_outputError) {
        // m_outputError is also the flag for a failed write, so it must not be 0: EIO stands in
        // when the write failed without setting errno.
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
    // Emptied after a failure too, so that the same lines are neither sent nor told again.
    m_pending.clear();
}

void OutcomePrinter::Write(const std::string& line)
{
    if (m_outputError)
        return;
    m_pending += line;
    // The first line goes out at once; later ones wait until MaxHeld bytes are held or MaxDelay
    // has passed since the last flush. No timer runs: a held line waits for the next Write or
    // Flush.
    if (!m_wroteOnce || m_pending.size() >= MaxHeld ||
        std::chrono::steady_clock::now() - m_lastFlush >= MaxDelay) {
        m_wroteOnce = true;
        Flush();
    }
}

std::string OutcomePrinter::LostLines(std::size_t written) const
{
    if (m_form != OutputForm::Null) {
        // A line cut in part counts as lost. With "a -> b\nc -> d\n" and 9 bytes written, the last
        // line end before the cut is at 6, so the text from 7 on, "c -> d\n", is returned. Zero is
        // handled apart because written - 1 would wrap round.
        const std::size_t from = written == 0 ? 0 : m_pending.rfind('\n', written - 1) + 1;
        return m_pending.substr(from);
    }
    // Records of two names, each name ended by NUL; a record lost in part is lost.
    std::string lines;
    // Relies on m_pending holding whole records, as Write is given them. Of two records of 4 bytes
    // each with 5 bytes written, the first ends within the 5 and is skipped; the second is lost.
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

std::size_t OutcomePrinter::WriteOut(std::string_view text)
{
    // Cleared so that Flush does not take an older error for this one.
    errno = 0;
    if (m_outFd < 0) {
        m_out << text << std::flush;
        // A stream does not tell how much got out, so after a failure all the text counts as lost.
        return m_out ? text.size() : 0;
    }
    return WriteAll(m_outFd, text);
}

void OutcomePrinter::Foreseen(const PreviewRow& row, const std::optional<std::string>& notANumber)
{
    // Counted before the form and quiet are looked at, so the totals also cover rows that print
    // nothing.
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
        // A file that was not reached has no new name worked out, so its "new" is null.
        const bool reached = row.outcome != PreviewOutcome::NotReached;
        Write(JsonRecord(m_prefix + entry.oldName,
                         reached ? std::optional<std::string>(m_prefix + entry.target) : std::nullopt,
                         JsonOutcome(row.outcome), reason) +
              '\n');
        break;
    }
    }
}

void OutcomePrinter::WriteNullRecord(const EntryResult& entry)
{
    m_line.clear();
    m_line.append(m_prefix).append(entry.oldName).append(1, '\0');
    m_line.append(m_prefix).append(entry.target).append(1, '\0');
    Write(m_line);
}

std::string OutcomePrinter::KeptReason(const EntryResult& entry) const
{
    // Once the log has refused a move, that is the reason given, in place of the entry's own.
    return m_log && m_log->RefusedAMove() ? "its move could not be recorded in the undo log"
                                          : ReasonText(entry);
}

} // namespace quillory
