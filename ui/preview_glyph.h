#pragma once

#include <QIcon>

namespace quillory {

/// The preview button's glyph, an eye drawn in the colours of the other button glyphs, with a
/// greyed form for the disabled button.
QIcon PreviewGlyph();

} // namespace quillory
