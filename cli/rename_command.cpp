#include "cli/rename_command.h"

#include "cli/command_line.h"
#include "files/batch_rename.h"
#include "files/io_error.h"
#include "rules/error_text.h"
#include "rules/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillory {

namespace {

constexpr const char* Program = "quillory-rename: ";

std::string Hex(unsigned byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte & 0xFF);
    return text;
}

std::string CodePoint(char32_t c)
{
    char text[12];
    std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
    return text;
}

// Characters that a terminal would act on rather than show: C1 controls, and the controls that
// reorder text (embeddings, overrides, isolates and the directional marks).
bool IsInvisibleControl(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x200E || c == 0x200F || c == 0x061C;
}

std::string ReasonText(const EntryResult& entry)
{
    const std::string target = PrintableName(entry.target);
    switch (entry.reason) {
    case RefusalReason::NameTaken:
        return "name taken (" + target + ")";
    case RefusalReason::FolderBearsName:
        return "a folder bears the name " + target;
    case RefusalReason::WouldBeHidden:
        return "would become a hidden file (" + target + ")";
    case RefusalReason::InvalidName:
        return entry.target.empty() ? "the new name would be empty"
                                    : "no file system takes the name " + target;
    case RefusalReason::NameTooLong:
        return "name too long for this file system (" + std::to_string(entry.target.size()) + " bytes)";
    case RefusalReason::PermissionDenied:
        return "permission denied";
    case RefusalReason::Protected:
        return "operation not permitted: the file or its folder is protected";
    case RefusalReason::ReadOnly:
        return "read-only file system";
    case RefusalReason::FileGone:
        return "the file is gone";
    case RefusalReason::InUse:
        return "the file is in use";
    case RefusalReason::NoSpace:
        return "no space left on the device";
    case RefusalReason::FileSystemRefuses:
        return "the file system refuses the move to " + target;
    case RefusalReason::OtherError:
    case RefusalReason::None:
        break;
    }
    return std::strerror(entry.error);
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

// Writes each outcome as the walk reaches it: a rename to out, flushed at once so that an
// interruption loses no record; a file that keeps its name to err.
class OutcomePrinter : public BatchEvents
{
public:
    OutcomePrinter(std::ostream& out, std::ostream& err, const volatile std::sig_atomic_t* stopSignal)
        : m_out(out), m_err(err), m_stopSignal(stopSignal)
    {
    }

    void EntryDone(const EntryResult& entry) override
    {
        if (entry.outcome == EntryOutcome::Renamed) {
            const std::string line =
                PrintableName(entry.oldName) + " -> " + PrintableName(entry.target) + '\n';
            errno = 0;
            m_out << line << std::flush;
            if (!m_out && !m_outputError) {
                m_outputError = errno != 0 ? errno : EIO;
                // The record goes where it still can: the file has moved.
                m_err << Program << "cannot write to standard output: " << std::strerror(m_outputError)
                      << "; the batch stops here. Last rename: " << line << std::flush;
            }
        } else if (KeptItsName(entry)) {
            m_err << Program << PrintableName(entry.oldName) << ": not renamed: " << ReasonText(entry) << '\n'
                  << std::flush;
        }
    }

    bool StopRequested() override { return m_outputError != 0 || Signal() != 0; }

    void ShowForbiddenName(const EntryResult& entry) override
    {
        m_err << Program << PrintableName(entry.oldName) << ": the new name " << PrintableName(entry.target)
              << " holds a character that names may not hold (\\ / : * ? \" < > |): the batch stops here\n";
    }

    int Signal() const { return m_stopSignal ? static_cast<int>(*m_stopSignal) : 0; }
    bool OutputFailed() const { return m_outputError != 0; }

private:
    std::ostream& m_out;
    std::ostream& m_err;
    const volatile std::sig_atomic_t* m_stopSignal;
    int m_outputError = 0;
};

void PrintSummary(std::ostream& err, const BatchReport& report, const OutcomePrinter& printer)
{
    if (report.NotRenamed() == 0 && report.NotReached() == 0)
        return;
    err << Program << report.Renamed() << " renamed, " << report.NotRenamed() << " not renamed";
    if (report.NotReached() != 0) {
        err << ", " << report.NotReached() << " not reached: ";
        if (printer.OutputFailed())
            err << "standard output could not be written";
        else if (report.stopped)
            err << "stopped by " << SignalName(printer.Signal());
        else if (report.notANumber)
            err << "stopped at a text that is not a number";
        else
            err << "stopped at a forbidden name";
    }
    err << '\n';
}

int ExitStatusOf(const BatchReport& report, const OutcomePrinter& printer)
{
    if (printer.OutputFailed())
        return ExitOutputFailed;
    if (report.stopped)
        return 128 + printer.Signal();
    if (!report.completed)
        return ExitStopped;
    return report.NotRenamed() != 0 ? ExitNotRenamed : 0;
}

} // namespace

std::string PrintableName(const std::string& name)
{
    const Text text = DecodeName(name);
    const auto needsEscape = [](char32_t c) {
        return IsOpaqueByte(c) || c < 0x20 || c == 0x7F || c == U'\\' || IsInvisibleControl(c);
    };
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return name; // valid UTF-8 with nothing to escape: the name as it is

    std::string printable;
    for (const char32_t c : text) {
        if (IsOpaqueByte(c))
            printable += Hex(c - 0xDC00);
        else if (c < 0x20 || c == 0x7F)
            printable += Hex(c);
        else if (IsInvisibleControl(c))
            printable += CodePoint(c);
        else if (c == U'\\')
            printable += "\\\\";
        else
            AppendUtf8(printable, c);
    }
    return printable;
}

int RunRenameCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const StoredPunctuation& storedPunctuation, const volatile std::sig_atomic_t* stopSignal)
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
        out << "quillory-rename 1.15.0.0\n";
        return out.flush() ? 0 : ExitOutputFailed;
    }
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

    LinuxFileSystem fileSystem;
    OutcomePrinter printer(out, err, stopSignal);
    BatchReport report;
    try {
        fileSystem.ChangeFolder(request.folder);
        FileList list(fileSystem);
        // The mask before the first reading, which is then the only one before the walk.
        if (request.filterText)
            list.SetMask(MaskForFilterText(*request.filterText));
        list.StartReading();
        if (list.ReadError() != 0) {
            err << Program << PrintableName(request.folder)
                << ": the folder cannot be read: " << std::strerror(list.ReadError()) << '\n';
            return ExitUsage;
        }
        // Nothing after the walk reads the folder again: what the walk printed is the whole truth.
        const BatchSteps steps{request.dryRun ? BatchKind::DryRun : BatchKind::Run, false, false};
        report = RunBatch(request.options, list, fileSystem, printer, steps);
    } catch (const IoError& error) {
        err << Program << PrintableName(request.folder) << ": " << ErrorBoxText(error.what()) << '\n';
        return ExitUsage;
    }

    if (report.notANumber)
        err << ErrorBoxText("'" + *report.notANumber + "' is not a valid integer value") << '\n';
    PrintSummary(err, report, printer);
    err.flush();
    return ExitStatusOf(report, printer);
}

} // namespace quillory
