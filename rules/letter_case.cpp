#include "rules/letter_case.h"

#include "rules/case_mapping.h"
#include "rules/rename_options.h"

#include <unicode/uchar.h>

namespace quillory {

namespace {

/// What a character does to the word it stands in, for the two capital styles.
enum class WordRole {
    CasedLetter,   ///< a letter with two case forms: it may start a word and take the capital
    UncasedLetter, ///< a letter without case (ß, CJK, Hangul): it starts or continues a word unchanged
    Mark,          ///< a combining mark: it belongs to the character before it and changes nothing
    Separator,     ///< a digit, a space, punctuation or an undecodable byte: the next letter starts a word
};

WordRole RoleInWord(char32_t c)
{
    // ASCII holds no letter without case and no mark; most names are ASCII.
    if (c < 0x80)
        return IsLetter(c) ? WordRole::CasedLetter : WordRole::Separator;
    if (IsOpaqueByte(c))
        return WordRole::Separator;
    const auto categories = U_GET_GC_MASK(static_cast<UChar32>(c));
    // A mark with case forms (the Greek iota subscript) still belongs to its base letter.
    if ((categories & U_GC_M_MASK) != 0)
        return WordRole::Mark;
    if (IsLetter(c))
        return WordRole::CasedLetter;
    if ((categories & U_GC_L_MASK) != 0)
        return WordRole::UncasedLetter;
    return WordRole::Separator;
}

Text CapitalizeFirstLetter(std::u32string_view stem)
{
    Text result = LowerAnsi(stem);
    for (char32_t& c : result) {
        const WordRole role = RoleInWord(c);
        if (role == WordRole::CasedLetter)
            c = UpperChar(c);
        // The first word starts at its first letter, which keeps its form when it has no case.
        if (role == WordRole::CasedLetter || role == WordRole::UncasedLetter)
            break;
    }
    return result;
}

Text CapitalizeEachWord(std::u32string_view stem)
{
    Text result = LowerAnsi(stem);
    bool wordStart = true;
    for (char32_t& c : result) {
        // The apostrophe belongs to its word: «o'neil» gives «O'neil», «'quoted'» stays as it is.
        const WordRole role = c == U'\'' ? WordRole::UncasedLetter : RoleInWord(c);
        switch (role) {
        case WordRole::CasedLetter:
            if (wordStart)
                c = UpperChar(c);
            wordStart = false;
            break;
        case WordRole::UncasedLetter:
            wordStart = false;
            break;
        case WordRole::Mark:
            break;
        case WordRole::Separator:
            wordStart = true;
            break;
        }
    }
    return result;
}

} // namespace

Text ApplyLetterCase(std::u32string_view stem, int caseStyle)
{
    switch (caseStyle) {
    case FirstWordCapital:
        return CapitalizeFirstLetter(stem);
    case EachWordCapital:
        return CapitalizeEachWord(stem);
    case AllUpper:
        return UpperAnsi(stem);
    case AllLower:
        return LowerAnsi(stem);
    default:
        return Text(stem);
    }
}

} // namespace quillory
