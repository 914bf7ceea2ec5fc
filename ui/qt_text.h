#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quillory {

/// A file name's bytes as a QString. Bytes that are not UTF-8 become lone surrogates, so that
/// FromQString gives back exactly the same bytes.
QString ToQString(std::string_view bytes);

/// The bytes of a text from the window: UTF-8, lone surrogates turned back into the bytes they
/// stand for.
std::string FromQString(const QString& text);

} // namespace quillory
