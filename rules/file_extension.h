#pragma once

#include "rules/text.h"

namespace quillory {

/// The extension of a file name: from its last "." to the end, the dot included, when no "/"
/// follows that dot; otherwise empty. «report.final.docx» gives «.docx», «.htaccess» gives
/// «.htaccess», «README» gives nothing.
Text FileExtension(std::u32string_view name);

/// A name split at its extension: the stem before it and the extension (FileExtension), views into
/// the name that together give it back.
struct StemAndExtension
{
    std::u32string_view stem;
    std::u32string_view extension;
};
StemAndExtension SplitAtExtension(std::u32string_view name);

} // namespace quillory
