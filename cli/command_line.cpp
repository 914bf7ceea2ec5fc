#include "cli/command_line.h"

#include "rules/conversion_error.h"
#include "rules/printable_name.h"
#include "rules/text.h"
#include "rules/text_to_integer.h"

#include <algorithm>
#include <functional>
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
    {"--mode", true},          {"--case", true},     {"--remove", true},
    {"--punctuation", true},   {"--search", true},   {"--replace", true},
    {"--ignore-case", false},  {"--add", true},      {"--at", true},
    {"--shift", true},         {"--from", true},     {"--change-extension", false},
    {"--no-numbering", false}, {"--ext", true},      {"--dry-run", false},
    {"--quiet", false},        {"--verbose", false}, {"--from0", true},
    {"--null", false},         {"--json", false},    {"--undo-log", true},
    {"--undo", true},          {"--help", false},    {"--version", false},
    {"--recursive", false},
};

// The one-letter options, each the long one it stands for; several may share one "-" ("-nv").
// "-0" is "--from0 -": the list of files comes on standard input.
struct ShortOption
{
    char letter;
    std::string_view name;
};

constexpr ShortOption ShortOptions[] = {
    {'n', "--dry-run"}, {'q', "--quiet"}, {'v', "--verbose"},   {'h', "--help"},
    {'V', "--version"}, {'0', "--from0"}, {'R', "--recursive"},
};

// The long options that the letters of "-nqv" stand for, or nothing when one is no known letter.
std::optional<std::vector<std::string>> ExpandShortOptions(const std::string& argument)
{
    std::vector<std::string> names;
    for (const char letter : std::string_view(argument).substr(1)) {
        const auto* found =
            std::find_if(std::begin(ShortOptions), std::end(ShortOptions),
                         [letter](const ShortOption& option) { return option.letter == letter; });
        if (found == std::end(ShortOptions))
            return std::nullopt;
        names.emplace_back(found->name);
    }
    return names;
}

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
    return R"USAGE(Usage: quillory-rename [OPTION]... --mode MODE FOLDER
       quillory-rename [OPTION]... --mode MODE FILE...
       quillory-rename [OPTION]... --mode MODE -0 < LIST
       quillory-rename --undo LOG
Renames every file of FOLDER, or just the FILEs, by one rule. Hidden files,
sub-folders and special files are left alone; no file is ever replaced.

Modes and their options:
  --mode case      [--case first-word|each-word|upper|lower]
  --mode remove    [--remove spaces|edges|digits|punctuation]
                   [--punctuation CHARS]
  --mode replace   --search TEXT [--replace TEXT] [--ignore-case]
  --mode add       --add TEXT [--at start|end|N]
  --mode shift     [--shift up|down] [--from N]

Options:
      --change-extension  let the rule change the extension too
      --no-numbering      leave a file alone when its new name is taken
                          (default: add " (N)" before the extension)
      --ext TEXT          only files whose name holds "." followed by TEXT
  -R, --recursive         the files of every sub-folder too
  -0, --from0 LIST        also rename the files LIST names, each name ended
                          by a NUL byte, as find -print0 writes ("-": stdin)
  -n, --dry-run           tell what would happen to each file, change nothing
  -q, --quiet             print no "old -> new" lines, summary or progress
  -v, --verbose           also tell the files whose names stay as they are
      --null              print "OLD\0NEW\0" for each renamed file instead
      --json              print a JSON object a line for every file instead
      --undo-log LOG      record the batch in LOG, a new file, for --undo
      --undo LOG          move the files that LOG records back
  -h, --help              print this help and exit
  -V, --version           print the version and exit

Prints "old -> new" for each renamed file; a file that keeps its name is told
on standard error. Exit status: 0 done, 1 stopped at a forbidden name or at a
text that is not a number, 2 usage or folder error, 3 some files kept their
names, 4 output error, 5 undo log error, 128+N stopped by signal N.
See quillory-rename(1) for every detail.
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

    const auto addPath = [&](const std::string& path) {
        if (path.empty())
            throw UsageError("an empty argument names no folder or file; give '.' for the current folder");
        request.paths.push_back(path);
    };

    // One option, its value read by `value` where it takes one.
    const auto apply = [&](const std::string& name, const std::function<std::string()>& value) {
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
        } else if (name == "--recursive") {
            request.recursive = true;
        } else if (name == "--quiet") {
            request.quiet = true;
        } else if (name == "--verbose") {
            request.verbose = true;
        } else if (name == "--from0") {
            request.listFrom = fileName();
        } else if (name == "--null" || name == "--json") {
            const OutputForm form = name == "--null" ? OutputForm::Null : OutputForm::Json;
            if (request.output != OutputForm::Lines && request.output != form)
                throw UsageError("--null and --json do not go together");
            request.output = form;
        } else if (name == "--undo-log") {
            request.undoLog = fileName();
        } else if (name == "--undo") {
            request.undoFrom = fileName();
        }
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            if (!besideUndo)
                besideUndo = argument;
            for (++i; i < arguments.size(); ++i)
                addPath(arguments[i]);
            break;
        }
        // "--name=value" is "--name value"; only the first "=" parts them.
        const bool isLong = argument.starts_with("--");
        const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        if (name != "--undo" && !besideUndo)
            besideUndo = argument;
        if (!argument.starts_with("-") || argument == "-") {
            addPath(argument);
            continue;
        }
        if (!isLong) {
            const auto names = ExpandShortOptions(argument);
            if (!names)
                UnknownOption(argument);
            for (const std::string& letterName : *names)
                apply(letterName, [] { return std::string("-"); });
            continue;
        }
        const OptionSpec* const option = FindOption(name);
        if (!option)
            UnknownOption(name);
        if (!option->takesValue && equals != std::string::npos)
            throw UsageError(name + " takes no value (not " + Quoted(argument) + ")");
        apply(name, [&]() -> std::string {
            if (equals != std::string::npos)
                return argument.substr(equals + 1);
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value");
            return arguments[++i];
        });
    }

    if (request.help || request.version)
        return request;
    if (request.undoFrom) {
        if (besideUndo)
            throw UsageError("--undo takes its log alone, without a folder or other options (not " +
                             Quoted(*besideUndo) + ")");
        return request;
    }
    if (request.paths.empty() && !request.listFrom)
        throw UsageError("no folder or file given");
    if (!modeGiven)
        throw UsageError("no --mode given");
    if (request.recursive && (request.listFrom || request.paths.size() != 1))
        throw UsageError("--recursive takes one folder, and no files");
    if (request.quiet && request.verbose)
        throw UsageError("--quiet and --verbose do not go together");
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
