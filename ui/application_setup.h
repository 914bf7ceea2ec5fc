#pragma once

#include <QIcon>

namespace quillory {

/// The launcher's id: the name of its desktop file without ".desktop". Desktops match the
/// program's windows to the launcher by it, for the taskbar's icon and grouping.
inline constexpr const char* DesktopFileName = "io.github.orrinvale.quillory";

/// Makes the pictures, glyphs and icons of the resources available; may be called more than once.
void RegisterResources();

/// The application icon: the drawing where Qt has an SVG icon engine, otherwise the picture of
/// each size, 16 to 128 pixels.
QIcon ApplicationIcon();

/// Gives the application object the program's name, version, launcher id, icon and light
/// palette. Called once, after the application object is made and before any window.
void SetUpApplication();

} // namespace quillory
