#include "cli/command_line.h"

#include "rules/conversion_error.h"
#include "rules/text.h"
#include "rules/text_to_integer.h"

#include <algorithm>
#include <map>

namespace quillory {

namespace {

template <class Value>
Value Choice(const std::string& option, const std::string& value, const std::map<std::string, Value>& choices)
{
    const auto found = choices.find(value);
    if (found != choices.end())
        return found->second;
    std::string known;
    for (const auto& [name, unused] : choices)
        known += (known.empty() ? "" : ", ") + name;
    throw UsageError(option + " takes one of: " + known + " (not '" + value + "')");
}

// The character number of --at: a whole number from 1 up, in plain decimal digits.
std::string CharacterNumber(const std::string& text)
{
    const bool digits = !text.empty() && text.size() <= 10 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoll(text) < 1 || std::stoll(text) > 2147483647)
        throw UsageError("--at takes start, end or a whole number from 1 to 2147483647 (not '" + text + "')");
    return text;
}

} // namespace

std::string UsageText()
{
    return R"USAGE(Usage: quillory-rename FOLDER --mode MODE [options]
       quillory-rename --undo LOG

Renames every file of FOLDER by one rule. Hidden files, sub-folders and special files are left
alone; an existing file is never replaced.

Modes and their options:
  --mode case      --case first-word|each-word|upper|lower   (default: first-word)
  --mode remove    --remove spaces|edges|digits|punctuation  (default: spaces)
                   --punctuation CHARS   the characters that "punctuation" removes
                                         (default: the set chosen in the window)
  --mode replace   --search TEXT --replace TEXT [--ignore-case]   (default: match case)
  --mode add       --add TEXT --at start|end|N   (N: after character number N; default: start)
  --mode shift     --shift up|down [--from N]    (the first number in each name; default: up, 0)

Options for every mode:
  --change-extension   let the rule change the extension too (default: keep it)
  --no-numbering       leave a file alone when its new name is taken
                       (default: add " (N)" before the extension)
  --ext TEXT           only files whose name holds "." followed by TEXT (as the filter box)
  --dry-run            tell what would happen to each file, change nothing
  --undo-log LOG       record the batch in LOG, a new file (never an existing one): the plan,
                       flushed to the disk before the first move, then each move as it happens
  --help, --version

  --undo LOG           move every file that the batch recorded in LOG renamed back to its old
                       name, the last first, never replacing a file; also after a batch that was
                       killed or crashed. A file back already is passed over, so it is safe to
                       run twice. Prints "new -> old" for each file that goes back.

The undo log is a text file of lines: "quillory-rename undo log 1", "folder PATH", then
"plan OLD NEW" for each rename the dry run foresees, then for each move "try FROM TO INODE"
before it and "done" or "fail" after it. In every name and the folder, '%', space, control
characters, bidirectional controls and bytes that are not UTF-8 are written as %XX.

Prints one line "old -> new" for every file that changes name, in list order, each as soon as
the file has moved. A file that keeps its name gets a line on standard error,
"quillory-rename: NAME: not renamed: REASON" (the name taken, no permission, a name too long for
the file system, a name that would hide the file, ...), and a summary follows. A new name that
would begin with "." is never given. SIGINT, SIGTERM and SIGHUP let the move in hand complete,
then stop the batch with its summary.

Exit status:
  0    every listed file bears its new name, or needed no change
  1    the batch stopped at a forbidden name or at a text that is not a number
  2    a usage error, a folder that cannot be entered or read, or a stored punctuation set
       that cannot be read or was never chosen
  3    the batch ran to its end, but some files kept their names (see standard error)
  4    standard output could not be written: the batch stopped there
  5    the undo log could not be written: the batch stopped before the first move it could not
       record (nothing was renamed when the plan could not be written)
  128+N  stopped by signal N
With --undo: 0 every file is back, or was already; 2 a log that cannot be read or is not an
undo log (nothing moved), or a folder that cannot be entered; 3 some files could not go back
(see standard error); 4 and 128+N as above.
)USAGE";
}

BatchRequest ParseCommandLine(const std::vector<std::string>& arguments)
{
    BatchRequest request;
    RenameOptions& options = request.options;
    bool modeGiven = false;
    bool searchGiven = false;
    bool addGiven = false;
    std::optional<std::string> besideUndo; // the first argument that is not --undo FILE

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        const auto fileName = [&]() -> const std::string& {
            const std::string& name = value();
            if (name.empty())
                throw UsageError(argument + " needs a file name");
            return name;
        };
        if (argument != "--undo" && !besideUndo)
            besideUndo = argument;

        if (argument == "--help" || argument == "-h") {
            request.help = true;
        } else if (argument == "--version") {
            request.version = true;
        } else if (argument == "--mode") {
            options.Mode = Choice<RenameMode>(argument, value(),
                                              {{"case", RenameMode::LetterCase},
                                               {"remove", RenameMode::Removal},
                                               {"replace", RenameMode::Replacement},
                                               {"add", RenameMode::Addition},
                                               {"shift", RenameMode::NumberShift}});
            modeGiven = true;
        } else if (argument == "--case") {
            options.CaseStyle = Choice<int>(argument, value(),
                                            {{"first-word", FirstWordCapital},
                                             {"each-word", EachWordCapital},
                                             {"upper", AllUpper},
                                             {"lower", AllLower}});
        } else if (argument == "--remove") {
            options.RemovalKind = Choice<int>(argument, value(),
                                              {{"spaces", RepeatedSpaces},
                                               {"edges", EdgeSpaces},
                                               {"digits", LeadingDigits},
                                               {"punctuation", ChosenPunctuation}});
        } else if (argument == "--punctuation") {
            options.Punctuation = value();
            request.punctuationGiven = true;
        } else if (argument == "--search") {
            options.SearchText = value();
            searchGiven = true;
        } else if (argument == "--replace") {
            options.ReplacementText = value();
        } else if (argument == "--ignore-case") {
            options.MatchCase = false;
        } else if (argument == "--add") {
            options.AddText = value();
            addGiven = true;
        } else if (argument == "--at") {
            const std::string& place = value();
            if (place == "start") {
                options.AddPlace = AtStart;
            } else if (place == "end") {
                options.AddPlace = AtEnd;
            } else {
                options.AddPlace = AfterCharacter;
                options.AddPositionText = CharacterNumber(place);
            }
        } else if (argument == "--shift") {
            options.ShiftDirection = Choice<int>(argument, value(), {{"up", Increase}, {"down", Decrease}});
        } else if (argument == "--from") {
            options.ShiftFromText = value();
            try {
                TextToInteger(DecodeName(options.ShiftFromText));
            } catch (const ConversionError&) {
                throw UsageError("--from takes a whole number from -2147483648 to 2147483647 (not '" +
                                 options.ShiftFromText + "')");
            }
        } else if (argument == "--change-extension") {
            options.KeepExtension = false;
        } else if (argument == "--no-numbering") {
            options.NumberOnCollision = false;
        } else if (argument == "--ext") {
            request.filterText = value();
        } else if (argument == "--dry-run") {
            request.dryRun = true;
        } else if (argument == "--undo-log") {
            request.undoLog = fileName();
        } else if (argument == "--undo") {
            request.undoFrom = fileName();
        } else if (argument == "--") {
            for (++i; i < arguments.size(); ++i) {
                if (!request.folder.empty())
                    throw UsageError("only one folder can be given");
                request.folder = arguments[i];
            }
        } else if (argument.starts_with("-") && argument != "-") {
            throw UsageError("unknown option " + argument);
        } else {
            if (!request.folder.empty())
                throw UsageError("only one folder can be given");
            request.folder = argument;
        }
    }

    if (request.help || request.version)
        return request;
    if (request.undoFrom) {
        if (besideUndo)
            throw UsageError("--undo takes its log alone, without a folder or other options (not '" +
                             *besideUndo + "')");
        return request;
    }
    if (request.folder.empty())
        throw UsageError("no folder given");
    if (!modeGiven)
        throw UsageError("no --mode given");
    if (request.undoLog && request.dryRun)
        throw UsageError("--undo-log records the moves of a real run: it does not go with --dry-run");
    // A rule that could change nothing is a mistake on the command line, told before anything moves.
    if (searchGiven && options.SearchText.empty())
        throw UsageError("--search needs a text that is not empty");
    if (options.Mode == RenameMode::Replacement && !searchGiven)
        throw UsageError("--mode replace needs --search TEXT");
    if (addGiven && options.AddText.empty())
        throw UsageError("--add needs a text that is not empty");
    if (options.Mode == RenameMode::Addition && !addGiven)
        throw UsageError("--mode add needs --add TEXT");
    return request;
}

} // namespace quillory
