#pragma once

#include "rules/rename_options.h"
#include "rules/text.h"

#include <cstddef>
#include <string_view>

namespace quillory {

/// Builds new names for one set of options, over one batch. The option texts are decoded once, so a
/// batch that builds many names pays for that only once. Each name is built from the name, the
/// options and its place in the batch: its position in list order and the list's length, which a
/// rule that counts files (numbering) needs; the rules of today use the name alone.
class NameBuilder
{
public:
    /// A builder for a batch of `listLength` names.
    explicit NameBuilder(const RenameOptions& options, std::size_t listLength = 1);

    /// See BuildNewName.
    NewNameResult Build(std::string_view name) const;
    /// The same on a decoded name; the new name is returned decoded too.
    Text BuildText(std::u32string_view name, bool& accepted) const { return BuildText(name, 0, accepted); }
    /// The new name of the name at `position` (from 0) of the batch's list.
    Text BuildText(std::u32string_view name, std::size_t position, bool& accepted) const;

    std::size_t ListLength() const { return m_listLength; }

private:
    RenameOptions m_options;
    std::size_t m_listLength;
    Text m_searchText;
    Text m_replacementText;
    Text m_addText;
    Text m_addPositionText;
    Text m_shiftFromText;
    Text m_punctuation;
};

/// Turns one file name (bytes, without folder) into the name the file is to get: splits off the
/// extension when KeepExtension is on, applies the operation of the selected mode, puts the
/// extension back and checks for forbidden characters. Throws ConversionError when Addition or
/// NumberShift meets a text that is not a number.
NewNameResult BuildNewName(std::string_view name, const RenameOptions& options);

} // namespace quillory
