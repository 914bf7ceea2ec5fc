#pragma once

#include <string>
#include <string_view>

namespace quillory {

/// A name as printed: backslashes doubled, control characters and bytes that are not UTF-8 as
/// \xNN, the characters that show nothing (IsUnseenCharacter) as \uNNNN, or \UNNNNNNNN above
/// U+FFFF, and the '>' of a "->" in the name as \x3E, so every name stays on its line, reads in its
/// true order, can be told apart, and the only "->" of a line "old -> new" is the one between them.
std::string PrintableName(const std::string& name);
/// The same, appended to `out`: no string of its own for a name that needs no escape.
void AppendPrintableName(std::string& out, std::string_view name);

/// Characters that a terminal acts on rather than shows: the C1 controls, and the controls that
/// reorder text (embeddings, overrides, isolates and the directional marks).
bool IsInvisibleControl(char32_t c);

/// The characters a printed name writes as code points: the invisible controls, and every other
/// character that shows nothing or ends a line of its own, so that two names which look alike on
/// the screen print apart: the format characters (Unicode category Cf: the zero-width space and
/// joiners, the word joiner, the byte order mark, the soft hyphen, tags, ...) and the line and
/// paragraph separators.
bool IsUnseenCharacter(char32_t c);

} // namespace quillory
