// Transliteration: the stem's letters written in another script by an ICU transliterator.
#include "rules/icu_text.h"
#include "rules/recipe.h"

#include <unicode/translit.h>

namespace quillory {

namespace {

// The characters Latin-ASCII spells with a character that no name may hold (ForbiddenCharacters),
// as ICU 72 spells them; a test finds them anew in the ICU in use and checks that each is kept.
#define AsciiKeepsPattern                                                                                    \
    "\\u00AB\\u00B1\\u00BB-\\u00BF\\u00D7\\u00F7\\u02C2\\u02C3\\u2016\\u201C\\u201D\\u201F\\u2033\\u2039"    \
    "\\u203A\\u2044\\u2047-\\u2049\\u204E\\u2100\\u2101\\u2105\\u2106\\u2150-\\u215F\\u2189\\u2190\\u2192"   \
    "\\u2194\\u2215\\u2216\\u2223\\u2225\\u226A\\u226B\\u2329\\u232A\\u2A74\\u3008-\\u300B\\u301D\\u301E"    \
    "\\u33A7\\u33AE\\u33C6\\u33DE\\u33DF\\uFE13\\uFE16\\uFE3D-\\uFE40\\uFE55\\uFE56\\uFE61\\uFE64\\uFE65"    \
    "\\uFE68\\uFF02\\uFF0A\\uFF0F\\uFF1A\\uFF1C\\uFF1E\\uFF1F\\uFF3C\\uFF5C\\uFFE9\\uFFEB"

constexpr ParamChoice SchemeChoices[] = {
    {"russian", "Русский → латиница (BGN/PCGN)", "Russian to Latin (BGN/PCGN)"},
    {"latin-ascii", "Любой алфавит → ASCII", "Any script to ASCII"},
};
// The ICU transliterator of each scheme, in the order of SchemeChoices. The plain ASCII of the
// hard sign (ʺ) would be a double quote, which no name may hold: it is dropped, as ASCII
// spellings of Russian do. The characters whose plain ASCII holds a character that no name may
// hold (guillemets become "<<" and ">>", the fullwidth question mark "?", "½" becomes " 1/2") are
// left as they are (AsciiKeeps), so that a transliterated name never stops a batch.
constexpr const char* SchemeIds[] = {"Russian-Latin/BGN",
                                     "Any-Latin; [\\u02BA] Remove; [^" AsciiKeepsPattern "] Latin-ASCII"};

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
