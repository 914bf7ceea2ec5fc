/*
 * Checks the steps of a recipe against the table of rule kinds and compiles them into rules.
 * CompileSteps passes each step through CheckStep, which finds the kind and tests the values, then
 * wraps the values in a ParamValues that fills in defaults and hands it to the kind's compile
 * function. Bad input is told as a RecipeError, while asking ParamValues for a name its kind lacks
 * is a logic_error. The readers of ParamValues do not report bad values, so the check has to come
 * first.
 */
#include "rules/recipe.h"

#include "rules/conversion_error.h"
#include "rules/printable_name.h"
#include "rules/text_to_integer.h"

#include <algorithm>
#include <charconv>

namespace quillory {

namespace {

std::string Quoted(std::string_view value)
{
    return "'" + PrintableName(std::string(value)) + "'";
}

std::string Option(std::string_view name)
{
    return "--" + std::string(name);
}

// The pointer leads into the table behind `specs`, so it lasts as long as that table; null means
// the kind has no such parameter.
const ParamSpec* FindParam(std::span<const ParamSpec> specs, std::string_view name)
{
    const auto found =
        std::find_if(specs.begin(), specs.end(), [name](const ParamSpec& spec) { return spec.name == name; });
    return found == specs.end() ? nullptr : &*found;
}

// A whole number in plain decimal digits with an optional "-", within [minimum, maximum].
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum)
{
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Reading must stop exactly at the end, so "12a" is refused although 12 was read. A number too
    // large for 64 bits sets `error`. The empty test stands before front(), which needs a
    // character.
    if (text.empty() || text.front() == '+' || error != std::errc() || stop != end || value < minimum ||
        value > maximum)
        return std::nullopt;
    return value;
}

// Only tells whether the text converts: the number itself is dropped and no range is applied.
bool IsTypedNumber(const std::string& value)
{
    try {
        TextToInteger(DecodeName(value));
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

int IndexOfChoice(const ParamSpec& spec, std::string_view value)
{
    for (std::size_t i = 0; i < spec.choices.size(); ++i) {
        if (spec.choices[i].name == value)
            return static_cast<int>(i);
    }
    return -1;
}

std::string ChoiceList(const ParamSpec& spec)
{
    std::string list;
    for (const ParamChoice& choice : spec.choices)
        list += (list.empty() ? "" : ", ") + std::string(choice.name);
    return list;
}

void CheckValue(const ParamSpec& spec, const std::string& value)
{
    // A lambda, so that the text of the range is built only when a message needs it.
    const auto range = [&] {
        return "a whole number from " + std::to_string(spec.minimum) + " to " + std::to_string(spec.maximum);
    };
    switch (spec.type) {
    case ParamType::Flag:
        if (!value.empty() && value != "1")
            throw RecipeError(Option(spec.name) + " takes no value (not " + Quoted(value) + ")");
        return;
    case ParamType::String:
        if (spec.nonEmpty && value.empty())
            throw RecipeError(Option(spec.name) + " needs a text that is not empty");
        return;
    case ParamType::Integer:
        // A typedNumber goes by TextToInteger alone; the other integers must be plain decimal
        // digits within the range.
        if (spec.typedNumber ? !IsTypedNumber(value) : !WholeNumber(value, spec.minimum, spec.maximum))
            throw RecipeError(Option(spec.name) + " takes " + range() + " (not " + Quoted(value) + ")");
        return;
    case ParamType::Choice:
        if (IndexOfChoice(spec, value) < 0)
            throw RecipeError(Option(spec.name) + " takes one of: " + ChoiceList(spec) + " (not " +
                              Quoted(value) + ")");
        return;
    case ParamType::ChoiceOrInteger:
        // The names are tried first, and only a text that is none of them has to be a number in
        // range.
        if (IndexOfChoice(spec, value) < 0 && !WholeNumber(value, spec.minimum, spec.maximum))
            throw RecipeError(Option(spec.name) + " takes " + ChoiceList(spec) + " or " + range() + " (not " +
                              Quoted(value) + ")");
        return;
    }
}

} // namespace

// Gives the first match. The pointer leads into `values`, so adding a value may leave it dangling.
const std::string* RuleStep::Find(std::string_view name) const
{
    for (const auto& [key, value] : values) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// A replaced value keeps its place in the order; a new one goes to the end.
void RuleStep::Set(std::string_view name, std::string value)
{
    for (auto& [key, old] : values) {
        if (key == name) {
            old = std::move(value);
            return;
        }
    }
    values.emplace_back(std::string(name), std::move(value));
}

ParamValues::ParamValues(std::span<const ParamSpec> specs, const RuleStep& step) : m_specs(specs)
{
    // One value is added for each spec, in the same order, so the index that Spec finds in m_specs
    // also fits m_values.
    m_values.reserve(specs.size());
    for (const ParamSpec& spec : specs) {
        const std::string* given = step.Find(spec.name);
        // A flag counts as on by being present: given with an empty value, it is still stored as
        // "1", which Flag() tells from the empty text of an absent one.
        if (spec.type == ParamType::Flag)
            m_values.emplace_back(given ? "1" : "");
        else
            m_values.emplace_back(given ? *given : std::string(spec.defaultValue));
    }
}

const ParamSpec& ParamValues::Spec(std::string_view name, std::size_t& index) const
{
    for (index = 0; index < m_specs.size(); ++index) {
        if (m_specs[index].name == name)
            return m_specs[index];
    }
    // A logic_error is not a RecipeError, so the catch in CompileSteps lets it through instead of
    // blaming the recipe.
    throw std::logic_error("no parameter " + std::string(name));
}

const std::string& ParamValues::Text(std::string_view name) const
{
    std::size_t index = 0;
    Spec(name, index);
    return m_values[index];
}

bool ParamValues::Flag(std::string_view name) const
{
    return !Text(name).empty();
}

std::int64_t ParamValues::Integer(std::string_view name) const
{
    std::size_t index = 0;
    const ParamSpec& spec = Spec(name, index);
    // A text that is not a plain number in range gives 0, for example a choice's name in a
    // ChoiceOrInteger; ChoiceIndex tells that case apart.
    return WholeNumber(m_values[index], spec.minimum, spec.maximum).value_or(0);
}

int ParamValues::ChoiceIndex(std::string_view name) const
{
    std::size_t index = 0;
    const ParamSpec& spec = Spec(name, index);
    return IndexOfChoice(spec, m_values[index]);
}

const RuleKindInfo* FindRuleKind(std::string_view name)
{
    for (const RuleKindInfo* kind : RuleKinds()) {
        if (kind->name == name)
            return kind;
    }
    return nullptr;
}

void CheckStep(const RuleStep& step)
{
    const RuleKindInfo* const kind = FindRuleKind(step.kind);
    if (!kind) {
        std::string known;
        for (const RuleKindInfo* each : RuleKinds())
            known += (known.empty() ? "" : ", ") + std::string(each->name);
        throw RecipeError("--mode takes one of: " + known + " (not " + Quoted(step.kind) + ")");
    }
    // The values are checked before the missing ones are looked for, so a wrong option is reported
    // ahead of an absent one.
    for (const auto& [name, value] : step.values) {
        const ParamSpec* const spec = FindParam(kind->params, name);
        if (!spec)
            throw RecipeError(Option(name) + " does not go with --mode " + std::string(kind->name));
        CheckValue(*spec, value);
    }
    // Only presence is tested here; whether a given text may be empty was settled by CheckValue
    // through `nonEmpty`.
    for (const ParamSpec& spec : kind->params) {
        if (spec.required && !step.Find(spec.name))
            throw RecipeError("--mode " + std::string(kind->name) + " needs " + Option(spec.name) + " " +
                              std::string(spec.valueName));
    }
}

CompiledSteps CompileSteps(std::span<const RuleStep> steps)
{
    CompiledSteps compiled;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        try {
            // This throws for an unknown kind, so the lookup on the next line cannot give null.
            CheckStep(steps[i]);
            const RuleKindInfo& kind = *FindRuleKind(steps[i].kind);
            // The ParamValues is a temporary that ends with this statement: a rule must copy the
            // texts it keeps, not hold references to them.
            compiled.rules.push_back(kind.compile(ParamValues(kind.params, steps[i])));
        } catch (const RecipeError& error) {
            // With a single step its number would tell nothing, so the error goes on unchanged.
            if (steps.size() == 1)
                throw;
            throw RecipeError("step " + std::to_string(i + 1) + " (" + PrintableName(steps[i].kind) +
                              "): " + error.what());
        }
        // The needs are joined with "or": if step 1 reads the modification time and step 2 the
        // date taken, both flags are set for the whole run.
        const FactNeeds needs = compiled.rules.back()->Needs();
        compiled.needs.modified = compiled.needs.modified || needs.modified;
        compiled.needs.taken = compiled.needs.taken || needs.taken;
    }
    return compiled;
}

} // namespace quillory
