#pragma once

#include "rules/rename_options.h"
#include "rules/text.h"

#include <string_view>

namespace quillory {

/// Builds new names for one set of options. The option texts are decoded once, so a batch that
/// builds many names pays for that only once; each name is built from the name and the options
/// alone.
class NameBuilder
{
public:
    explicit NameBuilder(const RenameOptions& options);

    /// See BuildNewName.
    NewNameResult Build(std::string_view name) const;
    /// The same on a decoded name; the new name is returned decoded too.
    Text BuildText(std::u32string_view name, bool& accepted) const;

private:
    RenameOptions m_options;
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
