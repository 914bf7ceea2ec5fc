/*
 * Checks that rule steps build the names they describe, whether they come from the window's
 * options, from code or from a recipe file. The first test sends the same settings down two roads,
 * one straight into a NameBuilder and one through RecipeOfWindow and the text of a file, and
 * compares the results. The tests after it cover the order of steps, the refusal of bad steps
 * before a name is built, and the file format. The two bodies at the end belong to shared suites
 * whose rows come from other test files, such as regex_test.cpp.
 */
#include "rules/build_new_name.h"
#include "rules/conversion_error.h"
#include "rules/options_rule.h"
#include "rules/recipe.h"
#include "rules/recipe_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// Chosen to differ in shape: runs of spaces, digits at the start and inside, several dots, no
// extension, a leading dot, and bytes that are not valid UTF-8. Each one is built with each entry
// of WindowOptions.
const std::vector<std::string> SampleNames = {
    "  two  spaces  .txt", "Фото 001 и ещё.JPG", "release1.2.txt", "007 agent.mkv", "a,b;c!.d",
    "\xff\xfe.bin",        "straße ab.ogg",      "no extension",   ".hidden",       "",
    "x9.tar.gz",
};

// The window's options for each mode, with values that each reach a different branch of its rule.
std::vector<RenameOptions> WindowOptions()
{
    std::vector<RenameOptions> all;
    // Walks the named styles as consecutive ints. A style added outside the two bounds would not
    // be covered until the loop is widened; the same goes for the removal kinds below.
    for (int style = FirstWordCapital; style <= AllLower; ++style)
        all.push_back(Options(RenameMode::LetterCase, [&](auto& o) { o.CaseStyle = style; }));
    for (int kind = RepeatedSpaces; kind <= ChosenPunctuation; ++kind)
        all.push_back(Options(RenameMode::Removal, [&](auto& o) {
            o.RemovalKind = kind;
            // Set for each removal kind, though only the punctuation kind has a use for it. The
            // sample "a,b;c!.d" contains all three characters.
            o.Punctuation = ",;!";
        }));
    // The lower-case search text meets "Фото 001 и ещё.JPG" only because MatchCase is off, so
    // losing that flag on the way through the file would change the name built.
    all.push_back(Options(RenameMode::Replacement, [](auto& o) {
        o.SearchText = "фото";
        o.ReplacementText = "img";
        o.MatchCase = false;
    }));
    // A backslash is the escape character of the recipe file, so this value comes back right only
    // if writing and reading agree on how to escape it.
    all.push_back(Options(RenameMode::Replacement, [](auto& o) {
        o.SearchText = "a";
        o.ReplacementText = "\\";
    }));
    all.push_back(Options(RenameMode::Addition, [](auto& o) { o.AddText = "new "; }));
    // With KeepExtension off the addition lands after the extension. That flag belongs to the
    // recipe and not to the step, so this entry also checks that it is carried over.
    all.push_back(Options(RenameMode::Addition, [](auto& o) {
        o.AddText = "_x";
        o.AddPlace = AtEnd;
        o.KeepExtension = false;
    }));
    all.push_back(Options(RenameMode::Addition, [](auto& o) {
        o.AddText = "-";
        o.AddPlace = AfterCharacter;
        o.AddPositionText = " 3 ";
    }));
    all.push_back(Options(RenameMode::NumberShift, [](auto& o) { o.ShiftFromText = ""; }));
    all.push_back(Options(RenameMode::NumberShift, [](auto& o) {
        o.ShiftDirection = Decrease;
        o.ShiftFromText = "5";
        o.NumberOnCollision = false;
    }));
    return all;
}

// Turns the window's options into a recipe of one step. The result of StepOfOptions is
// dereferenced unchecked, so the mode must be one that has a step. The two flags are copied
// separately because a recipe holds them once for all its steps.
RenameRecipe RecipeOfWindow(const RenameOptions& options)
{
    RenameRecipe recipe;
    recipe.steps.push_back(*StepOfOptions(options));
    recipe.keepExtension = options.KeepExtension;
    recipe.numberOnCollision = options.NumberOnCollision;
    return recipe;
}

} // namespace

// A mode of the window saved as a recipe step, written to a file and read back, builds every name
// as the window's own options do: one table row a mode, no difference between the two roads.
TEST(Recipe, WindowModeAsAStepBuildsTheSameNames)
{
    for (const RenameOptions& options : WindowOptions()) {
        // Goes through the file text and not straight to the builder, so a value lost in writing
        // or reading shows up as a different name.
        const RenameRecipe recipe = ReadRecipeFile(RecipeFileText(RecipeOfWindow(options)));
        SCOPED_TRACE(RecipeFileText(recipe));
        // The window's options are normalised before use on this road; the recipe's road starts
        // from the options as they were typed.
        const NameBuilder fromWindow(NormalisedOptions(options));
        const NameBuilder fromRecipe(recipe);
        EXPECT_EQ(fromRecipe.NumberOnCollision(), options.NumberOnCollision);
        for (const std::string& name : SampleNames) {
            SCOPED_TRACE(name);
            const NewNameResult a = fromWindow.Build(name, NameContext{});
            const NewNameResult b = fromRecipe.Build(name, NameContext{});
            EXPECT_EQ(a.NewName, b.NewName);
            // Compared besides the name, because a refused name and an accepted one can have the
            // same text.
            EXPECT_EQ(a.Accepted, b.Accepted);
        }
    }
}

TEST(Recipe, StepsApplyInOrderToTheStem)
{
    RenameRecipe recipe;
    recipe.steps.push_back({"replace", {{"search", "ab"}, {"replace", "x y"}}});
    recipe.steps.push_back({"case", {{"case", "upper"}}});
    recipe.steps.push_back({"add", {{"add", "-"}, {"at", "end"}}});
    const NameBuilder builder(recipe);
    // The stem "abcab" becomes "x ycx y", then "X YCX Y", then gains the hyphen, and the extension
    // is put back untouched. Upper case before the replacement would leave no "ab" to find.
    EXPECT_EQ(builder.Build("abcab.txt", NameContext{}).NewName, "X YCX Y-.txt");
    recipe.keepExtension = false;
    // A new builder is made from the changed recipe. Now the steps see the whole name, so the
    // extension is raised too and the hyphen comes after it.
    EXPECT_EQ(NameBuilder(recipe).Build("ab.txt", NameContext{}).NewName, "X Y.TXT-");
}

// The window's main mode comes first; the steps after it are checked like any recipe's.
TEST(Recipe, WindowModeThenMoreSteps)
{
    const RenameOptions options = Options(RenameMode::Addition, [](auto& o) { o.AddText = "b"; });
    const RuleStep upper{"case", {{"case", "upper"}}};
    // The span only points at upper, a single step, so upper has to outlive the call. The window's
    // addition makes "ba" of the stem, and the extra step makes "BA" of that.
    EXPECT_EQ(NameBuilder(options, std::span(&upper, 1)).Build("a.txt", NameContext{}).NewName, "BA.txt");
    // The window's own text that is not a number still stops the walk name by name, as it did.
    const RenameOptions badPosition = Options(RenameMode::Addition, [](auto& o) {
        o.AddText = "b";
        o.AddPlace = AfterCharacter;
        o.AddPositionText = "x";
    });
    EXPECT_THROW(NameBuilder(badPosition).Build("a.txt", NameContext{}), ConversionError);
    const RuleStep bad{"case", {{"case", "title"}}};
    // No Build call here: the constructor itself must refuse the bad extra step.
    EXPECT_THROW(NameBuilder(options, std::span(&bad, 1)), RecipeError);
}

struct BadStepCase
{
    const char* name;
    RuleStep step;
    std::string message; ///< the message, or its start where it lists every kind of rule
};

// The message of an unknown kind lists the kinds of the table, which grows.
bool SaysIt(const std::string& told, const std::string& expected)
{
    // Where the expected text lists the kinds, it only has to match the start of the message;
    // otherwise the two must be equal. This also works with the "step 2" prefix, since the phrase
    // is searched for anywhere in the expected text.
    return expected.find("--mode takes one of: ") != std::string::npos ? told.starts_with(expected)
                                                                       : told == expected;
}

class BadStep : public testing::TestWithParam<BadStepCase>
{
};

// Each bad step is tried twice: alone through CheckStep, then as the second step of a recipe,
// where the same message must follow the step's number and kind.
TEST_P(BadStep, IsRefusedBeforeAnyNameWithItsReason)
{
    const BadStepCase& c = GetParam();
    try {
        CheckStep(c.step);
        // FAIL leaves the test at once, so a step that CheckStep accepts is not tried in a recipe.
        FAIL() << "accepted";
    } catch (const RecipeError& error) {
        EXPECT_PRED2(SaysIt, error.what(), c.message);
    }
    RenameRecipe recipe;
    recipe.steps = {{"case", {}}, c.step};
    try {
        // The braces matter: with parentheses this statement would declare a variable called
        // recipe instead of building from the one above.
        NameBuilder{recipe};
        FAIL() << "compiled";
    } catch (const RecipeError& error) {
        EXPECT_PRED2(SaysIt, error.what(), "step 2 (" + c.step.kind + "): " + c.message);
    }
}

// Limits are tested just past the edge: 2147483648 is one more than --from allows, and 0 is one
// less than the first position for --at. "$FG" fails because G is not a hex digit. A line feed
// inside a value is shown in the message as \x0A, which keeps the message on one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStep,
    testing::Values(
        BadStepCase{"UnknownKind", {"title", {}}, "--mode takes one of: case, remove, replace, add, shift"},
        BadStepCase{"OptionOfAnotherMode", {"case", {{"add", "foo"}}}, "--add does not go with --mode case"},
        BadStepCase{"BadChoice",
                    {"case", {{"case", "title"}}},
                    "--case takes one of: first-word, each-word, upper, lower (not 'title')"},
        BadStepCase{"NumberOutOfRange",
                    {"shift", {{"from", "2147483648"}}},
                    "--from takes a whole number from -2147483648 to 2147483647 (not '2147483648')"},
        BadStepCase{
            "NumberWithPlus",
            {"counter", {{"start", "+1"}}},
            "--start takes a whole number from -9223372036854775807 to 9223372036854775807 (not '+1')"},
        // The number shift's threshold is read as the window reads a typed number, "$1F" and "+1"
        // too, as it always was on the command line; what that reading refuses is refused.
        BadStepCase{"TypedNumberThatIsNone",
                    {"shift", {{"from", "$FG"}}},
                    "--from takes a whole number from -2147483648 to 2147483647 (not '$FG')"},
        BadStepCase{"PlaceNeitherChoiceNorNumber",
                    {"add", {{"add", "x"}, {"at", "0"}}},
                    "--at takes start, end or a whole number from 1 to 2147483647 (not '0')"},
        BadStepCase{"RequiredMissing", {"replace", {{"replace", "x"}}}, "--mode replace needs --search TEXT"},
        BadStepCase{"RequiredEmpty", {"add", {{"add", ""}}}, "--add needs a text that is not empty"},
        BadStepCase{"FlagWithValue",
                    {"replace", {{"search", "a"}, {"ignore-case", "no"}}},
                    "--ignore-case takes no value (not 'no')"},
        BadStepCase{"ControlCharacterShownEscaped",
                    {"case", {{"case", "up\nper"}}},
                    "--case takes one of: first-word, each-word, upper, lower (not 'up\\x0Aper')"}),
    CaseName());

TEST(RecipeFile, KeepsEveryByteOfItsValues)
{
    RenameRecipe recipe;
    recipe.keepExtension = false;
    recipe.numberOnCollision = false;
    recipe.naturalOrder = true;
    // The values hold what could upset a format of lines and NAME=VALUE pairs: spaces at the
    // edges, a line feed, a backslash, an equals sign, a hash sign and bytes that are not valid
    // UTF-8.
    recipe.steps.push_back({"replace",
                            {{"search", " lead and trail "},
                             {"replace", "a\\b\nc\r\t\x7f\xff\xc3(=x#y"},
                             {"ignore-case", "1"}}});
    recipe.steps.push_back({"remove", {{"remove", "punctuation"}, {"punctuation", ""}}});
    const std::string text = RecipeFileText(recipe);
    // The two steps and their five options take seven lines, which leaves four for the header and
    // the recipe's own settings. A line feed written unescaped would make it twelve.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11) << text;
    EXPECT_EQ(ReadRecipeFile(text), recipe);
    // Comment lines, blank lines and CRLF line ends are accepted even before the header.
    EXPECT_EQ(ReadRecipeFile("# saved by hand\r\n\r\n" + text), recipe);
}

TEST(RecipeFile, RefusesWhatIsNotARecipe)
{
    const std::string head = "quillory-recipe 1\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", "the file is empty: a recipe file begins with \"quillory-recipe 1\""},
        {"quillory-recipe 2\nstep=case\n",
         "line 1 of the recipe: a recipe file begins with \"quillory-recipe 1\""},
        {head, "the recipe has no step"},
        {head + "order=random\nstep=case\n", "line 2 of the recipe: order takes name or natural"},
        {head + "keep-extension=1\nstep=case\n", "line 2 of the recipe: keep-extension takes yes or no"},
        {head + "case=upper\n", "line 2 of the recipe: unknown setting case before the first step"},
        {head + "step=case\ncase\n", "line 3 of the recipe: each line is NAME=VALUE"},
        {head + "step=case\ncase=up\\per\n",
         "line 3 of the recipe: a backslash must be followed by another one or by xHH"},
        {head + "step=case\ncase=upper\ncase=lower\n", "line 4 of the recipe: the step gives case twice"},
        {head + "step=case\nstep=case\nstep=case\ncase=title\n",
         "step 3 of the recipe: --case takes one of: first-word, each-word, upper, lower (not 'title')"},
        {std::string(MaxRecipeFileSize + 1, '#'), "the recipe is larger than 1048576 bytes"},
    };
    for (const auto& [text, message] : cases) {
        // Cut to 80 characters because one row is more than a million characters long.
        SCOPED_TRACE(text.substr(0, 80));
        try {
            ReadRecipeFile(text);
            ADD_FAILURE() << "read";
        } catch (const RecipeError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

// The one body for the StepErrorCase tables; a test file such as regex_test.cpp only instantiates
// the suite. A second TEST_P with the same names would define the same class again.
TEST_P(StepErrorTest, RefusedBeforeAnyName)
{
    const StepErrorCase& c = GetParam();
    const std::vector<RuleStep> steps{c.step};
    try {
        CompileSteps(steps);
        FAIL() << "compiled";
    } catch (const RecipeError& error) {
        // Looks for the expected text anywhere in the message, so a row may give just the part
        // that matters to it.
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

TEST_P(StepTest, Builds)
{
    const StepCase& c = GetParam();
    RenameRecipe recipe;
    recipe.steps = {c.step};
    NameContext context;
    context.position = c.position;
    context.runPosition = c.runPosition;
    // The context holds a pointer into the row, not a copy. GoogleTest keeps the row alive for the
    // whole test, so it stays valid.
    context.facts = &c.facts;
    BuiltOutcome outcome;
    EXPECT_EQ(S(NameBuilder(recipe).BuildText(T(c.oldName), context, outcome)), c.expected);
    // The refusal comes back through outcome, apart from the text, so a row can expect both a name
    // and a reason.
    EXPECT_EQ(outcome.refusal, c.refusal);
}
