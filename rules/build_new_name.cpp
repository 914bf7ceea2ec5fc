#include "rules/build_new_name.h"

#include "rules/addition.h"
#include "rules/file_extension.h"
#include "rules/file_name_check.h"
#include "rules/letter_case.h"
#include "rules/number_shift.h"
#include "rules/removal.h"
#include "rules/replacement.h"

namespace quillory {

NameBuilder::NameBuilder(const RenameOptions& options, std::size_t listLength)
    : m_options(options), m_listLength(listLength), m_searchText(DecodeName(options.SearchText)),
      m_replacementText(DecodeName(options.ReplacementText)), m_addText(DecodeName(options.AddText)),
      m_addPositionText(DecodeName(options.AddPositionText)),
      m_shiftFromText(DecodeName(options.ShiftFromText)), m_punctuation(DecodeName(options.Punctuation))
{
}

Text NameBuilder::BuildText(std::u32string_view name, std::size_t /*position*/, bool& accepted) const
{
    const auto [stem, extension] =
        m_options.KeepExtension ? SplitAtExtension(name) : StemAndExtension{name, {}};

    Text result;
    switch (m_options.Mode) {
    case RenameMode::None:
        result = stem;
        break;
    case RenameMode::LetterCase:
        result = ApplyLetterCase(stem, m_options.CaseStyle);
        break;
    case RenameMode::Removal:
        result = ApplyRemoval(stem, m_options.RemovalKind, m_punctuation);
        break;
    case RenameMode::Replacement:
        result = ApplyReplacement(stem, m_searchText, m_replacementText, m_options.MatchCase);
        break;
    case RenameMode::Addition:
        result = ApplyAddition(stem, m_options.AddPlace, m_addText, m_addPositionText);
        break;
    case RenameMode::NumberShift:
        result = ApplyNumberShift(stem, m_options.ShiftDirection, m_shiftFromText);
        break;
    }
    result += extension;
    accepted = IsAllowedFileName(result, name);
    return result;
}

NewNameResult NameBuilder::Build(std::string_view name) const
{
    NewNameResult result;
    result.NewName = EncodeName(BuildText(DecodeName(name), result.Accepted));
    return result;
}

NewNameResult BuildNewName(std::string_view name, const RenameOptions& options)
{
    return NameBuilder(options).Build(name);
}

} // namespace quillory
