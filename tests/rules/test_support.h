#pragma once

#include "rules/build_new_name.h"
#include "rules/rename_options.h"
#include "rules/text.h"

#include <functional>
#include <string>
#include <vector>

// Tests write their cases in UTF-8; these turn them into the program's text model and back.
inline quillory::Text T(const std::string& utf8)
{
    return quillory::DecodeName(utf8);
}
inline std::string S(const quillory::Text& text)
{
    return quillory::EncodeName(text);
}

#include <gtest/gtest.h>

// Names the instances of a table by the case's own `name` field.
struct CaseName
{
    template <class Param> std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

// Options for one mode, with the fields a case cares about set by `tune`.
inline quillory::RenameOptions Options(quillory::RenameMode mode,
                                       const std::function<void(quillory::RenameOptions&)>& tune = {})
{
    quillory::RenameOptions options;
    options.Mode = mode;
    if (tune)
        tune(options);
    return options;
}

// One step of a recipe: a kind and its values, as the command line would give them.
inline quillory::RuleStep Step(std::string kind, quillory::StepValues values = {})
{
    return quillory::RuleStep{std::move(kind), std::move(values)};
}

// The new name (bytes) of `name` through the steps of a recipe, with the extension kept.
inline std::string BuildWithSteps(const std::vector<quillory::RuleStep>& steps, const std::string& name,
                                  const quillory::NameContext& context = {})
{
    quillory::RenameRecipe recipe;
    recipe.steps = steps;
    return quillory::NameBuilder(recipe).Build(name, context).NewName;
}

// A step that CompileSteps refuses, and a part of the message it gives.
struct StepErrorCase
{
    const char* name;
    friend void PrintTo(const StepErrorCase& c, std::ostream* os) { *os << c.name; }
    quillory::RuleStep step;
    std::string message;
};

// Each rule kind's table of refused steps is an instance of this test (recipe_test.cpp).
class StepErrorTest : public testing::TestWithParam<StepErrorCase>
{
};

// A name through one step, and what comes out: the new name, or the old one with a refusal.
struct StepCase
{
    const char* name;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
    std::string oldName;
    quillory::RuleStep step;
    std::string expected;
    std::size_t position = 0;
    std::size_t runPosition = 0;
    quillory::FileFacts facts = {};
    quillory::RuleRefusal refusal = quillory::RuleRefusal::None;
};

// Each rule kind's table of names is an instance of this test (recipe_test.cpp).
class StepTest : public testing::TestWithParam<StepCase>
{
};
