/*
 * Checks how command line arguments become a BatchRequest or a UsageError, how the line's settings
 * combine with a recipe file's, and what the help text lists. Most tests walk a table of cases. An
 * accepted line is compared through Describe, which flattens the parsed and the expected request
 * into text, and a refused one through UsageMessage, which hands back the words of the error. The
 * expected requests are put together by hand, often from CaseRequest, so they do not lean on the
 * parser under test.
 */
#include "cli/command_line.h"
#include "rules/recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

using namespace quillory;

namespace {

// The rule kinds by name, as a message lists them: the table of rule kinds grows.
std::string KnownModes()
{
    std::vector<std::string> names;
    for (const RuleKindInfo* kind : RuleKinds())
        names.emplace_back(kind->name);
    // The message gives the names in alphabetical order, so the order of the table must not reach
    // the expected text.
    std::sort(names.begin(), names.end());
    std::string list;
    // The comma goes in front of a name, and the first name is known by the list still being
    // empty.
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// Every field of a request, so that a wrong or a stray value shows in the failure.
std::string Describe(const BatchRequest& request)
{
    const RenameRecipe& recipe = request.recipe;
    std::ostringstream text;
    text << "paths=";
    for (const std::string& path : request.paths)
        text << "[" << path << "]";
    // An optional field shows its value in brackets, or "none" when it is absent. That keeps an
    // empty value apart from a missing one: --ext "" prints filter=[], while a line without --ext
    // prints filter=none.
    text << " listFrom=" << (request.listFrom ? "[" + *request.listFrom + "]" : "none") << " steps=";
    for (const RuleStep& step : recipe.steps) {
        // The values that the step holds are printed, without filling in defaults, so {case} and
        // {case case=[upper]} count as different steps.
        text << "{" << step.kind;
        for (const auto& [name, value] : step.values)
            text << " " << name << "=[" << value << "]";
        text << "}";
    }
    // The three marks after "given=" are printed without a space between them, in the order
    // extension, numbering, order: 001 means that the line named just the order. They tell a
    // setting that was asked for from one that merely has the same value.
    text << " keepExtension=" << recipe.keepExtension << " numbering=" << recipe.numberOnCollision
         << " natural=" << recipe.naturalOrder << " given=" << request.keepExtensionGiven
         << request.numberingGiven << request.orderGiven
         << " recipeFrom=" << (request.recipeFrom ? "[" + *request.recipeFrom + "]" : "none")
         << " saveRecipeTo=" << (request.saveRecipeTo ? "[" + *request.saveRecipeTo + "]" : "none")
         << " filter=" << (request.filterText ? "[" + *request.filterText + "]" : "none")
         << " dryRun=" << request.dryRun << " quiet=" << request.quiet << " verbose=" << request.verbose
         << " undoLog=" << (request.undoLog ? "[" + *request.undoLog + "]" : "none")
         << " undoFrom=" << (request.undoFrom ? "[" + *request.undoFrom + "]" : "none")
         << " help=" << request.help << " version=" << request.version;
    return text.str();
}

// "/f --mode case" with the changes that a case makes.
BatchRequest CaseRequest(const std::function<void(BatchRequest&)>& change = {})
{
    BatchRequest request;
    request.paths = {"/f"};
    request.recipe.steps = {RuleStep{"case", {}}};
    // The change runs last, on a finished request, so it can replace the path or the step as well
    // as set further fields. An empty function must not be called, since that throws
    // std::bad_function_call.
    if (change)
        change(request);
    return request;
}

// The one step of a request.
RuleStep& Step(BatchRequest& request)
{
    // The reference lets a case set one value or assign a whole new step in place. On a request
    // without steps, at() throws, so a badly built case fails instead of reading past the end.
    return request.recipe.steps.at(0);
}

// The message of the usage error that the arguments give, or "" when they make a request.
std::string UsageMessage(const std::vector<std::string>& arguments)
{
    // The request is thrown away here; a test that needs it parses the arguments again. Only
    // UsageError is caught, so an exception of another kind leaves the helper and fails the test.
    try {
        ParseCommandLine(arguments);
        return "";
    } catch (const UsageError& error) {
        return error.what();
    }
}

// One option with one value, and what the pair does to the expected request. The test builds the
// argument lists from the first three fields and the expectation from the first and the last.
struct ValueCase
{
    std::vector<std::string> step; // --mode KIND and the options the kind needs, before the option
    std::string option, value;
    // Applied to a request that already holds the path "/f" and the step with its options, so it
    // states just the difference that the tested option makes.
    std::function<void(BatchRequest&)> effect;
};

} // namespace

// Each option that takes a value, written "--option value" and "--option=value", after "/f" and
// the step it belongs to: the same request. Values hold "=" (only the first "=" of the argument
// parts it), begin with "-", or are empty.
TEST(CommandLine, OptionValueAsNextArgumentOrAfterEquals)
{
    // These steps already hold what their kind requires, such as --search for replace and --add
    // for add. The tested option is then the one thing that can be refused. Rows that test a
    // required option itself start from the bare --mode instead.
    const std::vector<std::string> caseStep = {"--mode", "case"};
    const std::vector<std::string> removeStep = {"--mode", "remove"};
    const std::vector<std::string> replaceStep = {"--mode", "replace", "--search", "s"};
    const std::vector<std::string> addStep = {"--mode", "add", "--add", "x"};
    const std::vector<std::string> shiftStep = {"--mode", "shift"};
    // The inner lambda outlives this call, so it copies the two pointers; references to the
    // parameters would dangle. The literals they point to last as long as the program.
    const auto set = [](const char* name, const char* value) {
        return [=](BatchRequest& r) { Step(r).Set(name, value); };
    };
    // Numbers stay text in a step: --at 12 and --from -5 are expected as the characters typed. The
    // options from --ext on belong to the run, so their effects set fields of the request and
    // leave the step alone.
    const ValueCase cases[] = {
        {caseStep, "--case", "each-word", set("case", "each-word")},
        {removeStep, "--remove", "digits", set("remove", "digits")},
        {removeStep, "--punctuation", ",=;", set("punctuation", ",=;")},
        {{"--mode", "replace"}, "--search", "a=b", set("search", "a=b")},
        {{"--mode", "replace"}, "--search", "=", set("search", "=")},
        {replaceStep, "--replace", "", set("replace", "")},
        {replaceStep, "--replace", "-x", set("replace", "-x")},
        {{"--mode", "add"}, "--add", "--v2", set("add", "--v2")},
        {addStep, "--at", "end", set("at", "end")},
        {addStep, "--at", "12", set("at", "12")},
        {shiftStep, "--shift", "down", set("shift", "down")},
        {shiftStep, "--from", "-5", set("from", "-5")},
        {caseStep, "--ext", "", [](BatchRequest& r) { r.filterText = ""; }},
        {caseStep, "--ext", "mp3", [](BatchRequest& r) { r.filterText = "mp3"; }},
        {caseStep, "--undo-log", "u=1.log", [](BatchRequest& r) { r.undoLog = "u=1.log"; }},
        {caseStep, "--from0", "-", [](BatchRequest& r) { r.listFrom = "-"; }},
        {caseStep, "--from0", "list=0", [](BatchRequest& r) { r.listFrom = "list=0"; }},
        {caseStep, "--order", "natural",
         [](BatchRequest& r) {
             // The order alone would not be enough: the request also notes that the line named it,
             // and Describe prints both.
             r.recipe.naturalOrder = true;
             r.orderGiven = true;
         }},
    };
    for (const ValueCase& c : cases) {
        BatchRequest expectedRequest;
        expectedRequest.paths = {"/f"};
        RuleStep step{c.step[1], {}};
        // The first two entries are --mode and its kind, so the option pairs begin at index 2, and
        // substr(2) cuts the dashes from the name: {"--mode", "add", "--add", "x"} sets "add" to
        // "x". The test on i + 1 keeps the value's index in range.
        for (std::size_t i = 2; i + 1 < c.step.size(); i += 2)
            step.Set(c.step[i].substr(2), c.step[i + 1]);
        expectedRequest.recipe.steps = {step};
        // This must follow the line that stores the step, because most effects reach into it
        // through Step.
        c.effect(expectedRequest);
        const std::string expected = Describe(expectedRequest);
        // For --at with the value end, the three lists become "/f --mode add --add x --at end",
        // "/f --mode add --add x --at=end" and "--mode=add --add x --at=end /f". The last one also
        // shows that the folder may follow the options.
        std::vector<std::vector<std::string>> spellings = {{"/f"}, {"/f"}, {"--mode=" + c.step[1]}};
        spellings[0].insert(spellings[0].end(), c.step.begin(), c.step.end());
        spellings[0].insert(spellings[0].end(), {c.option, c.value});
        spellings[1].insert(spellings[1].end(), c.step.begin(), c.step.end());
        spellings[1].push_back(c.option + "=" + c.value);
        // The kind is already in this list, joined as --mode=KIND, so the first two entries are
        // left out; with them the step would have --mode twice, which is a usage error.
        spellings[2].insert(spellings[2].end(), c.step.begin() + 2, c.step.end());
        spellings[2].insert(spellings[2].end(), {c.option + "=" + c.value, "/f"});
        for (const std::vector<std::string>& arguments : spellings) {
            SCOPED_TRACE(testing::PrintToString(arguments));
            EXPECT_EQ(Describe(ParseCommandLine(arguments)), expected);
        }
    }

    // --undo goes with neither a folder nor a step, so it cannot be a row of the table, whose
    // lists hold both. The expected request is a default one with a single field set: its paths
    // and steps stay empty.
    BatchRequest undo;
    undo.undoFrom = "undo=.log";
    EXPECT_EQ(Describe(ParseCommandLine({"--undo", "undo=.log"})), Describe(undo));
    EXPECT_EQ(Describe(ParseCommandLine({"--undo=undo=.log"})), Describe(undo));
}

// The letters stand for long options, alone or several behind one "-"; the files come as arguments
// and from a NUL-separated list.
TEST(CommandLine, ShortOptionsAndChosenFiles)
{
    struct Case
    {
        std::vector<std::string> arguments;
        BatchRequest request;
    };
    // Help and version start from a bare request, not from CaseRequest, because their rows name no
    // folder and no --mode.
    const auto help = [] {
        BatchRequest r;
        r.help = true;
        return r;
    };
    const auto version = [] {
        BatchRequest r;
        r.version = true;
        return r;
    };
    // Letters behind one dash must give what they give apart: -nv sets dryRun and verbose, and -0n
    // sets the list and dryRun.
    const Case cases[] = {
        {{"/f", "--mode", "case", "-n"}, CaseRequest([](BatchRequest& r) { r.dryRun = true; })},
        {{"/f", "--mode", "case", "-q"}, CaseRequest([](BatchRequest& r) { r.quiet = true; })},
        {{"/f", "--mode", "case", "--verbose"}, CaseRequest([](BatchRequest& r) { r.verbose = true; })},
        {{"-nv", "/f", "--mode", "case"}, CaseRequest([](BatchRequest& r) {
             r.dryRun = true;
             r.verbose = true;
         })},
        {{"--mode", "case", "-0n"}, CaseRequest([](BatchRequest& r) {
             // CaseRequest has put "/f" into the paths, but this line names no file: they are to
             // come from the list. The "-" in listFrom stands for standard input, which -0 means
             // without a value.
             r.paths.clear();
             r.listFrom = "-";
             r.dryRun = true;
         })},
        {{"--mode", "case", "a.txt", "b/c.txt", "--", "-d.txt"}, CaseRequest([](BatchRequest& r) {
             // The paths keep the order of the arguments, and the "--" between them leaves no
             // entry of its own.
             r.paths = {"a.txt", "b/c.txt", "-d.txt"};
         })},
        {{"-h"}, help()},
        {{"-V"}, version()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(Describe(ParseCommandLine(c.arguments)), Describe(c.request));
    }
}

// "--" ends the options: what follows is the folder, whatever it looks like. As the value of an
// option, "--" is that value, and options still follow it.
TEST(CommandLine, DoubleDashEndsTheOptions)
{
    struct Case
    {
        std::vector<std::string> arguments;
        BatchRequest request;
    };
    // The inner lambda may hold the folder by reference, because CaseRequest calls it before
    // returning.
    const auto inFolder = [](const std::string& folder) {
        return CaseRequest([&](BatchRequest& r) { r.paths = {folder}; });
    };
    // Once the options have ended, a further "--" is a plain name, as is "--undo=a", which would
    // otherwise start an undo.
    const Case cases[] = {
        {{"--mode", "case", "--", "-x"}, inFolder("-x")},
        {{"--mode=case", "--", "--mode"}, inFolder("--mode")},
        {{"--mode", "case", "--", "--"}, inFolder("--")},
        {{"--mode", "case", "--", "--undo=a"}, inFolder("--undo=a")},
        {{"--mode", "case", "-"}, inFolder("-")}, // a lone "-" is a name, not an option
        {{"--search", "--", "--mode", "replace", "--", "-x"}, CaseRequest([](BatchRequest& r) {
             // The first "--" is taken as the text to search for, so --mode after it is still an
             // option; the second one ends the options. The whole step is assigned because
             // CaseRequest made it of kind case.
             r.paths = {"-x"};
             Step(r) = RuleStep{"replace", {{"search", "--"}}};
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(Describe(ParseCommandLine(c.arguments)), Describe(c.request));
    }
}

// Compares whole messages, so a changed wording fails as well as a line that is wrongly accepted.
// A suggestion is expected just for a near word: "uper" leads to upper, while "--bogus" and the
// mode "rename" get none. A difference in letter case does not prevent one, as "--MODE" and
// "UPPER" show.
TEST(CommandLine, UsageErrorsSayWhatIsWrongAndSuggestTheNearestKnownWord)
{
    struct Case
    {
        std::vector<std::string> arguments;
        // The bare message, without the program's name in front and the hint about --help behind
        // it, which are added where the error is printed.
        std::string message;
    };
    const Case cases[] = {
        // Unknown options, with the nearest known one when it is a likely slip.
        {{"/f", "--mdoe", "case"}, "unknown option '--mdoe'; did you mean '--mode'?"},
        {{"/f", "--mdoe=case"}, "unknown option '--mdoe'; did you mean '--mode'?"},
        {{"/f", "--MODE=case"}, "unknown option '--MODE'; did you mean '--mode'?"},
        {{"/f", "-mode", "case"}, "unknown option '-mode'; did you mean '--mode'?"},
        {{"/f", "--mode", "case", "--dryrun"}, "unknown option '--dryrun'; did you mean '--dry-run'?"},
        {{"/f", "--mode", "case", "--undolog", "u"},
         "unknown option '--undolog'; did you mean '--undo-log'?"},
        {{"/f", "--mode", "case", "--no-numbers"},
         "unknown option '--no-numbers'; did you mean '--no-numbering'?"},
        {{"/f", "--mode", "remove", "--punct", ","},
         "unknown option '--punct'; did you mean '--punctuation'?"},
        {{"/f", "--mode", "case", "--bogus"}, "unknown option '--bogus'"},
        {{"/f", "--mode", "case", "--=x"}, "unknown option '--'"},
        {{"/f", "--mode", "case", "---mode", "case"}, "unknown option '---mode'; did you mean '--mode'?"},
        {{"--mode", "case", "-x"},
         "unknown option '-x'; to name a folder that begins with '-', put '--' before it"},
        // Fixed values, with the nearest known value.
        {{"/f", "--mode", "case", "--case", "uper"},
         "--case takes one of: each-word, first-word, lower, upper (not 'uper'); did you mean 'upper'?"},
        {{"/f", "--mode", "case", "--case=UPPER"},
         "--case takes one of: each-word, first-word, lower, upper (not 'UPPER'); did you mean 'upper'?"},
        {{"/f", "--mode=rename"}, "--mode takes one of: " + KnownModes() + " (not 'rename')"},
        {{"/f", "--mode="}, "--mode takes one of: " + KnownModes() + " (not '')"},
        {{"/f", "--mode", "remove", "--remove=digit"},
         "--remove takes one of: digits, edges, punctuation, spaces (not 'digit'); did you mean 'digits'?"},
        {{"/f", "--mode", "shift", "--shift", "dwon"},
         "--shift takes one of: down, up (not 'dwon'); did you mean 'down'?"},
        {{"/f", "--mode", "add", "--add", "x", "--at=strat"},
         "--at takes start, end or a whole number from 1 to 2147483647 (not 'strat'); did you mean 'start'?"},
        {{"/f", "--mode", "add", "--add", "x", "--at", "0"},
         "--at takes start, end or a whole number from 1 to 2147483647 (not '0')"},
        {{"/f", "--mode", "shift", "--from=x"},
         "--from takes a whole number from -2147483648 to 2147483647 (not 'x')"},
        // Values missing, or given to an option that takes none.
        {{"/f", "--mode"}, "--mode needs a value"},
        {{"/f", "--mode", "case", "--undo-log="}, "--undo-log needs a file name"},
        {{"--undo="}, "--undo needs a file name"},
        {{"/f", "--mode", "case", "--dry-run=yes"}, "--dry-run takes no value (not '--dry-run=yes')"},
        {{"--help=all"}, "--help takes no value (not '--help=all')"},
        // The folder or the files.
        {{"", "--mode", "case"},
         "an empty argument names no folder or file; give '.' for the current folder"},
        {{"/f", "", "--mode", "case"},
         "an empty argument names no folder or file; give '.' for the current folder"},
        {{"--mode", "case", "--", ""},
         "an empty argument names no folder or file; give '.' for the current folder"},
        {{"--mode", "case"}, "no folder or file given"},
        {{"--mode", "case", "--from0="}, "--from0 needs a file name"},
        // Short options: only the known letters, which take no value.
        {{"/f", "--mode", "case", "-nx"},
         "unknown option '-nx'; to name a folder that begins with '-', put '--' before it"},
        {{"/f", "--mode", "case", "-qv"}, "--quiet and --verbose do not go together"},
        {{"/f", "--mode", "case", "--json", "--null"}, "--null and --json do not go together"},
        // --undo, in either spelling, stands alone.
        {{"--undo=u.log", "--"}, "--undo takes its log alone, without a folder or other options (not '--')"},
        {{"--undo=u.log", "/f"}, "--undo takes its log alone, without a folder or other options (not '/f')"},
        // Control characters of an argument are shown escaped, never sent to the terminal.
        {{"/f", "--mode", "case", "--\x1B]0;title\x07"}, "unknown option '--\\x1B]0;title\\x07'"},
        {{"/f", "--mode", "case", "--case", "upp\ner"},
         "--case takes one of: each-word, first-word, lower, upper (not 'upp\\x0Aer'); did you mean "
         "'upper'?"},
        {{"/f", "--mode", "add", "--add", "x", "--at", "1\r"},
         "--at takes start, end or a whole number from 1 to 2147483647 (not '1\\x0D')"},
        {{"/f", "--mode", "shift", "--from",
          "\xC2\x9B"
          "2J"},
         "--from takes a whole number from -2147483648 to 2147483647 (not '\\u009B2J')"},
        {{"--undo", "u.log", "\xE2\x80\xAE\xFF"},
         "--undo takes its log alone, without a folder or other options (not '\\u202E\\xFF')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // UsageMessage gives "" for arguments that parse, which matches no row, so a line accepted
        // by mistake fails here.
        EXPECT_EQ(UsageMessage(c.arguments), c.message);
    }
}

// Steps follow one another with --then, each with one --mode anywhere in it; --recipe takes its
// steps from a file and --save-recipe writes those given.
TEST(CommandLine, StepsRecipesAndTheirMistakes)
{
    // A row fills in either the steps or the message. The exception is a line with --recipe that
    // is accepted: both stay empty, since its steps are to come from the recipe file.
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::string steps;   // the steps of the request ("" when it is refused)
        std::string message; // the usage error ("" when there is none)
    };
    // A fault in a lone step is told without a number, as in "--add does not go with --mode case".
    // With several steps the message starts with the step's number, counted from 1, and its kind
    // when one is named: "step 2 (case): ..." but "step 2: no --mode given". A --then at either
    // end or twice in a row leaves an empty step, and the number says which.
    const Case cases[] = {
        {"two steps",
         {"/f", "--mode", "case", "--case", "upper", "--then", "--search", " ", "--mode", "replace"},
         "{case case=[upper]}{replace search=[ ]}",
         ""},
        {"three steps, the same kind twice",
         {"/f", "--mode", "add", "--add", "a", "--then", "--mode", "add", "--add", "b", "--at", "end",
          "--then", "--mode", "case"},
         "{add add=[a]}{add add=[b] at=[end]}{case}",
         ""},
        {"an option given twice in a step keeps the last",
         {"/f", "--mode", "case", "--case", "upper", "--case", "lower"},
         "{case case=[lower]}",
         ""},
        {"--then at the start",
         {"/f", "--then", "--mode", "case"},
         "",
         "step 1: no --mode and no option: --then stands between two steps"},
        {"--then at the end",
         {"/f", "--mode", "case", "--then"},
         "",
         "step 2: no --mode and no option: --then stands between two steps"},
        {"--then twice",
         {"/f", "--mode", "case", "--then", "--then", "--mode", "shift"},
         "",
         "step 2: no --mode and no option: --then stands between two steps"},
        {"an option of no step",
         {"/f", "--mode", "case", "--case", "upper", "--add", "foo"},
         "",
         "--add does not go with --mode case"},
        {"an option of another step",
         {"/f", "--mode", "add", "--add", "x", "--then", "--mode", "case", "--at", "end"},
         "",
         "step 2 (case): --at does not go with --mode case"},
        {"--mode twice in a step",
         {"/f", "--mode", "case", "--mode", "shift"},
         "",
         "--mode is given twice in one step; put --then between two steps"},
        {"a step without --mode among several",
         {"/f", "--mode", "case", "--then", "--add", "x"},
         "",
         "step 2: no --mode given"},
        {"a bad value in the second step names it",
         {"/f", "--mode", "case", "--then", "--mode", "shift", "--shift", "dwon"},
         "",
         "step 2 (shift): --shift takes one of: down, up (not 'dwon'); did you mean 'down'?"},
        {"a required option missing in the second step",
         {"/f", "--mode", "case", "--then", "--mode", "replace"},
         "",
         "step 2 (replace): --mode replace needs --search TEXT"},
        {"--recipe with a step option",
         {"/f", "--recipe", "r", "--case", "upper"},
         "",
         "--recipe runs the steps of its file: it does not go with --mode, --then or the options of a step "
         "(not '--case')"},
        {"--recipe with --mode",
         {"--mode=case", "/f", "--recipe=r"},
         "",
         "--recipe runs the steps of its file: it does not go with --mode, --then or the options of a step "
         "(not '--mode')"},
        {"--recipe alone", {"/f", "--recipe", "r", "--no-numbering"}, "", ""},
        {"--save-recipe needs no folder", {"--mode", "case", "--save-recipe", "r"}, "{case}", ""},
        {"--save-recipe renames nothing",
         {"/f", "--mode", "case", "--save-recipe", "r"},
         "",
         "--save-recipe saves the steps and renames nothing: it takes no folder or file (not '/f')"},
        {"--save-recipe checks the steps",
         {"--mode", "add", "--save-recipe", "r"},
         "",
         "--mode add needs --add TEXT"},
        {"--order takes a known order",
         {"/f", "--mode", "case", "--order", "natral"},
         "",
         "--order takes one of: name, natural (not 'natral'); did you mean 'natural'?"},
        {"--then takes no value",
         {"/f", "--mode", "case", "--then=x"},
         "",
         "--then takes no value (not '--then=x')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = UsageMessage(c.arguments);
        EXPECT_EQ(message, c.message);
        // A refused line has no request to look at, and parsing it again below would throw out of
        // the test and leave the later rows unchecked.
        if (!message.empty())
            continue;
        const BatchRequest request = ParseCommandLine(c.arguments);
        std::string steps;
        // Writes the steps in the notation of Describe, one behind another in the order of the
        // line, and leaves out the other fields of the request, so that a row need not spell them
        // out.
        for (const RuleStep& step : request.recipe.steps) {
            steps += "{" + step.kind;
            for (const auto& [name, value] : step.values)
                steps += " " + name + "=[" + value + "]";
            steps += "}";
        }
        EXPECT_EQ(steps, c.steps);
    }
}

// The settings of the whole run given on the command line win over the recipe file's; those not
// given are the file's.
TEST(CommandLine, LineSettingsOverrideTheRecipeFile)
{
    // Numbering and order are set to the opposite of what the second line below asks for, so an
    // override shows. The extension setting is not named on either line and must come through as
    // false.
    RenameRecipe file;
    file.steps = {RuleStep{"case", {}}};
    file.keepExtension = false;
    file.numberOnCollision = true;
    file.naturalOrder = true;
    // This line gives no setting of its own, so the result must equal the file's recipe as a
    // whole, steps included. The recipe is passed in as an object, so its content does not depend
    // on the name "r".
    const RenameRecipe plain = RecipeWithLineSettings(ParseCommandLine({"/f", "--recipe", "r"}), file);
    EXPECT_EQ(plain, file);
    // Both options switch something off. If the line could only add to the file's settings, its
    // true values would stay, so this checks that a given setting wins even when it is false.
    const RenameRecipe overridden = RecipeWithLineSettings(
        ParseCommandLine({"/f", "--recipe", "r", "--no-numbering", "--order", "name"}), file);
    // The line has no steps, and that lack must not empty the file's.
    EXPECT_EQ(overridden.steps, file.steps);
    EXPECT_FALSE(overridden.keepExtension);
    EXPECT_FALSE(overridden.numberOnCollision);
    EXPECT_FALSE(overridden.naturalOrder);
}

// --help lists every rule kind of the table and every option of each.
TEST(CommandLine, HelpListsEveryKindAndOption)
{
    // Works from the table of rule kinds, so a kind or an option added there without a place in
    // the help text fails here without a change to the test.
    const std::string help = UsageText();
    for (const RuleKindInfo* kind : RuleKinds()) {
        // The name must open a line, after two spaces, and be followed by a space. A plain search
        // for "add" would also be satisfied by "--add" and prove nothing about the kind's own
        // entry.
        EXPECT_NE(help.find("\n  " + std::string(kind->name) + " "), std::string::npos) << kind->name;
        for (const ParamSpec& spec : kind->params)
            EXPECT_NE(help.find("--" + std::string(spec.name)), std::string::npos) << spec.name;
    }
    // These options join steps, handle recipes or set the order of the run. They are not
    // parameters of one kind, so the loop above does not cover them and they are named by hand.
    for (const char* option : {"--then", "--recipe", "--save-recipe", "--order"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}
