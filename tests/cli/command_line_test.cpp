#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace quillory;

namespace {

// Every field of a request, so that a wrong or a stray value shows in the failure.
std::string Describe(const BatchRequest& request)
{
    const RenameOptions& o = request.options;
    std::ostringstream text;
    text << "paths=";
    for (const std::string& path : request.paths)
        text << "[" << path << "]";
    text << " listFrom=" << (request.listFrom ? "[" + *request.listFrom + "]" : "none")
         << " mode=" << static_cast<int>(o.Mode) << " case=" << o.CaseStyle << " remove=" << o.RemovalKind
         << " search=[" << o.SearchText << "] replace=[" << o.ReplacementText << "] matchCase=" << o.MatchCase
         << " at=" << o.AddPlace << " add=[" << o.AddText << "] position=[" << o.AddPositionText
         << "] shift=" << o.ShiftDirection << " from=[" << o.ShiftFromText
         << "] keepExtension=" << o.KeepExtension << " numbering=" << o.NumberOnCollision << " punctuation=["
         << o.Punctuation << "] punctuationGiven=" << request.punctuationGiven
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
    request.options.Mode = RenameMode::LetterCase;
    if (change)
        change(request);
    return request;
}

// The message of the usage error that the arguments give, or "" when they make a request.
std::string UsageMessage(const std::vector<std::string>& arguments)
{
    try {
        ParseCommandLine(arguments);
        return "";
    } catch (const UsageError& error) {
        return error.what();
    }
}

struct ValueCase
{
    std::string option, value;
    std::function<void(BatchRequest&)> effect;
};

} // namespace

// Each option that takes a value, written "--option value" and "--option=value", after "/f --mode
// case": the same request. Values hold "=" (only the first "=" of the argument parts it), begin with
// "-", or are empty.
TEST(CommandLine, OptionValueAsNextArgumentOrAfterEquals)
{
    const ValueCase cases[] = {
        {"--mode", "shift", [](BatchRequest& r) { r.options.Mode = RenameMode::NumberShift; }},
        {"--case", "each-word", [](BatchRequest& r) { r.options.CaseStyle = EachWordCapital; }},
        {"--remove", "digits", [](BatchRequest& r) { r.options.RemovalKind = LeadingDigits; }},
        {"--punctuation", ",=;",
         [](BatchRequest& r) {
             r.options.Punctuation = ",=;";
             r.punctuationGiven = true;
         }},
        {"--search", "a=b", [](BatchRequest& r) { r.options.SearchText = "a=b"; }},
        {"--search", "=", [](BatchRequest& r) { r.options.SearchText = "="; }},
        {"--replace", "", [](BatchRequest& r) { r.options.ReplacementText = ""; }},
        {"--replace", "-x", [](BatchRequest& r) { r.options.ReplacementText = "-x"; }},
        {"--add", "--v2", [](BatchRequest& r) { r.options.AddText = "--v2"; }},
        {"--at", "end", [](BatchRequest& r) { r.options.AddPlace = AtEnd; }},
        {"--at", "12",
         [](BatchRequest& r) {
             r.options.AddPlace = AfterCharacter;
             r.options.AddPositionText = "12";
         }},
        {"--shift", "down", [](BatchRequest& r) { r.options.ShiftDirection = Decrease; }},
        {"--from", "-5", [](BatchRequest& r) { r.options.ShiftFromText = "-5"; }},
        {"--ext", "", [](BatchRequest& r) { r.filterText = ""; }},
        {"--ext", "mp3", [](BatchRequest& r) { r.filterText = "mp3"; }},
        {"--undo-log", "u=1.log", [](BatchRequest& r) { r.undoLog = "u=1.log"; }},
        {"--from0", "-", [](BatchRequest& r) { r.listFrom = "-"; }},
        {"--from0", "list=0", [](BatchRequest& r) { r.listFrom = "list=0"; }},
    };
    for (const ValueCase& c : cases) {
        const std::string expected = Describe(CaseRequest(c.effect));
        const std::vector<std::vector<std::string>> spellings = {
            {"/f", "--mode", "case", c.option, c.value},
            {"/f", "--mode", "case", c.option + "=" + c.value},
            {"--mode=case", c.option + "=" + c.value, "/f"},
        };
        for (const std::vector<std::string>& arguments : spellings) {
            SCOPED_TRACE(testing::PrintToString(arguments));
            EXPECT_EQ(Describe(ParseCommandLine(arguments)), expected);
        }
    }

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
    const Case cases[] = {
        {{"/f", "--mode", "case", "-n"}, CaseRequest([](BatchRequest& r) { r.dryRun = true; })},
        {{"/f", "--mode", "case", "-q"}, CaseRequest([](BatchRequest& r) { r.quiet = true; })},
        {{"/f", "--mode", "case", "--verbose"}, CaseRequest([](BatchRequest& r) { r.verbose = true; })},
        {{"-nv", "/f", "--mode", "case"}, CaseRequest([](BatchRequest& r) {
             r.dryRun = true;
             r.verbose = true;
         })},
        {{"--mode", "case", "-0n"}, CaseRequest([](BatchRequest& r) {
             r.paths.clear();
             r.listFrom = "-";
             r.dryRun = true;
         })},
        {{"--mode", "case", "a.txt", "b/c.txt", "--", "-d.txt"}, CaseRequest([](BatchRequest& r) {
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
    const auto inFolder = [](const std::string& folder) {
        return CaseRequest([&](BatchRequest& r) { r.paths = {folder}; });
    };
    const Case cases[] = {
        {{"--mode", "case", "--", "-x"}, inFolder("-x")},
        {{"--mode=case", "--", "--mode"}, inFolder("--mode")},
        {{"--mode", "case", "--", "--"}, inFolder("--")},
        {{"--mode", "case", "--", "--undo=a"}, inFolder("--undo=a")},
        {{"--mode", "case", "-"}, inFolder("-")}, // a lone "-" is a name, not an option
        {{"--search", "--", "--mode", "replace", "--", "-x"}, CaseRequest([](BatchRequest& r) {
             r.paths = {"-x"};
             r.options.Mode = RenameMode::Replacement;
             r.options.SearchText = "--";
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(Describe(ParseCommandLine(c.arguments)), Describe(c.request));
    }
}

TEST(CommandLine, UsageErrorsSayWhatIsWrongAndSuggestTheNearestKnownWord)
{
    struct Case
    {
        std::vector<std::string> arguments;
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
        {{"/f", "--mode=rename"}, "--mode takes one of: add, case, remove, replace, shift (not 'rename')"},
        {{"/f", "--mode="}, "--mode takes one of: add, case, remove, replace, shift (not '')"},
        {{"/f", "--mode", "case", "--remove=digit"},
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
        EXPECT_EQ(UsageMessage(c.arguments), c.message);
    }
}
