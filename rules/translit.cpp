// Transliteration: the stem's letters written in another script by an ICU transliterator.
#include "rules/icu_text.h"
#include "rules/recipe.h"

#include <unicode/translit.h>

namespace quillory {

namespace {

constexpr ParamChoice SchemeChoices[] = {
    {"russian", "Русский → латиница (BGN/PCGN)", "Russian to Latin (BGN/PCGN)"},
    {"latin-ascii", "Любой алфавит → ASCII", "Any script to ASCII"},
};
// The ICU transliterator of each scheme, in the order of SchemeChoices.
constexpr const char* SchemeIds[] = {"Russian-Latin/BGN", "Any-Latin; Latin-ASCII"};

constexpr ParamSpec TranslitParams[] = {
    {.name = "scheme",
     .type = ParamType::Choice,
     .valueName = "russian|latin-ascii",
     .defaultValue = "russian",
     .choices = SchemeChoices,
     .russian = "Схема",
     .english = "Scheme",
     .help = "russian (Cyrillic to Latin, BGN/PCGN) or latin-ascii (any script to plain ASCII)"},
};

class TranslitRule : public Rule
{
public:
    explicit TranslitRule(std::unique_ptr<icu::Transliterator> transliterator)
        : m_transliterator(std::move(transliterator))
    {
    }

    // Undecodable bytes reach ICU as lone surrogates, which no transliterator changes.
    void Apply(Text& stem, const NameContext& /*context*/, RuleRefusal& /*refusal*/) const override
    {
        icu::UnicodeString text = ToIcu(stem);
        m_transliterator->transliterate(text);
        stem.clear();
        AppendFromIcu(stem, text, 0, text.length());
    }

private:
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

std::unique_ptr<Rule> CompileTranslit(const ParamValues& values)
{
    const char* const id = SchemeIds[values.ChoiceIndex("scheme")];
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        throw RecipeError("--scheme " + values.Text("scheme") + ": this system's ICU has no transliterator " +
                          id + " (" + u_errorName(status) + ")");
    return std::make_unique<TranslitRule>(std::move(transliterator));
}

} // namespace

extern const RuleKindInfo TranslitRuleKind{"translit",        "Транслитерация",
                                           "Transliteration", "write the name in Latin letters",
                                           TranslitParams,    CompileTranslit};

} // namespace quillory
