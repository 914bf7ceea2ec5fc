#include "rules/letter_case.h"

#include "rules/case_mapping.h"
#include "rules/rename_options.h"

namespace quillory {

namespace {

Text CapitalizeFirstLetter(std::u32string_view stem)
{
    Text result = LowerAnsi(stem);
    for (char32_t& c : result) {
        if (IsLetter(c)) {
            c = UpperChar(c);
            break;
        }
    }
    return result;
}

Text CapitalizeEachWord(std::u32string_view stem)
{
    Text result = LowerAnsi(stem);
    bool wordStart = true;
    for (char32_t& c : result) {
        // The apostrophe belongs to its word: «o'neil» gives «O'neil», «'quoted'» stays as it is.
        if (IsLetter(c) || c == U'\'') {
            if (wordStart) {
                c = UpperChar(c);
                wordStart = false;
            }
        } else {
            wordStart = true;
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
