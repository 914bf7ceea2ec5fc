// The regular expression: every match of an ICU pattern in the stem is replaced by a text made of
// the match's groups, a counter and literal text.
#include "rules/counter_number.h"
#include "rules/icu_text.h"
#include "rules/printable_name.h"
#include "rules/recipe.h"

#include <optional>
#include <string>
#include <vector>

#include <unicode/regex.h>
#include <unicode/utypes.h>

namespace quillory {

namespace {

// How long one search may run, in ICU's steps of the match engine (a count of its operations, the
// same on every machine; a step takes 0.1 to 0.25 ms on a 2-core virtual machine of 2026): a search
// of cubic cost, such as "(.*)(.*)x" over a name of 255 bytes, takes about 300; one that backtracks
// without end is stopped after about a quarter of a second.
constexpr std::int32_t TimeLimitSteps = 1000;

constexpr ParamSpec RegexParams[] = {
    {.name = "search",
     .type = ParamType::String,
     .valueName = "PATTERN",
     .required = true,
     .nonEmpty = true,
     .russian = "Регулярное выражение",
     .english = "Regular expression",
     .help = "the pattern to find (an ICU regular expression); every match is replaced"},
    {.name = "replace",
     .type = ParamType::String,
     .valueName = "TEXT",
     .russian = "Заменить на",
     .english = "Replace with",
     .help = "the replacement: $0 to $9 for the groups, $# for a counter, \\$ for a dollar, \\\\ for a "
             "backslash"},
    {.name = "ignore-case",
     .type = ParamType::Flag,
     .russian = "Не учитывать регистр букв",
     .english = "Ignore letter case",
     .help = "match letters in any case"},
    CounterStartParam,
    CounterStepParam,
    CounterWidthParam,
};

// One piece of a replacement: literal text, a group of the match, or the counter's number.
struct Piece
{
    enum Kind { Literal, Group, Counter };
    Kind kind = Literal;
    Text text;     // Literal
    int group = 0; // Group
};

// The pieces of a replacement text. Throws RecipeError for a "$" or "\" that starts nothing known,
// and for a group beyond the pattern's `groups`.
std::vector<Piece> ParseReplacement(const Text& replacement, int groups)
{
    std::vector<Piece> pieces;
    const auto literal = [&pieces](char32_t c) {
        if (pieces.empty() || pieces.back().kind != Piece::Literal)
            pieces.push_back({});
        pieces.back().text.push_back(c);
    };
    const auto fail = [&replacement](const std::string& what) {
        throw RecipeError("--replace '" + PrintableName(EncodeName(replacement)) + "': " + what);
    };
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char32_t c = replacement[i];
        const char32_t next = i + 1 < replacement.size() ? replacement[i + 1] : U'\0';
        if (c == U'\\') {
            if (next != U'\\' && next != U'$')
                fail("a backslash goes before \"$\" or \"\\\" only (write \\\\ for a backslash)");
            literal(next);
            ++i;
        } else if (c == U'$') {
            if (next == U'#') {
                pieces.push_back({Piece::Counter, {}, 0});
            } else if (next >= U'0' && next <= U'9') {
                const int group = static_cast<int>(next - U'0');
                if (group > groups)
                    fail("$" + std::to_string(group) + " names a group the pattern lacks (it has " +
                         std::to_string(groups) + ")");
                pieces.push_back({Piece::Group, {}, group});
            } else {
                fail("a \"$\" goes before a group number 0 to 9 or \"#\" (write \\$ for a dollar)");
            }
            ++i;
        } else {
            literal(c);
        }
    }
    return pieces;
}

// The rule keeps one matcher, which holds the state of a search: a compiled recipe is used by one
// thread at a time.
class RegexRule : public Rule
{
public:
    RegexRule(std::unique_ptr<icu::RegexPattern> pattern, std::unique_ptr<icu::RegexMatcher> matcher,
              std::vector<Piece> replacement, std::optional<CounterNumber> counter)
        : m_pattern(std::move(pattern)), m_matcher(std::move(matcher)), m_replacement(std::move(replacement)),
          m_counter(counter)
    {
    }

    void Apply(Text& stem, const NameContext& context, RuleRefusal& refusal) const override
    {
        m_input = ToIcu(stem);
        m_matcher->reset(m_input);
        UErrorCode status = U_ZERO_ERROR;
        Text result;
        std::int32_t copied = 0;
        bool matched = false;
        while (m_matcher->find(status)) {
            matched = true;
            const std::int32_t start = m_matcher->start(status);
            AppendFromIcu(result, m_input, copied, start);
            AppendReplacement(result, context, status);
            copied = m_matcher->end(status);
        }
        // A search past its time limit, or out of the memory it may take to backtrack, is one
        // that runs away on this name: the file keeps its name rather than get half a result.
        if (U_FAILURE(status)) {
            refusal = RuleRefusal::PatternTimedOut;
            return;
        }
        if (!matched)
            return;
        AppendFromIcu(result, m_input, copied, m_input.length());
        stem = std::move(result);
    }

private:
    void AppendReplacement(Text& result, const NameContext& context, UErrorCode& status) const
    {
        for (const Piece& piece : m_replacement) {
            switch (piece.kind) {
            case Piece::Literal:
                result += piece.text;
                break;
            case Piece::Group: {
                // A group that took no part in the match gives nothing.
                const std::int32_t start = m_matcher->start(piece.group, status);
                if (start >= 0)
                    AppendFromIcu(result, m_input, start, m_matcher->end(piece.group, status));
                break;
            }
            case Piece::Counter:
                m_counter->AppendAt(result, context.position);
                break;
            }
        }
    }

    std::unique_ptr<icu::RegexPattern> m_pattern; // outlives its matcher
    std::unique_ptr<icu::RegexMatcher> m_matcher;
    std::vector<Piece> m_replacement;
    std::optional<CounterNumber> m_counter;
    mutable icu::UnicodeString m_input; // the stem being searched, which the matcher reads
};

std::unique_ptr<Rule> CompileRegex(const ParamValues& values)
{
    const std::string& search = values.Text("search");
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        ToIcu(DecodeName(search)), values.Flag("ignore-case") ? UREGEX_CASE_INSENSITIVE : 0, where, status));
    if (U_FAILURE(status))
        throw RecipeError("--search '" + PrintableName(search) + "' is not a regular expression: " +
                          u_errorName(status) + " at offset " + std::to_string(where.offset));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    if (U_SUCCESS(status))
        matcher->setTimeLimit(TimeLimitSteps, status);
    if (U_FAILURE(status))
        throw RecipeError("--search '" + PrintableName(search) + "': " + u_errorName(status));

    std::vector<Piece> replacement =
        ParseReplacement(DecodeName(values.Text("replace")), matcher->groupCount());
    std::optional<CounterNumber> counter;
    for (const Piece& piece : replacement) {
        if (piece.kind == Piece::Counter && !counter)
            counter.emplace(values);
    }
    return std::make_unique<RegexRule>(std::move(pattern), std::move(matcher), std::move(replacement),
                                       counter);
}

} // namespace

extern const RuleKindInfo RegexRuleKind{"regex",
                                        "Регулярное выражение",
                                        "Regular expression",
                                        "replace every match of a regular expression",
                                        RegexParams,
                                        CompileRegex};

} // namespace quillory
