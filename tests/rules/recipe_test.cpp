#include "rules/recipe.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace quillory;

TEST_P(StepErrorTest, RefusedBeforeAnyName)
{
    const StepErrorCase& c = GetParam();
    const std::vector<RuleStep> steps{c.step};
    try {
        CompileSteps(steps);
        FAIL() << "compiled";
    } catch (const RecipeError& error) {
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
    context.facts = &c.facts;
    BuiltOutcome outcome;
    EXPECT_EQ(S(NameBuilder(recipe).BuildText(T(c.oldName), context, outcome)), c.expected);
    EXPECT_EQ(outcome.refusal, c.refusal);
}
