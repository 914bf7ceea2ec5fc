// Names per second of the name pipeline, for every mode, over 100,000 generated names.
// BuildNewName decodes the option texts for every name; NameBuilder decodes them once, as the
// batch does. Recipes of the rule kinds' steps are timed alone and chained, each name built with
// its place in the list.

#include "bench/name_generator.h"
#include "rules/build_new_name.h"
#include "rules/conversion_error.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace quillory;

namespace {

// Serves both as the number of names asked for and as the list length that recipes are told
// (context.count), so the two can't drift apart.
constexpr std::size_t NameCount = 100000;
// Fixed, so that timings and "changed" counts from separate runs refer to the same request for
// names.
constexpr std::uint64_t Seed = 20240612;

// Generates the list on the first call and hands out the same one afterwards. RunOverNames fetches
// it before its timed loop, so generation costs no measured time.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = bench::GenerateNames(NameCount, Seed);
    return names;
}

struct ModeCase
{
    std::string label;
    RenameOptions options;
};

std::vector<ModeCase> ModeCases()
{
    // Starts from default options on each call, so a setting made for one case can't leak into the
    // next.
    auto with = [](RenameMode mode, auto tune) {
        RenameOptions options;
        options.Mode = mode;
        tune(options);
        return options;
    };
    std::vector<ModeCase> cases;
    // Paired with CaseStyle by index: style 2 is reported as "AllUpper". The order must follow the
    // values of the constants; a mismatch would still compile and mislabel the timings.
    const char* const caseStyles[] = {"FirstWordCapital", "EachWordCapital", "AllUpper", "AllLower"};
    for (int style = 0; style < 4; ++style)
        cases.push_back({std::string("LetterCase/") + caseStyles[style],
                         with(RenameMode::LetterCase, [&](RenameOptions& o) { o.CaseStyle = style; })});
    // Paired with RemovalKind by index, under the same rule as the case styles. Punctuation is
    // filled in for all four kinds.
    const char* const removalKinds[] = {"RepeatedSpaces", "EdgeSpaces", "LeadingDigits", "ChosenPunctuation"};
    for (int kind = 0; kind < 4; ++kind)
        cases.push_back(
            {std::string("Removal/") + removalKinds[kind], with(RenameMode::Removal, [&](RenameOptions& o) {
                 o.RemovalKind = kind;
                 o.Punctuation = "-_().!№";
             })});
    cases.push_back({"Replacement/MatchCase", with(RenameMode::Replacement, [](RenameOptions& o) {
                         o.SearchText = "IMG";
                         o.ReplacementText = "Photo";
                         o.MatchCase = true;
                     })});
    // Cyrillic texts, so that ignoring letter case has to deal with letters outside ASCII.
    cases.push_back({"Replacement/IgnoreCase", with(RenameMode::Replacement, [](RenameOptions& o) {
                         o.SearchText = "отчёт";
                         o.ReplacementText = "Доклад";
                         o.MatchCase = false;
                     })});
    cases.push_back({"Addition/AtStart", with(RenameMode::Addition, [](RenameOptions& o) {
                         o.AddPlace = AtStart;
                         o.AddText = "2024 ";
                     })});
    cases.push_back({"Addition/AtEnd", with(RenameMode::Addition, [](RenameOptions& o) {
                         o.AddPlace = AtEnd;
                         o.AddText = " (копия)";
                     })});
    cases.push_back({"Addition/AfterCharacter", with(RenameMode::Addition, [](RenameOptions& o) {
                         o.AddPlace = AfterCharacter;
                         o.AddText = "-";
                         o.AddPositionText = "4";
                     })});
    cases.push_back({"NumberShift/Increase", with(RenameMode::NumberShift, [](RenameOptions& o) {
                         o.ShiftDirection = Increase;
                         o.ShiftFromText = "0";
                     })});
    cases.push_back({"NumberShift/Decrease", with(RenameMode::NumberShift, [](RenameOptions& o) {
                         o.ShiftDirection = Decrease;
                         o.ShiftFromText = "2";
                     })});
    return cases;
}

struct RecipeCase
{
    std::string label;
    std::vector<RuleStep> steps;
};

// Three steps, each timed alone, and the three chained: a chain should cost about the sum of its
// steps, so at most a small multiple of the slowest.
std::vector<RecipeCase> RecipeCases()
{
    // The group captures a run of digits and $1 puts it back between angle brackets: "a12" becomes
    // "a<12>".
    const RuleStep regex{"regex", {{"search", "(\\d+)"}, {"replace", "<$1>"}}};
    const RuleStep counter{"counter", {{"at", "end"}, {"separator", "_"}, {"width", "5"}}};
    const RuleStep upper{"case", {{"case", "upper"}}};
    return {
        {"regex", {regex}},
        {"counter", {counter}},
        {"upper", {upper}},
        {"regex+counter+upper", {regex, counter, upper}},
    };
}

// Times whole passes over the list: one iteration builds all the names, and buildOne gets a name
// with its index. The callable's type is a template parameter, so the call needs no std::function
// indirection inside the timed loop.
template <typename BuildOne> void RunOverNames(benchmark::State& state, BuildOne buildOne)
{
    const std::vector<std::string>& names = Names();
    std::size_t changed = 0;
    try {
        for (auto _ : state) {
            // Reset for each pass, so the reported count covers one pass and doesn't grow with the
            // number of iterations.
            changed = 0;
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string& name = names[i];
                NewNameResult result = buildOne(name, i);
                changed += result.NewName != name;
                // Makes the result count as used; otherwise the optimiser could drop work whose
                // outcome nobody reads.
                benchmark::DoNotOptimize(result);
            }
        }
    } catch (const ConversionError& error) {
        // Marks this one case as failed and lets the remaining ones run. The return leaves out the
        // counters, which would describe an unfinished pass.
        state.SkipWithError(error.what());
        return;
    }
    // Names built over all iterations: 10 iterations over 100,000 names give 1,000,000. The
    // kIsRate counter below divides this by the elapsed time.
    const auto built = static_cast<double>(state.iterations()) * static_cast<double>(names.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(built));
    state.counters["names/s"] = benchmark::Counter(built, benchmark::Counter::kIsRate);
    state.counters["changed"] = static_cast<double>(changed);
}

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv first, so that whatever is left can be reported as
    // unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const ModeCase& c : ModeCases()) {
        // Copied, then captured by value: the lambdas run only in RunSpecifiedBenchmarks, when the
        // vector that c refers to is gone.
        const RenameOptions options = c.options;
        benchmark::RegisterBenchmark(("BuildNewName/" + c.label).c_str(), [options](benchmark::State& state) {
            RunOverNames(state,
                         [&](const std::string& name, std::size_t) { return BuildNewName(name, options); });
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("NameBuilder/" + c.label).c_str(), [options](benchmark::State& state) {
            // Built before the timed loop, so its one-time preparation stays out of the figures,
            // unlike in the BuildNewName case above.
            const NameBuilder builder(options);
            RunOverNames(state, [&](const std::string& name, std::size_t) {
                return builder.Build(name, NameContext{});
            });
        })->Unit(benchmark::kMillisecond);
    }
    for (const RecipeCase& c : RecipeCases()) {
        RenameRecipe recipe;
        recipe.steps = c.steps;
        benchmark::RegisterBenchmark(("Recipe/" + c.label).c_str(), [recipe](benchmark::State& state) {
            const NameBuilder builder(recipe);
            // One context serves the whole pass; only the two positions change between names.
            NameContext context;
            context.count = NameCount;
            RunOverNames(state, [&](const std::string& name, std::size_t position) {
                // Both positions get the same zero-based index, from 0 to 99,999, as the list is
                // treated as a single run.
                context.position = position;
                context.runPosition = position;
                return builder.Build(name, context);
            });
        })->Unit(benchmark::kMillisecond);
    }
    // Must follow the registrations above, since it runs only what is registered by then.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
