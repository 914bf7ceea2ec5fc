// The counter: a number that grows (or falls) from name to name, put into each name.
#include "rules/addition.h"
#include "rules/counter_number.h"
#include "rules/recipe.h"

namespace quillory {

namespace {

// CompileCounter compares only with "end"; any other entry added here would act as "start" until
// it is handled there.
constexpr ParamChoice PlaceChoices[] = {
    {"start", "В начале", "At the start"},
    {"end", "В конце", "At the end"},
};

// CompileCounter reads "at", "separator" and "across-folders" back by these same strings, so a
// name changed here must change there too. The three shared parameters in front are read by
// CounterNumber's own constructor.
constexpr ParamSpec CounterParams[] = {
    CounterStartParam,
    CounterStepParam,
    CounterWidthParam,
    {.name = "at",
     .type = ParamType::ChoiceOrInteger,
     .valueName = "start|end|N",
     .defaultValue = "start",
     .choices = PlaceChoices,
     .minimum = 0,
     .maximum = 2147483647,
     .russian = "Куда поставить номер",
     .english = "Where to put the number",
     .help = "before the name, after it, or after character N (past the name's end: at its end)"},
    {.name = "separator",
     .type = ParamType::String,
     .valueName = "TEXT",
     .russian = "Разделитель",
     .english = "Separator",
     .help = "put between the number and the name (default: nothing)"},
    {.name = "across-folders",
     .type = ParamType::Flag,
     .russian = "Сквозная нумерация по папкам",
     .english = "Count on across folders",
     .help = "in a recursive run, count on from folder to folder (default: each folder from --start)"},
};

// Holds values that are already converted and checked, so that Apply only has to format a number
// and insert it. It keeps no running count: the number depends on the context alone, and names may
// be built in any order or more than once.
class CounterRule : public Rule
{
public:
    CounterRule(const CounterNumber& number, std::size_t at, Text separator, bool acrossFolders)
        : m_number(number), m_at(at), m_separator(std::move(separator)), m_acrossFolders(acrossFolders)
    {
    }

    void Apply(Text& stem, const NameContext& context, RuleRefusal& /*refusal*/) const override
    {
        Text number;
        // With start 1 and step 1, a name at position 0 of its folder but 5 of the run gets 1, or
        // 6 when counting goes on across folders.
        m_number.AppendAt(number, m_acrossFolders ? context.runPosition : context.position);
        stem = InsertBeside(stem, number, m_separator, m_at);
    }

private:
    CounterNumber m_number;
    std::size_t m_at;
    Text m_separator;
    bool m_acrossFolders;
};

std::unique_ptr<Rule> CompileCounter(const ParamValues& values)
{
    // A negative index means that the value is a number and not one of the words. "start" keeps
    // the 0 set below, and "end" becomes npos, which InsertBeside cuts down to each stem's length.
    const int place = values.ChoiceIndex("at");
    std::size_t at = 0;
    if (place < 0)
        at = static_cast<std::size_t>(values.Integer("at"));
    else if (PlaceChoices[place].name == "end")
        at = Text::npos;
    return std::make_unique<CounterRule>(CounterNumber(values), at, DecodeName(values.Text("separator")),
                                         values.Flag("across-folders"));
}

} // namespace

// extern gives the object external linkage, which a const at namespace scope lacks by default.
extern const RuleKindInfo CounterRuleKind{
    "counter", "Нумерация", "Counter", "number the names in list order", CounterParams, CompileCounter};

} // namespace quillory
