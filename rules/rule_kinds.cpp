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
extern const RuleKindInfo RegexRuleKind;
extern const RuleKindInfo DateRuleKind;
extern const RuleKindInfo TranslitRuleKind;

namespace {

const RuleKindInfo* const Kinds[] = {
    &CaseRuleKind,        // rules/options_rule.cpp
    &RemovalRuleKind,     // rules/options_rule.cpp
    &ReplacementRuleKind, // rules/options_rule.cpp
    &AdditionRuleKind,    // rules/options_rule.cpp
    &ShiftRuleKind,       // rules/options_rule.cpp
    &CounterRuleKind,     // rules/counter.cpp
    &RegexRuleKind,       // rules/regex.cpp
    &DateRuleKind,        // rules/date.cpp
    &TranslitRuleKind,    // rules/translit.cpp
};

} // namespace

std::span<const RuleKindInfo* const> RuleKinds()
{
    return Kinds;
}

} // namespace quillory
