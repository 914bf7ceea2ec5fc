/*
 * Runs a name through a list of compiled rules, each changing the stem that the one before it
 * left. Both constructors reduce their input to such a list and two flags. Build decodes the
 * bytes, lets BuildText do the work and encodes its result, and BuildNewName does this with a
 * builder made for one call.
 */
#include "rules/build_new_name.h"

#include "rules/file_extension.h"
#include "rules/file_name_check.h"
#include "rules/options_rule.h"

namespace quillory {

NameBuilder::NameBuilder(const RenameOptions& options, std::span<const RuleStep> moreSteps)
    : m_steps(CompileSteps(moreSteps)), m_keepExtension(options.KeepExtension),
      m_numberOnCollision(options.NumberOnCollision)
{
    // The rule of the options goes in front, so moreSteps work on the stem it has already changed.
    m_steps.rules.insert(m_steps.rules.begin(), CompileOptionsRule(options));
}

NameBuilder::NameBuilder(const RenameRecipe& recipe)
    : m_steps(CompileSteps(recipe.steps)), m_keepExtension(recipe.keepExtension),
      m_numberOnCollision(recipe.numberOnCollision)
{
}

NameBuilder::NameBuilder(NameBuilder&&) noexcept = default;
NameBuilder::~NameBuilder() = default;

Text NameBuilder::BuildText(std::u32string_view name, const NameContext& context, BuiltOutcome& outcome) const
{
    const auto [stem, extension] = m_keepExtension ? SplitAtExtension(name) : StemAndExtension{name, {}};
    outcome = {};
    Text result(stem);
    for (const auto& rule : m_steps.rules) {
        rule->Apply(result, context, outcome.refusal);
        // A refusal drops the changes of earlier rules too. accepted is still true from the reset
        // above, so callers must also look at refusal, as Build does.
        if (outcome.refusal != RuleRefusal::None)
            return Text(name);
    }
    result += extension;
    outcome.accepted = IsAllowedFileName(result, name);
    return result;
}

NewNameResult NameBuilder::Build(std::string_view name, const NameContext& context) const
{
    BuiltOutcome outcome;
    NewNameResult result;
    result.NewName = EncodeName(BuildText(DecodeName(name), context, outcome));
    result.Accepted = outcome.accepted && outcome.refusal == RuleRefusal::None;
    return result;
}

NewNameResult BuildNewName(std::string_view name, const RenameOptions& options)
{
    return NameBuilder(options).Build(name, NameContext{});
}

} // namespace quillory
