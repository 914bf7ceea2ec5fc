#pragma once

#include <string>
#include <string_view>

namespace quillory {

/// A name as printed: backslashes doubled, control characters and bytes that are not UTF-8 as
/// \xNN, and the C1 controls and the bidirectional controls as \uNNNN, so every name stays on its
/// line, reads in its true order and can be told apart.
std::string PrintableName(const std::string& name);
/// The same, appended to `out`: no string of its own for a name that needs no escape.
void AppendPrintableName(std::string& out, std::string_view name);

/// Characters that a terminal acts on rather than shows: the C1 controls, and the controls that
/// reorder text (embeddings, overrides, isolates and the directional marks).
bool IsInvisibleControl(char32_t c);

} // namespace quillory
