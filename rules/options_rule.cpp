// The five rules that the main window's modes choose, as rows of the table of rule kinds: each
// row's values fill the RenameOptions of its mode, and one rule runs the mode's operation.
#include "rules/options_rule.h"

#include "rules/addition.h"
#include "rules/letter_case.h"
#include "rules/number_shift.h"
#include "rules/removal.h"
#include "rules/replacement.h"

#include <array>

namespace quillory {

namespace {

// Runs the operation of one RenameMode on the stems it is given. The constructor copies the
// options and decodes their texts once, so that Apply, called for name after name, works on ready
// code points and does not depend on the caller's options staying alive.
class OptionsRule : public Rule
{
public:
    // The decoded texts are read from m_options, which is initialised first because it is declared
    // first; it must stay ahead of them in the class. All six texts are decoded, whatever the
    // mode.
    explicit OptionsRule(const RenameOptions& options)
        : m_options(options), m_searchText(DecodeName(m_options.SearchText)),
          m_replacementText(DecodeName(m_options.ReplacementText)), m_addText(DecodeName(m_options.AddText)),
          m_addPositionText(DecodeName(m_options.AddPositionText)),
          m_shiftFromText(DecodeName(m_options.ShiftFromText)),
          m_punctuation(DecodeName(m_options.Punctuation))
    {
    }

    // Rewrites the stem in place. The refusal is left alone, so a name is turned down only by an
    // exception, such as the ConversionError of ApplyNumberShift for a digit run like
    // «99999999999».
    void Apply(Text& stem, const NameContext& /*context*/, RuleRefusal& /*refusal*/) const override
    {
        switch (m_options.Mode) {
        case RenameMode::None:
            return;
        case RenameMode::LetterCase:
            stem = ApplyLetterCase(stem, m_options.CaseStyle);
            return;
        case RenameMode::Removal:
            stem = ApplyRemoval(stem, m_options.RemovalKind, m_punctuation);
            return;
        case RenameMode::Replacement:
            stem = ApplyReplacement(stem, m_searchText, m_replacementText, m_options.MatchCase);
            return;
        case RenameMode::Addition:
            stem = ApplyAddition(stem, m_options.AddPlace, m_addText, m_addPositionText);
            return;
        case RenameMode::NumberShift:
            stem = ApplyNumberShift(stem, m_options.ShiftDirection, m_shiftFromText);
            return;
        }
        stem.clear(); // a mode that no rule knows keeps nothing of the stem: a missing case shows
    }

private:
    RenameOptions m_options;
    Text m_searchText;
    Text m_replacementText;
    Text m_addText;
    Text m_addPositionText;
    Text m_shiftFromText;
    Text m_punctuation;
};

// The order of the rows matters: CompileCase stores a row's index as CaseStyle, and ChoiceName
// turns it back into a name. Each row must stand at the value ApplyLetterCase expects, so «upper»,
// at index 2, has to match AllUpper.
constexpr ParamChoice CaseChoices[] = {
    {"first-word", "Заглавная - первая буква только в первом слове",
     "Capital - first letter of the first word only"},
    {"each-word", "Заглавная - Первая Буква В Каждом Слове", "Capital - First Letter Of Every Word"},
    {"upper", "ВСЕ БУКВЫ В ВЕРХНЕМ РЕГИСТРЕ", "ALL LETTERS UPPER CASE"},
    {"lower", "все буквы в нижнем регистре", "all letters lower case"},
};
constexpr ParamSpec CaseParams[] = {
    {.name = "case",
     .type = ParamType::Choice,
     .valueName = "STYLE",
     .defaultValue = "first-word",
     .choices = CaseChoices,
     .russian = "Регистр букв",
     .english = "Letter case",
     .help = "first-word, each-word, upper or lower"},
};

// A row's index becomes RemovalKind, so a row inserted in the middle would change the meaning of
// those after it.
constexpr ParamChoice RemovalChoices[] = {
    {"spaces", "Удалить повторяющиеся пробелы", "Remove repeated spaces"},
    {"edges", "Удалить пробелы в начале и в конце заголовка",
     "Remove spaces at the start and end of the name"},
    {"digits", "Удалить цифры в начале заголовка", "Remove digits at the start of the name"},
    {"punctuation", "Удалить знаки препинания (по выбору)", "Remove punctuation (your choice)"},
};
constexpr ParamSpec RemovalParams[] = {
    {.name = "remove",
     .type = ParamType::Choice,
     .valueName = "WHAT",
     .defaultValue = "spaces",
     .choices = RemovalChoices,
     .russian = "Что удалить",
     .english = "What to remove",
     .help = "spaces (repeated), edges (spaces at both ends), digits (at the start) or punctuation"},
    {.name = "punctuation",
     .type = ParamType::String,
     .valueName = "CHARS",
     .defaultValue = "?",
     .russian = "Знаки препинания",
     .english = "Punctuation",
     .help = "the characters that --remove punctuation deletes (default: the window's choice)",
     .storedWhen = "remove=punctuation"},
};

constexpr ParamSpec ReplacementParams[] = {
    {.name = "search",
     .type = ParamType::String,
     .valueName = "TEXT",
     .required = true,
     .nonEmpty = true,
     .russian = "Заменить текст",
     .english = "Replace text",
     .help = "the text to replace"},
    {.name = "replace",
     .type = ParamType::String,
     .valueName = "TEXT",
     .russian = "на текст",
     .english = "with",
     .help = "the text to put in its place (default: nothing)"},
    {.name = "ignore-case",
     .type = ParamType::Flag,
     .russian = "Не учитывать регистр букв",
     .english = "Ignore letter case",
     .help = "find the text in any letter case"},
};

// Only the two fixed places have rows, and their indexes 0 and 1 go straight into AddPlace; a
// position given as a number has none.
constexpr ParamChoice PlaceChoices[] = {
    {"start", "Добавить в начале", "Add at the start"},
    {"end", "Добавить в конце", "Add at the end"},
};
constexpr ParamSpec AdditionParams[] = {
    {.name = "add",
     .type = ParamType::String,
     .valueName = "TEXT",
     .required = true,
     .nonEmpty = true,
     .russian = "Добавляемый текст:",
     .english = "Text to add:",
     .help = "the text to add"},
    {.name = "at",
     .type = ParamType::ChoiceOrInteger,
     .valueName = "start|end|N",
     .defaultValue = "start",
     .choices = PlaceChoices,
     .minimum = 1,
     .maximum = 2147483647,
     .russian = "Куда добавить текст",
     .english = "Where to add the text",
     .help = "at the start, at the end, or after character N"},
};

// «up» must stay at the index equal to Increase: ApplyNumberShift takes any other value as down,
// so swapped rows would reverse the shift without an error.
constexpr ParamChoice ShiftChoices[] = {
    {"up", "Увеличить, начиная с числа...", "Increase, starting from number..."},
    {"down", "Уменьшить, начиная с числа...", "Decrease, starting from number..."},
};
// The limits of «from» are those of the int32_t threshold in ApplyNumberShift. A negative value
// acts like 0, since a digit run is never worth less.
constexpr ParamSpec ShiftParams[] = {
    {.name = "shift",
     .type = ParamType::Choice,
     .valueName = "up|down",
     .defaultValue = "up",
     .choices = ShiftChoices,
     .russian = "Сдвиг номеров",
     .english = "Number shift",
     .help = "move the first number of the name up or down by one"},
    {.name = "from",
     .type = ParamType::Integer,
     .valueName = "N",
     .defaultValue = "0",
     .minimum = -2147483648LL,
     .maximum = 2147483647,
     .russian = "Число, начиная с которого сдвигать номера",
     .english = "Smallest number to shift",
     .help = "only numbers from N up are shifted (default 0)",
     .typedNumber = true},
};

// Sets the mode alone; the other fields keep the defaults of RenameOptions, and the caller fills
// in those that Apply reads for this mode.
RenameOptions OptionsOf(RenameMode mode)
{
    RenameOptions options;
    options.Mode = mode;
    return options;
}

std::unique_ptr<Rule> CompileCase(const ParamValues& values)
{
    RenameOptions options = OptionsOf(RenameMode::LetterCase);
    options.CaseStyle = values.ChoiceIndex("case");
    return CompileOptionsRule(options);
}

std::unique_ptr<Rule> CompileRemoval(const ParamValues& values)
{
    RenameOptions options = OptionsOf(RenameMode::Removal);
    options.RemovalKind = values.ChoiceIndex("remove");
    options.Punctuation = values.Text("punctuation");
    return CompileOptionsRule(options);
}

std::unique_ptr<Rule> CompileReplacement(const ParamValues& values)
{
    RenameOptions options = OptionsOf(RenameMode::Replacement);
    options.SearchText = values.Text("search");
    options.ReplacementText = values.Text("replace");
    // The parameter asks to ignore case and the option to respect it, hence the negation;
    // StepOfOptions reverses it by writing the flag only when MatchCase is false.
    options.MatchCase = !values.Flag("ignore-case");
    return CompileOptionsRule(options);
}

// One parameter fills two options. «end» is row 1, so AddPlace becomes 1 and the position text
// keeps its default; «5» is no row, so AddPlace becomes AfterCharacter and AddPositionText «5».
std::unique_ptr<Rule> CompileAddition(const ParamValues& values)
{
    RenameOptions options = OptionsOf(RenameMode::Addition);
    options.AddText = values.Text("add");
    const int place = values.ChoiceIndex("at");
    options.AddPlace = place < 0 ? AfterCharacter : place;
    if (place < 0)
        options.AddPositionText = values.Text("at");
    return CompileOptionsRule(options);
}

std::unique_ptr<Rule> CompileShift(const ParamValues& values)
{
    RenameOptions options = OptionsOf(RenameMode::NumberShift);
    options.ShiftDirection = values.ChoiceIndex("shift");
    // The threshold stays text, which ApplyNumberShift reads again for each name: with «10», «file
    // 9» is kept and «file 10» becomes «file 11».
    options.ShiftFromText = values.Text("from");
    return CompileOptionsRule(options);
}

// Turns a stored index back into the name of its row: 2 in CaseChoices gives «upper». An index
// outside the table gives an empty view, which the set helper in StepOfOptions leaves out.
template <class Array> std::string_view ChoiceName(const Array& choices, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < std::size(choices) ? choices[index].name : "";
}

} // namespace

std::unique_ptr<Rule> CompileOptionsRule(const RenameOptions& options)
{
    return std::make_unique<OptionsRule>(options);
}

// The way back from options to a step, mirroring the Compile functions. Kinds and parameter names
// are plain strings here, so one renamed in a ParamSpec or RuleKindInfo must be renamed here too;
// the compiler does not notice a mismatch.
std::optional<RuleStep> StepOfOptions(const RenameOptions& options)
{
    RuleStep step;
    // Leaves a parameter out of the step when it has no text, as for an index without a row. Texts
    // that are recorded even when empty go through step.Set directly.
    const auto set = [&](std::string_view name, std::string_view value) {
        if (!value.empty())
            step.Set(name, std::string(value));
    };
    switch (options.Mode) {
    case RenameMode::None:
        return std::nullopt;
    case RenameMode::LetterCase:
        step.kind = "case";
        set("case", ChoiceName(CaseChoices, options.CaseStyle));
        break;
    case RenameMode::Removal:
        step.kind = "remove";
        set("remove", ChoiceName(RemovalChoices, options.RemovalKind));
        // Recorded for every removal kind and even when empty: the parameter's default is «?», so
        // an empty set of characters differs from one not given.
        step.Set("punctuation", options.Punctuation);
        break;
    case RenameMode::Replacement:
        step.kind = "replace";
        step.Set("search", options.SearchText);
        step.Set("replace", options.ReplacementText);
        if (!options.MatchCase)
            step.Set("ignore-case", "1");
        break;
    case RenameMode::Addition: {
        step.kind = "add";
        step.Set("add", options.AddText);
        const RenameOptions normalised = NormalisedOptions(options);
        set("at", options.AddPlace == AfterCharacter ? std::string_view(normalised.AddPositionText)
                                                     : ChoiceName(PlaceChoices, options.AddPlace));
        break;
    }
    case RenameMode::NumberShift:
        step.kind = "shift";
        set("shift", ChoiceName(ShiftChoices, options.ShiftDirection));
        step.Set("from", NormalisedOptions(options).ShiftFromText);
        break;
    }
    return step;
}

// Marked extern because a const at namespace scope is otherwise private to its file. The first
// text must equal the kind that StepOfOptions writes for the mode; the same holds for the four
// kinds below.
extern const RuleKindInfo CaseRuleKind{
    "case", "Регистр букв", "Letter case", "change the letter case of the name", CaseParams, CompileCase};
extern const RuleKindInfo RemovalRuleKind{
    "remove", "Удаление", "Removal", "remove spaces, digits or punctuation", RemovalParams, CompileRemoval};
extern const RuleKindInfo ReplacementRuleKind{
    "replace", "Замена", "Replacement", "replace a text by another", ReplacementParams, CompileReplacement};
extern const RuleKindInfo AdditionRuleKind{"add",        "Добавление",   "Addition",
                                           "add a text", AdditionParams, CompileAddition};
extern const RuleKindInfo ShiftRuleKind{"shift",        "Сдвиг номеров",
                                        "Number shift", "shift the first number of the name by one",
                                        ShiftParams,    CompileShift};

} // namespace quillory
