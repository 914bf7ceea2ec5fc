// The recipe file, which the command line's --recipe and the window read from any file a user
// names. Two uses of each input:
// - as the text of a recipe: it is read as a recipe whose every step passes CheckStep, or refused
//   with a RecipeError; a read recipe written again (RecipeFileText) reads back the same, and its
//   steps compile.
// - as the values of a recipe: steps with any bytes as kind, names and values are written and read
//   back exactly when every step holds together.
#include "fuzz/fuzz_check.h"
#include "rules/recipe.h"
#include "rules/recipe_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

using namespace quillory;
using quillory::fuzz::Check;

namespace {

void CheckText(std::string_view text)
{
    RenameRecipe recipe;
    try {
        recipe = ReadRecipeFile(text);
    } catch (const RecipeError& error) {
        Check(*error.what() != '\0', "a refusal says why");
        return;
    }
    Check(!recipe.steps.empty(), "a recipe read has a step");
    for (const RuleStep& step : recipe.steps) {
        try {
            CheckStep(step);
        } catch (const RecipeError&) {
            Check(false, "every step of a recipe read holds together");
        }
    }
    const std::string again = RecipeFileText(recipe);
    Check(ReadRecipeFile(again) == recipe, "a recipe written again reads back the same");
    Check(RecipeFileText(ReadRecipeFile(again)) == again, "a recipe's text is written one way");
    try {
        CompileSteps(recipe.steps);
    } catch (const RecipeError&) {
        // A pattern that does not compile is seen only when compiled: a refusal, told before any move.
    }
}

void CheckValues(FuzzedDataProvider& data)
{
    RenameRecipe recipe;
    recipe.keepExtension = data.ConsumeBool();
    recipe.numberOnCollision = data.ConsumeBool();
    recipe.naturalOrder = data.ConsumeBool();
    const auto kinds = RuleKinds();
    const std::size_t steps = data.ConsumeIntegralInRange<std::size_t>(1, 4);
    for (std::size_t i = 0; i < steps; ++i) {
        RuleStep step;
        step.kind =
            data.ConsumeBool()
                ? std::string(kinds[data.ConsumeIntegralInRange<std::size_t>(0, kinds.size() - 1)]->name)
                : data.ConsumeRandomLengthString(12);
        const std::size_t values = data.ConsumeIntegralInRange<std::size_t>(0, 4);
        for (std::size_t v = 0; v < values; ++v) {
            const RuleKindInfo* kind = FindRuleKind(step.kind);
            std::string name =
                kind && !kind->params.empty() && data.ConsumeBool()
                    ? std::string(
                          kind->params[data.ConsumeIntegralInRange<std::size_t>(0, kind->params.size() - 1)]
                              .name)
                    : data.ConsumeRandomLengthString(12);
            step.Set(name, data.ConsumeRandomLengthString(40));
        }
        recipe.steps.push_back(std::move(step));
    }
    bool holds = true;
    for (const RuleStep& step : recipe.steps) {
        try {
            CheckStep(step);
        } catch (const RecipeError&) {
            holds = false;
        }
    }
    // A recipe that holds together reads back exactly; another is refused or read as some recipe
    // that holds together (ReadRecipeFile checks every step), never thrown past a RecipeError.
    const std::string text = RecipeFileText(recipe);
    try {
        const RenameRecipe read = ReadRecipeFile(text);
        Check(!holds || read == recipe, "every byte of every value reads back");
    } catch (const RecipeError&) {
        Check(!holds, "a recipe that holds together reads back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    try {
        CheckText(std::string_view(reinterpret_cast<const char*>(bytes), size));
        FuzzedDataProvider data(bytes, size);
        CheckValues(data);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "escaped: %s\n", error.what());
        Check(false, "only a RecipeError gets out");
    }
    return 0;
}
