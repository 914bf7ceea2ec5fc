/*
 * Turns the arguments of the command line into a BatchRequest, or throws UsageError with a message
 * that suggests the word probably meant where one is near. ParseCommandLine walks the arguments
 * once, putting run-wide settings into the request and rule options into the current step, and
 * checks the steps after the last argument, so a step's options may stand before its --mode.
 * Option names come from RunOptions and from the parameters of the RuleKinds table, which feed the
 * parsing, the suggestions and the modes section of the help alike. Settings are also marked as
 * given, which lets RecipeWithLineSettings lay them over a recipe from elsewhere.
 */
#include "cli/command_line.h"

#include "rules/printable_name.h"
#include "rules/text.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string_view>

namespace quillory {

namespace {

// The long options of the whole run, and whether each takes a value (as the next argument, or
// after "="). The options of the steps are the parameters of the rule kinds (StepParam).
struct OptionSpec
{
    // Spelt with its two dashes: lookups compare it whole, and KnownOptionNames cuts off exactly
    // two characters.
    std::string_view name;
    // Only decides whether "--name=value" is refused; the value itself is read when the option's
    // branch in ParseCommandLine asks for it. The two must agree: an option marked true whose
    // branch reads nothing would leave its value to be taken as a path.
    bool takesValue;
};

// A new entry also needs its branch in `apply` of ParseCommandLine, whose chain of names ends
// without an else, so an option without a branch is accepted and does nothing. The options part of
// UsageText is written by hand and needs its line too.
constexpr OptionSpec RunOptions[] = {
    {"--mode", true},          {"--then", false},    {"--recipe", true},
    {"--save-recipe", true},   {"--order", true},    {"--change-extension", false},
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

// The names must be spelt as in RunOptions, since they go straight to `apply`. A letter cannot be
// followed by a value: whatever option asks for one gets "-", which suits --from0 alone.
constexpr ShortOption ShortOptions[] = {
    {'n', "--dry-run"}, {'q', "--quiet"}, {'v', "--verbose"},   {'h', "--help"},
    {'V', "--version"}, {'0', "--from0"}, {'R', "--recursive"},
};

// The long options that the letters of "-nqv" stand for, or nothing when one is no known letter.
std::optional<std::vector<std::string>> ExpandShortOptions(const std::string& argument)
{
    std::vector<std::string> names;
    // The first character is the "-". At least one letter follows it, because the caller takes a
    // lone "-" as a path.
    for (const char letter : std::string_view(argument).substr(1)) {
        const auto* found =
            std::find_if(std::begin(ShortOptions), std::end(ShortOptions),
                         [letter](const ShortOption& option) { return option.letter == letter; });
        // One unknown letter refuses the whole group before any of its options is applied: "-nx"
        // does not switch on the dry run first.
        if (found == std::end(ShortOptions))
            return std::nullopt;
        names.emplace_back(found->name);
    }
    return names;
}

const OptionSpec* FindRunOption(std::string_view name)
{
    // Only the full name with the same case matches; a shortened or mistyped one ends in
    // UnknownOption, which may suggest it but does not accept it.
    for (const OptionSpec& option : RunOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// The parameter of a rule kind that the option `name` ("--search") gives, the first kind's where
// several kinds share it; null for an option of no step.
const ParamSpec* StepParam(std::string_view name)
{
    if (!name.starts_with("--"))
        return nullptr;
    name.remove_prefix(2);
    // The kind of the current step plays no part here, as its --mode may still follow. Whether the
    // option belongs to that kind is left to CheckStepValues, once all arguments are read.
    for (const RuleKindInfo* kind : RuleKinds()) {
        for (const ParamSpec& spec : kind->params) {
            if (spec.name == name)
                return &spec;
        }
    }
    return nullptr;
}

// Every long option without its "--": those of the run, then those of the steps, each once.
std::vector<std::string_view> KnownOptionNames()
{
    std::vector<std::string_view> names;
    for (const OptionSpec& option : RunOptions)
        names.push_back(option.name.substr(2));
    for (const RuleKindInfo* kind : RuleKinds()) {
        for (const ParamSpec& spec : kind->params) {
            // A parameter shared by several kinds must be listed once: Nearest would otherwise
            // count it as two words with the same beginning and suggest neither.
            if (std::find(names.begin(), names.end(), spec.name) == names.end())
                names.push_back(spec.name);
        }
    }
    return names;
}

// The number of letters to change, drop, add or swap with their neighbour to turn one word into the
// other, ASCII letters compared without their case.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the distance between the first i letters of `a` and the first j of `b`. The extra
    // row and column stand for the empty beginning, reached by dropping or adding every letter,
    // and the answer ends up in the last corner.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]);
            // The cheapest of dropping a letter of `a`, adding one of `b`, or changing one into
            // the other, the last being free when they are the same.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            // Two neighbours swapped count as one slip instead of two changes. For "serach" and
            // "search", at i = 4 and j = 4 the pairs "ra" and "ar" cross, so the distance is
            // d[2][2] + 1 = 1. Both indexes must be above 1, as the test looks two letters back.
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
    // "nat" allows 1 slip and "natrual", with 7 letters, allows 2.
    const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
    std::optional<std::string_view> nearest;
    // One more than allowed, so that the strict comparison below accepts a word at exactly the
    // allowed distance. Of two words equally near, the earlier in `known` wins.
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
    // Under three letters the beginning of a word says too little. Among "name" and "natural",
    // "nat" is 2 slips from the first and too short for the second, so the search below finds
    // "natural" by its beginning; "na" gets no suggestion.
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

// Starts with its own "; " and is empty without a suggestion, so callers append it to a finished
// message unconditionally. `prefix` restores the dashes that KnownOptionNames leaves out.
std::string DidYouMean(const std::optional<std::string_view>& suggestion, std::string_view prefix = "")
{
    return suggestion ? "; did you mean '" + std::string(prefix) + std::string(*suggestion) + "'?" : "";
}

[[noreturn]] void UnknownOption(const std::string& name)
{
    const std::vector<std::string_view> names = KnownOptionNames();
    // All leading dashes go, so that "-quiet", whose "u" is no known letter, is still compared as
    // "quiet" and answered with '--quiet'. An argument of dashes alone gives npos, which min turns
    // into the length, leaving an empty word rather than an invalid position.
    const std::size_t dashes = std::min(name.find_first_not_of('-'), name.size());
    const auto suggestion = Nearest(std::string_view(name).substr(dashes), names);
    std::string message = "unknown option " + Quoted(name) + DidYouMean(suggestion, "--");
    // A single dash with nothing similar may well be the start of a file or folder name, which is
    // only reachable after "--".
    if (!suggestion && !name.starts_with("--"))
        message += "; to name a folder that begins with '-', put '--' before it";
    throw UsageError(message);
}

// "--NAME takes one of: ..." for a value that is none of `choices`, the choices in alphabetical
// order and the nearest one suggested.
[[noreturn]] void NotAChoice(std::string_view option, const std::string& value,
                             std::vector<std::string_view> choices)
{
    // Sorts the function's own copy, so the caller's order stays; it also makes the alphabetically
    // first choice win when two are equally near.
    std::sort(choices.begin(), choices.end());
    std::string known;
    for (const std::string_view name : choices)
        known += (known.empty() ? "" : ", ") + std::string(name);
    throw UsageError(std::string(option) + " takes one of: " + known + " (not " + Quoted(value) + ")" +
                     DidYouMean(Nearest(value, choices)));
}

std::vector<std::string_view> ChoiceNames(const ParamSpec& spec)
{
    std::vector<std::string_view> names;
    for (const ParamChoice& choice : spec.choices)
        names.push_back(choice.name);
    return names;
}

bool IsChoice(const ParamSpec& spec, std::string_view value)
{
    return std::any_of(spec.choices.begin(), spec.choices.end(),
                       [value](const ParamChoice& choice) { return choice.name == value; });
}

// Checks one step's values against its kind's parameters (CheckStep), with the command line's
// words: a fixed value's choices in alphabetical order, and the nearest one suggested.
void CheckStepValues(const RuleStep& step)
{
    // The kind must be known, or this dereferences null: `apply` refuses an unknown --mode, and
    // CheckedSteps refuses a step without a kind before calling this.
    const RuleKindInfo& kind = *FindRuleKind(step.kind);
    const auto specOf = [&](std::string_view name) -> const ParamSpec* {
        for (const ParamSpec& spec : kind.params) {
            if (spec.name == name)
                return &spec;
        }
        return nullptr;
    };
    // Done before CheckStep so that a wrong fixed value gets the sorted list and the suggestion. A
    // name that the kind does not have finds no spec and is passed over here, which leaves it to
    // CheckStep.
    for (const auto& [name, value] : step.values) {
        const ParamSpec* const spec = specOf(name);
        if (spec && spec->type == ParamType::Choice && !IsChoice(*spec, value))
            NotAChoice("--" + name, value, ChoiceNames(*spec));
    }
    try {
        CheckStep(step);
    } catch (const RecipeError& error) {
        std::string message = error.what();
        for (const auto& [name, value] : step.values) {
            const ParamSpec* const spec = specOf(name);
            // The failing option is recognised by the wording of the RecipeError, which must begin
            // with "--NAME takes ". If that wording changes, the error is still reported but loses
            // its suggestion.
            if (spec && spec->type == ParamType::ChoiceOrInteger && !IsChoice(*spec, value) &&
                message.starts_with("--" + name + " takes ")) {
                message += DidYouMean(Nearest(value, ChoiceNames(*spec)));
                break;
            }
        }
        throw UsageError(message);
    }
}

// One step as the command line gave it: its values, and how many times --mode was given in it.
struct LineStep
{
    RuleStep step;
    // Needed because a second --mode overwrites the kind of the first, so that step.kind alone
    // cannot show the repetition.
    int modes = 0;
};

// Checks the steps given on the command line, each told by its number and kind when there are
// several, and returns them.
std::vector<RuleStep> CheckedSteps(std::vector<LineStep>& steps)
{
    std::vector<RuleStep> checked;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const RuleStep& step = steps[i].step;
        std::string where;
        if (steps.size() > 1)
            where =
                "step " + std::to_string(i + 1) + (step.kind.empty() ? "" : " (" + step.kind + ")") + ": ";
        // Tested before the plain "no --mode given", to point at a --then that is first, last or
        // doubled: "--mode M --then" leaves an empty step 2. A single empty step falls through to
        // the simpler message below.
        if (steps.size() > 1 && step.kind.empty() && step.values.empty())
            throw UsageError(where + "no --mode and no option: --then stands between two steps");
        if (steps[i].modes > 1)
            throw UsageError(where + "--mode is given twice in one step; put --then between two steps");
        if (step.kind.empty())
            throw UsageError(where + "no --mode given");
        try {
            CheckStepValues(step);
        } catch (const UsageError& error) {
            // Thrown again only to put the step's number and kind in front; `where` is empty when
            // there is one step.
            throw UsageError(where + error.what());
        }
        checked.push_back(step);
    }
    return checked;
}

// The names of the rule kinds, for --mode.
std::vector<std::string_view> KindNames()
{
    std::vector<std::string_view> names;
    for (const RuleKindInfo* kind : RuleKinds())
        names.push_back(kind->name);
    return names;
}

// One kind's options as --help shows them: "--search TEXT [--replace TEXT] [--ignore-case]", a
// fixed value by its choices ("[--shift up|down]").
std::vector<std::string> KindSynopsis(const RuleKindInfo& kind)
{
    std::vector<std::string> synopsis;
    for (const ParamSpec& spec : kind.params) {
        std::string option = "--" + std::string(spec.name);
        if (spec.type == ParamType::Choice) {
            std::string choices;
            for (const ParamChoice& choice : spec.choices)
                choices += (choices.empty() ? "" : "|") + std::string(choice.name);
            option += " " + choices;
        } else if (spec.type != ParamType::Flag) {
            option += " " + std::string(spec.valueName);
        }
        // Square brackets mark what may be left out, as in the usage lines.
        synopsis.push_back(spec.required ? option : "[" + option + "]");
    }
    return synopsis;
}

// The modes section of --help: one line for each kind of the table, wrapped at 79 columns.
std::string ModesSection()
{
    std::size_t width = 0;
    for (const RuleKindInfo* kind : RuleKinds())
        width = std::max(width, kind->name.size());
    std::string text;
    for (const RuleKindInfo* kind : RuleKinds()) {
        const std::string indent(2 + width + 2, ' ');
        // Pads each name to the width of the longest plus two spaces, so the options line up with
        // `indent`: with a longest name of 9 letters, a name of 6 gets 5 spaces, and both start
        // their options at column 13, counted from 0.
        std::string line = "  " + std::string(kind->name) + std::string(width - kind->name.size() + 2, ' ');
        bool first = true;
        for (const std::string& word : KindSynopsis(*kind)) {
            // The added 1 is the space before the word: a line of 60 takes a word of 18 (79 in
            // all) and wraps one of 19. `first` keeps a word too long for any line from leaving an
            // empty line before it.
            if (!first && line.size() + 1 + word.size() > 79) {
                text += line + '\n';
                line = indent;
                first = true;
            }
            line += (first ? "" : " ") + word;
            first = false;
        }
        text += line + '\n';
    }
    return text;
}

} // namespace

RenameRecipe RecipeWithLineSettings(const BatchRequest& request, RenameRecipe fromFile)
{
    // The flags are needed because the values in request.recipe do not tell a default from a
    // choice. Without them, running a saved recipe with no options would overwrite its settings
    // with the defaults. The steps stay those of `fromFile`.
    if (request.keepExtensionGiven)
        fromFile.keepExtension = request.recipe.keepExtension;
    if (request.numberingGiven)
        fromFile.numberOnCollision = request.recipe.numberOnCollision;
    if (request.orderGiven)
        fromFile.naturalOrder = request.recipe.naturalOrder;
    return fromFile;
}

std::string UsageText()
{
    // A raw string, so the "\0" in the text is printed as a backslash and a zero. It is parted in
    // the middle to let in the modes, which follow the rule table by themselves.
    return R"USAGE(Usage: quillory-rename [OPTION]... --mode MODE FOLDER
       quillory-rename [OPTION]... --mode MODE [--then --mode MODE]... FILE...
       quillory-rename [OPTION]... --recipe RECIPE FOLDER|FILE...
       quillory-rename --undo LOG
Renames every file of FOLDER, or just the FILEs, by the steps given, in order.
Hidden files, sub-folders and special files are left alone; none is replaced.

Modes and their options (--then ends one step and begins the next):
)USAGE" + ModesSection() +
           R"USAGE(
Options:
      --recipe RECIPE     run the steps saved in the file RECIPE
      --save-recipe FILE  save the steps in FILE, a new file; rename nothing
      --change-extension  let the rule change the extension too
      --no-numbering      leave a file alone when its new name is taken
      --order name|natural  the order of the list (natural: 2 before 10)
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

Exit status: 0 done, 1 stopped at a forbidden name or a text that is not a
number, 2 usage or folder error, 3 some files kept their names, 4 output error,
5 undo log error, 128+N stopped by signal N. See quillory-rename(1).
)USAGE";
}

BatchRequest ParseCommandLine(const std::vector<std::string>& arguments)
{
    BatchRequest request;
    RenameRecipe& recipe = request.recipe;
    // Starts with one step and only grows, so steps.back() is valid even when an option comes
    // before any --mode or --then.
    std::vector<LineStep> steps(1);
    std::optional<std::string> firstStepArgument; // the first --mode, --then or option of a step
    std::optional<std::string> besideUndo;        // the first argument that is not --undo FILE

    const auto addPath = [&](const std::string& path) {
        if (path.empty())
            throw UsageError("an empty argument names no folder or file; give '.' for the current folder");
        request.paths.push_back(path);
    };

    // One option, its value read by `value` where it takes one.
    const auto apply = [&](const std::string& name, const std::function<std::string()>& value) {
        // For options whose value is a file: refuses the empty value that "--recipe=" or an empty
        // argument would give. --ext reads `value` directly and so accepts an empty text.
        const auto fileName = [&]() -> std::string {
            std::string file = value();
            if (file.empty())
                throw UsageError(name + " needs a file name");
            return file;
        };
        if (const ParamSpec* const param = StepParam(name)) {
            // A flag is stored as "1" without calling `value`, which would swallow the next
            // argument.
            steps.back().step.Set(param->name, param->type == ParamType::Flag ? "1" : value());
            if (!firstStepArgument)
                firstStepArgument = name;
        } else if (name == "--mode" || name == "--then") {
            if (!firstStepArgument)
                firstStepArgument = name;
            if (name == "--then") {
                // The new step takes every --mode and step option from here on; the earlier ones
                // are closed, since only steps.back() is written to.
                steps.emplace_back();
                return;
            }
            const std::string kind = value();
            if (!FindRuleKind(kind))
                NotAChoice(name, kind, KindNames());
            steps.back().step.kind = kind;
            ++steps.back().modes;
        } else if (name == "--help") {
            request.help = true;
        } else if (name == "--version") {
            request.version = true;
        } else if (name == "--recipe") {
            request.recipeFrom = fileName();
        } else if (name == "--save-recipe") {
            request.saveRecipeTo = fileName();
        } else if (name == "--order") {
            const std::string order = value();
            if (order != "name" && order != "natural")
                NotAChoice(name, order, {"name", "natural"});
            recipe.naturalOrder = order == "natural";
            request.orderGiven = true;
        } else if (name == "--change-extension") {
            recipe.keepExtension = false;
            request.keepExtensionGiven = true;
        } else if (name == "--no-numbering") {
            recipe.numberOnCollision = false;
            request.numberingGiven = true;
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
            // Lines stands for no form chosen yet. The same option given twice is harmless; only
            // the other form is refused.
            if (request.output != OutputForm::Lines && request.output != form)
                throw UsageError("--null and --json do not go together");
            request.output = form;
        } else if (name == "--undo-log") {
            request.undoLog = fileName();
        } else if (name == "--undo") {
            request.undoFrom = fileName();
        }
    };

    // The index is also moved on inside the loop, by the value reader below and by the branch for
    // "--", so an argument consumed as a value is not looked at again.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            if (!besideUndo)
                besideUndo = argument;
            // After "--" everything is a path, even "-n" or a second "--".
            for (++i; i < arguments.size(); ++i)
                addPath(arguments[i]);
            break;
        }
        // "--name=value" is "--name value"; only the first "=" parts them.
        const bool isLong = argument.starts_with("--");
        // Looked for in long options only: a file "a=b.txt" keeps its whole name, as npos makes
        // the substr below take everything. "--ext=a=b" gives the name "--ext" and the value
        // "a=b".
        const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        // Compares the name, so "--undo=LOG" is recognised as well. The LOG of "--undo LOG" does
        // not arrive here, as the value reader has already stepped over it.
        if (name != "--undo" && !besideUndo)
            besideUndo = argument;
        // A lone "-" is an ordinary path here; it means standard input only as the value of
        // --from0.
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
        const OptionSpec* const option = FindRunOption(name);
        const ParamSpec* const param = option ? nullptr : StepParam(name);
        if (!option && !param)
            UnknownOption(name);
        const bool takesValue = option ? option->takesValue : param->type != ParamType::Flag;
        if (!takesValue && equals != std::string::npos)
            throw UsageError(name + " takes no value (not " + Quoted(argument) + ")");
        apply(name, [&]() -> std::string {
            // A value after "=" may be empty, which differs from a missing one: "--ext=" passes an
            // empty text, while "--ext" as the last argument is an error.
            if (equals != std::string::npos)
                return argument.substr(equals + 1);
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value");
            // The next argument is taken whatever it looks like: in "--ext -n" the "-n" is the
            // filter's text and starts no dry run.
            return arguments[++i];
        });
    }

    // Comes before the checks below so that help needs no folder and no steps. Errors found during
    // the walk, such as an unknown option, are still thrown first.
    if (request.help || request.version)
        return request;
    if (request.undoFrom) {
        if (besideUndo)
            throw UsageError("--undo takes its log alone, without a folder or other options (not " +
                             Quoted(*besideUndo) + ")");
        return request;
    }
    const bool pathsGiven = !request.paths.empty() || request.listFrom;
    if (request.saveRecipeTo && pathsGiven)
        throw UsageError(
            "--save-recipe saves the steps and renames nothing: it takes no folder or file (not " +
            Quoted(request.listFrom ? "--from0" : request.paths.front()) + ")");
    if (!request.saveRecipeTo && !pathsGiven)
        throw UsageError("no folder or file given");
    // With --recipe no steps are checked or stored here, only the run-wide settings that
    // RecipeWithLineSettings can lay over those of the file. Hence --order is welcome beside it,
    // while any step option is refused by the name first seen.
    if (request.recipeFrom) {
        if (firstStepArgument)
            throw UsageError("--recipe runs the steps of its file: it does not go with --mode, --then or the "
                             "options of a step (not " +
                             Quoted(*firstStepArgument) + ")");
    } else {
        recipe.steps = CheckedSteps(steps);
    }
    // Only the count is tested; whether that one path leads to a folder is not looked at here.
    // --save-recipe, which allows no path, is refused together with --recursive by the same test.
    if (request.recursive && (request.listFrom || request.paths.size() != 1))
        throw UsageError("--recursive takes one folder, and no files");
    if (request.quiet && request.verbose)
        throw UsageError("--quiet and --verbose do not go together");
    if (request.undoLog && request.dryRun)
        throw UsageError("--undo-log records the moves of a real run: it does not go with --dry-run");
    return request;
}

} // namespace quillory
