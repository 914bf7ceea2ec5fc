// The table of rule kinds: one row for each, in the order the help and the window list them. A
// new rule kind defines its row in its own file and is named here once.
#include "rules/recipe.h"

namespace quillory {

extern const RuleKindInfo CaseRuleKind;
extern const RuleKindInfo RemovalRuleKind;
extern const RuleKindInfo ReplacementRuleKind;
extern const RuleKindInfo AdditionRuleKind;
extern const RuleKindInfo ShiftRuleKind;
extern const RuleKindInfo CounterRuleKind;

namespace {

const RuleKindInfo* const Kinds[] = {
    &CaseRuleKind,     &RemovalRuleKind, &ReplacementRuleKind,
    &AdditionRuleKind, &ShiftRuleKind,   &CounterRuleKind,
};

} // namespace

std::span<const RuleKindInfo* const> RuleKinds()
{
    return Kinds;
}

} // namespace quillory
