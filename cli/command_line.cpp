#include "cli/command_line.h"

#include "cli/printable_name.h"
#include "rules/conversion_error.h"
#include "rules/text.h"
#include "rules/text_to_integer.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace quillory {

namespace {

// The long options, and whether each takes a value (as the next argument, or after "=").
struct OptionSpec
{
    std::string_view name;
    bool takesValue;
};

constexpr OptionSpec KnownOptions[] = {
    {"--mode", true},          {"--case", true},   {"--remove", true},
    {"--punctuation", true},   {"--search", true}, {"--replace", true},
    {"--ignore-case", false},  {"--add", true},    {"--at", true},
    {"--shift", true},         {"--from", true},   {"--change-extension", false},
    {"--no-numbering", false}, {"--ext", true},    {"--dry-run", false},
    {"--undo-log", true},      {"--undo", true},   {"--help", false},
    {"--version", false},
};

const OptionSpec* FindOption(std::string_view name)
{
    for (const OptionSpec& option : KnownOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// The number of letters to change, drop, add or swap with their neighbour to turn one word into the
// other, ASCII letters compared without their case.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && AsciiLower(a[i - 1]) == AsciiLower(b[j - 2]) &&
                AsciiLower(a[i - 2]) == AsciiLower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The known word that the typed one most likely meant: the nearest within one slip per three
// letters (at least one), else the only word that begins with at least three typed letters.
std::optional<std::string_view> Nearest(std::string_view typed, const std::vector<std::string_view>& known)
{
    const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
    std::optional<std::string_view> nearest;
    std::size_t nearestDistance = allowed + 1;
    for (const std::string_view word : known) {
        const std::size_t lengthGap =
            word.size() > typed.size() ? word.size() - typed.size() : typed.size() - word.size();
        if (lengthGap > allowed) // the distance is at least the gap: a long argument costs nothing
            continue;
        if (const std::size_t distance = EditDistance(typed, word); distance < nearestDistance) {
            nearest = word;
            nearestDistance = distance;
        }
    }
    if (nearest || typed.size() < 3)
        return nearest;
    for (const std::string_view word : known) {
        const bool begins = word.size() > typed.size() &&
                            std::equal(typed.begin(), typed.end(), word.begin(),
                                       [](char t, char w) { return AsciiLower(t) == AsciiLower(w); });
        if (begins && nearest)
            return std::nullopt; // the start of two words names neither
        if (begins)
            nearest = word;
    }
    return nearest;
}

// An argument as it is shown in a message: quoted, its control characters escaped.
std::string Quoted(const std::string& argument)
{
    return "'" + PrintableName(argument) + "'";
}

std::string DidYouMean(const std::optional<std::string_view>& suggestion, std::string_view prefix = "")
{
    return suggestion ? "; did you mean '" + std::string(prefix) + std::string(*suggestion) + "'?" : "";
}

[[noreturn]] void UnknownOption(const std::string& name)
{
    std::vector<std::string_view> names;
    for (const OptionSpec& option : KnownOptions)
        names.push_back(option.name.substr(2));
    const std::size_t dashes = std::min(name.find_first_not_of('-'), name.size());
    const auto suggestion = Nearest(std::string_view(name).substr(dashes), names);
    std::string message = "unknown option " + Quoted(name) + DidYouMean(suggestion, "--");
    if (!suggestion && !name.starts_with("--"))
        message += "; to name a folder that begins with '-', put '--' before it";
    throw UsageError(message);
}

template <class Value>
Value Choice(std::string_view option, const std::string& value, const std::map<std::string, Value>& choices)
{
    const auto found = choices.find(value);
    if (found != choices.end())
        return found->second;
    std::vector<std::string_view> names;
    std::string known;
    for (const auto& [name, unused] : choices) {
        names.push_back(name);
        known += (known.empty() ? "" : ", ") + name;
    }
    throw UsageError(std::string(option) + " takes one of: " + known + " (not " + Quoted(value) + ")" +
                     DidYouMean(Nearest(value, names)));
}

// The character number of --at: a whole number from 1 up, in plain decimal digits.
std::string CharacterNumber(const std::string& text)
{
    const bool digits = !text.empty() && text.size() <= 10 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoll(text) < 1 || std::stoll(text) > 2147483647)
        throw UsageError("--at takes start, end or a whole number from 1 to 2147483647 (not " + Quoted(text) +
                         ")" + DidYouMean(Nearest(text, {"start", "end"})));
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

An option's value may also follow it after "=", in the same argument: --mode=case is --mode case.
"--" ends the options: the argument after it is the folder, even when it begins with "-"
(quillory-rename --mode case -- -x).

The undo log is a text file of lines: "quillory-rename undo log 2", "folder PATH", then
"plan OLD NEW" for each rename the dry run foresees, then for each move "try FROM TO INODE BTIME
SIZE MTIME KIND" before it and "done" or "fail" after it. In every name and the folder, '%', space, control
characters, bidirectional controls and bytes that are not UTF-8 are written as %XX.

Prints one line "old -> new" for every file that changes name, in list order. The lines go out
in bunches: the first at once, then those held back with the first rename that comes 50 ms or
more after the last bunch or brings them to 64 KiB, before any line on standard error, and when
the batch ends; a process killed with SIGKILL may so lose the lines held back, which the undo log
does not. A file that keeps its name gets a line on standard error,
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
    bool folderGiven = false;
    bool modeGiven = false;
    bool searchGiven = false;
    bool addGiven = false;
    std::optional<std::string> besideUndo; // the first argument that is not --undo FILE

    const auto addFolder = [&](const std::string& folder) {
        if (folder.empty())
            throw UsageError("the folder name is empty; give '.' for the current folder");
        if (folderGiven)
            throw UsageError("only one folder can be given");
        request.folder = folder;
        folderGiven = true;
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            if (!besideUndo)
                besideUndo = argument;
            for (++i; i < arguments.size(); ++i)
                addFolder(arguments[i]);
            break;
        }
        // "--name=value" is "--name value"; only the first "=" parts them.
        const bool isLong = argument.starts_with("--");
        const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        if (name != "--undo" && !besideUndo)
            besideUndo = argument;
        if (!argument.starts_with("-") || argument == "-") {
            addFolder(argument);
            continue;
        }
        if (argument == "-h") {
            request.help = true;
            continue;
        }
        const OptionSpec* const option = isLong ? FindOption(name) : nullptr;
        if (!option)
            UnknownOption(name);
        if (!option->takesValue && equals != std::string::npos)
            throw UsageError(name + " takes no value (not " + Quoted(argument) + ")");
        const auto value = [&]() -> std::string {
            if (equals != std::string::npos)
                return argument.substr(equals + 1);
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value");
            return arguments[++i];
        };
        const auto fileName = [&]() -> std::string {
            std::string file = value();
            if (file.empty())
                throw UsageError(name + " needs a file name");
            return file;
        };

        if (name == "--help") {
            request.help = true;
        } else if (name == "--version") {
            request.version = true;
        } else if (name == "--mode") {
            options.Mode = Choice<RenameMode>(name, value(),
                                              {{"case", RenameMode::LetterCase},
                                               {"remove", RenameMode::Removal},
                                               {"replace", RenameMode::Replacement},
                                               {"add", RenameMode::Addition},
                                               {"shift", RenameMode::NumberShift}});
            modeGiven = true;
        } else if (name == "--case") {
            options.CaseStyle = Choice<int>(name, value(),
                                            {{"first-word", FirstWordCapital},
                                             {"each-word", EachWordCapital},
                                             {"upper", AllUpper},
                                             {"lower", AllLower}});
        } else if (name == "--remove") {
            options.RemovalKind = Choice<int>(name, value(),
                                              {{"spaces", RepeatedSpaces},
                                               {"edges", EdgeSpaces},
                                               {"digits", LeadingDigits},
                                               {"punctuation", ChosenPunctuation}});
        } else if (name == "--punctuation") {
            options.Punctuation = value();
            request.punctuationGiven = true;
        } else if (name == "--search") {
            options.SearchText = value();
            searchGiven = true;
        } else if (name == "--replace") {
            options.ReplacementText = value();
        } else if (name == "--ignore-case") {
            options.MatchCase = false;
        } else if (name == "--add") {
            options.AddText = value();
            addGiven = true;
        } else if (name == "--at") {
            const std::string place = value();
            if (place == "start") {
                options.AddPlace = AtStart;
            } else if (place == "end") {
                options.AddPlace = AtEnd;
            } else {
                options.AddPlace = AfterCharacter;
                options.AddPositionText = CharacterNumber(place);
            }
        } else if (name == "--shift") {
            options.ShiftDirection = Choice<int>(name, value(), {{"up", Increase}, {"down", Decrease}});
        } else if (name == "--from") {
            options.ShiftFromText = value();
            try {
                TextToInteger(DecodeName(options.ShiftFromText));
            } catch (const ConversionError&) {
                throw UsageError("--from takes a whole number from -2147483648 to 2147483647 (not " +
                                 Quoted(options.ShiftFromText) + ")");
            }
        } else if (name == "--change-extension") {
            options.KeepExtension = false;
        } else if (name == "--no-numbering") {
            options.NumberOnCollision = false;
        } else if (name == "--ext") {
            request.filterText = value();
        } else if (name == "--dry-run") {
            request.dryRun = true;
        } else if (name == "--undo-log") {
            request.undoLog = fileName();
        } else if (name == "--undo") {
            request.undoFrom = fileName();
        }
    }

    if (request.help || request.version)
        return request;
    if (request.undoFrom) {
        if (besideUndo)
            throw UsageError("--undo takes its log alone, without a folder or other options (not " +
                             Quoted(*besideUndo) + ")");
        return request;
    }
    if (!folderGiven)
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
