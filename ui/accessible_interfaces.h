#pragma once

namespace quillory {

/// Installs the accessible interfaces that tell assistive technology what Qt's own get wrong for
/// this program's windows: the main window is a frame, a LinkLabel is a link, and a drop-down
/// list is named by what it is for. Installing again does nothing.
void InstallAccessibleInterfaces();

} // namespace quillory
