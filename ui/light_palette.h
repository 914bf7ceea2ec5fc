#pragma once

#include <QPalette>

namespace quillory {

/// The program's one light palette: dark text on light fields, whatever colour scheme the desktop
/// uses. The window is drawn over a light background picture, so a dark scheme's light text
/// would vanish on it. Every role of every colour group is set, so that nothing of a desktop's
/// palette shows through.
QPalette LightPalette();

} // namespace quillory
