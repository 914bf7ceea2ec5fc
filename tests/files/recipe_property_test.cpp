// Random recipes of every rule kind, over random names, through the dry run and the real run: the
// plan foresees the run entry by entry, and the folder ends as planned.
#include "files/batch_rename.h"
#include "rules/recipe.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace quillory;

namespace {

using Random = std::mt19937;

// Returns a reference into the pool, so the pool must outlive it; the pools here are static or
// local to the caller. An empty pool is not allowed: size() - 1 would wrap to the largest size_t
// and the index would run past the end.
template <class T> const T& PickFrom(Random& random, const std::vector<T>& pool)
{
    return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
}

bool Chance(Random& random, double p)
{
    return std::bernoulli_distribution(p)(random);
}

// Texts for the String parameters: the ones a parameter of that name takes, else any of the common.
std::string RandomText(Random& random, std::string_view kind, std::string_view param)
{
    // Some of these match the empty string ("^", "$", "x*"), and "(a+)+$" can backtrack heavily on
    // the long runs of 'a' that NameFamilies makes. A pattern that CompileSteps refuses with a
    // RecipeError costs only another draw in RandomStep.
    static const std::vector<std::string> patterns = {
        "a",    "\\d+",     "(\\w)(\\w*)", "^",  "$",          "[aeiou]",      "(.)\\1",
        "\\s+", "\xc3\xa9", ".",           "x*", "(\\d)(\\d)", "^(.*?)(\\d+)", "[\\x{300}-\\x{36f}]",
        "\xff", "(?i)IMG",  "(a+)+$"};
    // Drawn independently of the pattern, so "$2" may meet a pattern without a second group. "/"
    // can never be part of a Linux file name, and "\xe9" alone is not valid UTF-8.
    static const std::vector<std::string> replacements = {"",   "$0$0", "$#",   "-",    "\\$", "$1",
                                                          "$2", "_$#_", "\xe9", "A$0Z", "/",   "e\xcc\x81"};
    static const std::vector<std::string> formats = {"%Y-%m-%d", "%Y%m%d_%H%M%S", "%B %Y", "%j", "%A"};
    static const std::vector<std::string> common = {
        "", " ", "-", "_", "a", "IMG", "\xc3\xa9", "\xff", "e\xcc\x81", "1", "Лето", " (copy)", ".", "x:y"};
    if (kind == "regex" && param == "search")
        return PickFrom(random, patterns);
    if (kind == "regex" && param == "replace")
        return PickFrom(random, replacements);
    if (param == "format")
        return PickFrom(random, formats);
    return PickFrom(random, common);
}

std::string RandomInteger(Random& random, const ParamSpec& spec)
{
    // Keeps the draw near zero but inside the parameter's own range: limits 0 to 1000 give 0 to
    // 12, -100 to 1000 give -5 to 12, and 50 to 1000 give 50 to 62. The spec's maximum must not
    // lie below low, because the distribution needs low <= high.
    const std::int64_t low = std::max<std::int64_t>(spec.minimum, -5);
    const std::int64_t high = std::min<std::int64_t>(spec.maximum, std::max<std::int64_t>(low, 0) + 12);
    return std::to_string(std::uniform_int_distribution<std::int64_t>(low, high)(random));
}

std::string RandomValue(Random& random, std::string_view kind, const ParamSpec& spec)
{
    const auto choice = [&] {
        return std::string(
            spec.choices[std::uniform_int_distribution<std::size_t>(0, spec.choices.size() - 1)(random)]
                .name);
    };
    switch (spec.type) {
    case ParamType::Flag:
        // A flag has a single value here; its other state comes from RandomStep leaving an
        // optional parameter out.
        return "1";
    case ParamType::String:
        return RandomText(random, kind, spec.name);
    case ParamType::Integer:
        return RandomInteger(random, spec);
    case ParamType::Choice:
        return choice();
    case ParamType::ChoiceOrInteger:
        return Chance(random, 0.5) ? choice() : RandomInteger(random, spec);
    }
    return {};
}

// A step of any kind of the table with random values, each parameter given or left at its default;
// drawn again until it compiles.
RuleStep RandomStep(Random& random)
{
    const std::span<const RuleKindInfo* const> kinds = RuleKinds();
    // A failed draw is dropped whole, kind included, so a kind that is hard to satisfy cannot hold
    // up the loop. Only RecipeError leads to another draw; any other exception leaves the function
    // and fails the test.
    for (;;) {
        const RuleKindInfo& kind =
            *kinds[std::uniform_int_distribution<std::size_t>(0, kinds.size() - 1)(random)];
        RuleStep step{std::string(kind.name), {}};
        for (const ParamSpec& spec : kind.params) {
            if (spec.required || Chance(random, 0.6))
                step.Set(spec.name, RandomValue(random, kind.name, spec));
        }
        try {
            // Called only for whether it throws. The span views this one step in place, so each
            // step is checked alone, before the recipe is put together.
            CompileSteps(std::span(&step, 1));
            return step;
        } catch (const RecipeError&) {
        }
    }
}

// Gives the trace of a failed round, for example "whole name; no numbers | regex --search 'a'".
// Values are written unescaped, so bytes that are not UTF-8 reach the test output as they are.
std::string Describe(const RenameRecipe& recipe)
{
    std::string text = recipe.keepExtension ? "keep extension;" : "whole name;";
    text += recipe.numberOnCollision ? " numbers" : " no numbers";
    for (const RuleStep& step : recipe.steps) {
        text += " | " + step.kind;
        for (const auto& [name, value] : step.values)
            text += " --" + name + " '" + value + "'";
    }
    return text;
}

// Names a folder may hold: words, numbers, extensions, Cyrillic, combining marks, bytes that are
// not UTF-8, names of the longest length; in families of names that differ only in letter case or
// in their digits, which many rules give one new name.
std::vector<std::vector<std::string>> NameFamilies(Random& random)
{
    // "e\xcc\x81" and "\xc3\xa9" are the same letter, decomposed and composed, yet different bytes
    // and so different file names. "99999999999" does not fit in 32 bits.
    static const std::vector<std::string> pieces = {"IMG",        "img",
                                                    "_",          "0042",
                                                    "7",          " ",
                                                    "  ",         "Photo",
                                                    "photo",      "Лето",
                                                    "ЛЕТО",       "e\xcc\x81",
                                                    "\xc3\xa9",   "\xff",
                                                    "\xe9",       "\x80\x81",
                                                    "-",          "(1)",
                                                    "a",          "aaaa",
                                                    "x",          "\xf0\x9f\x98\x80",
                                                    "99999999999"};
    static const std::vector<std::string> extensions = {"", ".jpg", ".JPG", ".txt", ".tar.gz", ".", ".\xff"};
    // Changes ASCII letters and digits only, byte for byte, so multi-byte characters stay whole
    // and the length stays within the limit applied before. Letters flip with even odds, while
    // every digit is drawn anew and may come out the same.
    const auto variant = [&random](std::string name) {
        for (char& c : name) {
            if (c >= 'a' && c <= 'z' && Chance(random, 0.5))
                c = static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z' && Chance(random, 0.5))
                c = static_cast<char>(c - 'A' + 'a');
            else if (c >= '0' && c <= '9')
                c = static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
        }
        return name;
    };
    std::set<std::string> names;
    std::vector<std::vector<std::string>> families;
    // The set spans all families, so no name occurs twice and any selection of families can share
    // one folder. A pass adds up to three names, so the total may end slightly above 300.
    while (names.size() < 300) {
        std::string name;
        const int count = std::uniform_int_distribution<int>(1, 5)(random);
        for (int i = 0; i < count; ++i)
            name += PickFrom(random, pieces);
        if (Chance(random, 0.05))
            name = std::string(std::uniform_int_distribution<int>(240, 251)(random),
                               Chance(random, 0.2) ? 'a' : 'L') +
                   name;
        name += PickFrom(random, extensions);
        // 255 bytes is the usual limit for a name on Linux. The cut counts bytes, so it may drop
        // the extension or split a multi-byte character.
        if (name.size() > 255)
            name.resize(255);
        std::vector<std::string> family;
        for (int i = std::uniform_int_distribution<int>(0, 2)(random); i >= 0; --i) {
            if (name != "." && name != ".." && names.insert(name).second)
                family.push_back(name);
            name = variant(name);
        }
        if (!family.empty())
            families.push_back(std::move(family));
    }
    return families;
}

// The folder's entries after the planned moves: every file keeps its contents (its first name).
std::map<std::string, std::string> Planned(std::map<std::string, std::string> contents,
                                           const BatchReport& plan)
{
    // The plan's order matters: with b to c planned before a to b, the name b is already free when
    // a takes it. In the reverse order the emplace would find b taken and report a failure.
    for (const EntryResult& entry : plan.entries) {
        if (entry.outcome != EntryOutcome::Renamed)
            continue;
        // Copied before the erase, which destroys the stored string. at() throws if the plan
        // renames a name that is not there at that point, which also fails the test.
        const std::string moved = contents.at(entry.oldName);
        contents.erase(entry.oldName);
        EXPECT_TRUE(contents.emplace(entry.target, moved).second) << entry.target;
    }
    return contents;
}

} // namespace

TEST(RecipeProperty, DryRunForeseesTheRunOfRandomRecipes)
{
    // The fixed seed repeats the same rounds on every run with the same standard library, so a
    // failure can be reproduced.
    Random random(20261218);
    std::vector<std::vector<std::string>> families = NameFamilies(random);
    for (int round = 0; round < 200; ++round) {
        RenameRecipe recipe;
        const int steps = std::uniform_int_distribution<int>(1, 4)(random);
        for (int i = 0; i < steps; ++i)
            recipe.steps.push_back(RandomStep(random));
        recipe.keepExtension = Chance(random, 0.7);
        recipe.numberOnCollision = Chance(random, 0.8);
        const std::size_t runStart = Chance(random, 0.5) ? 0 : 1000;
        SCOPED_TRACE("round " + std::to_string(round) + ": " + Describe(recipe));

        TempFolder folder;
        std::shuffle(families.begin(), families.end(), random);
        std::vector<std::string> names;
        // Takes whole families, so names that a rule may turn into one new name land in the same
        // folder. That gives 40 to 42 names, and the index cannot run out because the families
        // hold at least 300 together.
        for (std::size_t i = 0; names.size() < 40; ++i)
            names.insert(names.end(), families[i].begin(), families[i].end());
        // Separates the members of a family, so that the batch does not meet them side by side in
        // the order they were made.
        std::shuffle(names.begin(), names.end(), random);
        folder.AddFiles(names);
        // A few folders among the files, whose names a new name may meet.
        for (const char* sub : {"1", "img", "IMG", "photo", "Photo 1"}) {
            // A generated name can be exactly "img" or "IMG", and then the file keeps it. These
            // folders are not in the list given to the batch; they only stand in the way.
            if (std::find(names.begin(), names.end(), sub) == names.end())
                folder.MakeFolder(sub);
        }
        // The views point into the strings of names, which must stay unchanged until both the plan
        // and the run are done.
        const std::vector<std::string_view> views(names.begin(), names.end());
        const std::map<std::string, std::string> before = folder.Contents();

        const NameBuilder builder(recipe);
        LinuxFileSystem planned(folder.Path());
        const BatchReport plan = PlanBatch(views, builder, planned, nullptr, {}, runStart);
        // Ends the test at once, since a real run from a changed folder could not be compared with
        // the plan.
        ASSERT_EQ(folder.Contents(), before) << "the dry run moved something";

        // A second object on the same folder, so nothing held by the one used for planning reaches
        // the real run. The builder, the order of names and runStart are the same for both, as the
        // comparison requires.
        LinuxFileSystem real(folder.Path());
        const BatchReport run = WalkBatch(views, builder, real, nullptr, runStart);
        // Must stop the test on a mismatch, because the loop below indexes run.entries by the
        // plan's size.
        ASSERT_EQ(plan.entries.size(), run.entries.size());
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            const EntryResult& a = plan.entries[i];
            const EntryResult& b = run.entries[i];
            SCOPED_TRACE("entry " + a.oldName);
            EXPECT_EQ(a.oldName, b.oldName);
            EXPECT_EQ(a.outcome, b.outcome);
            EXPECT_EQ(a.target, b.target);
            EXPECT_EQ(a.reason, b.reason);
            EXPECT_EQ(a.error, b.error);
            EXPECT_EQ(a.number, b.number);
        }
        EXPECT_EQ(plan.completed, run.completed);
        EXPECT_EQ(plan.notANumber, run.notANumber);
        // Checks the disk against the plan rather than against the run's own report, so a run that
        // reports the right moves but makes others is caught too.
        EXPECT_EQ(folder.Contents(), Planned(before, plan));
        // Stops at the first failed round, including failures raised inside Planned, so its trace
        // is not buried under those of later rounds.
        if (HasFailure())
            return;
    }
}
