#include "cli/rename_command.h"

#include "cli/command_line.h"
#include "files/batch_rename.h"
#include "files/io_error.h"
#include "rules/error_text.h"
#include "rules/text.h"

#include <algorithm>
#include <cstdio>

namespace quillory {

namespace {

class CommandLineView : public BatchView
{
public:
    explicit CommandLineView(std::ostream& err) : m_err(err) {}
    void SetWaitCursor(bool) override {}
    void SetPositionText(const std::string&) override {}
    void SetShiftFromText(const std::string&) override {}
    void ShowForbiddenName() override { m_err << ForbiddenNameMessage << '\n'; }

private:
    std::ostream& m_err;
};

std::string Hex(unsigned byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte & 0xFF);
    return text;
}

void PrintEntry(std::ostream& out, const EntryResult& entry, bool dryRun)
{
    const auto line = [&](const std::string& note) {
        out << PrintableName(entry.oldName) << " -> " << PrintableName(entry.target) << note << '\n';
    };
    switch (entry.outcome) {
    case EntryOutcome::Renamed:
        line("");
        break;
    case EntryOutcome::Taken:
        if (dryRun)
            line("  (name taken: kept)");
        break;
    case EntryOutcome::Refused:
        if (dryRun)
            line("  (move refused: " + IoErrorMessage(entry.error) + ")");
        break;
    case EntryOutcome::Unchanged:
    case EntryOutcome::Forbidden:
    case EntryOutcome::NotANumber:
        break;
    }
}

} // namespace

std::string PrintableName(const std::string& name)
{
    const Text text = DecodeName(name);
    const auto needsEscape = [](char32_t c) { return IsOpaqueByte(c) || c < 0x20 || c == 0x7F || c == U'\\'; };
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return name; // valid UTF-8 with nothing to escape: the name as it is

    std::string printable;
    for (const char32_t c : text) {
        if (IsOpaqueByte(c))
            printable += Hex(c - 0xDC00);
        else if (c < 0x20 || c == 0x7F)
            printable += Hex(c);
        else if (c == U'\\')
            printable += "\\\\";
        else
            printable += EncodeName(std::u32string(1, c));
    }
    return printable;
}

int RunRenameCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const std::function<std::string()>& storedPunctuation)
{
    BatchRequest request;
    try {
        request = ParseCommandLine(arguments);
    } catch (const UsageError& error) {
        err << "quillory-rename: " << error.what() << "\nTry 'quillory-rename --help'.\n";
        return 2;
    }
    if (request.help) {
        out << UsageText();
        return 0;
    }
    if (request.version) {
        out << "quillory-rename 1.15.0.0\n";
        return 0;
    }
    const bool usesPunctuation = request.options.Mode == RenameMode::Removal &&
                                 request.options.RemovalKind == ChosenPunctuation;
    if (usesPunctuation && !request.punctuationGiven) {
        try {
            request.options.Punctuation = storedPunctuation();
        } catch (const std::runtime_error& error) {
            err << "quillory-rename: the stored punctuation set cannot be read: " << error.what() << '\n';
            return 2;
        }
    }

    LinuxFileSystem fileSystem;
    BatchReport report;
    try {
        fileSystem.ChangeFolder(request.folder);
        FileList list(fileSystem);
        // The mask before the first reading, which is then the only one before the walk.
        if (request.filterText)
            list.SetMask(MaskForFilterText(*request.filterText));
        list.SetWindowCreated();
        CommandLineView view(err);
        report = request.dryRun ? DryRunBatchRename(request.options, list, fileSystem)
                                : RunBatchOnFreshList(request.options, list, fileSystem, view);
    } catch (const IoError& error) {
        err << "quillory-rename: " << PrintableName(request.folder) << ": " << ErrorBoxText(error.what()) << '\n';
        return 2;
    }

    for (const EntryResult& entry : report.entries)
        PrintEntry(out, entry, request.dryRun);
    if (request.dryRun && !report.completed && !report.notANumber)
        err << ForbiddenNameMessage << '\n';
    if (report.notANumber)
        err << ErrorBoxText("'" + *report.notANumber + "' is not a valid integer value") << '\n';
    return report.completed ? 0 : 1;
}

} // namespace quillory
