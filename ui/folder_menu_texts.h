#pragma once

#include "settings/folder_menu_store.h"

#include <ostream>

namespace quillory {

/// The translations of the folder menu entry's text in every catalogue of the window that the
/// resources hold (:/translations/quillory_<locale>.qm), each under the locale its file names; a new
/// catalogue brings its language to the menu files by itself. Needs no application object.
MenuTextTranslator FolderMenuTextTranslator();

/// The hidden --remove-folder-menu: takes the menu files that this program wrote out of the
/// machine-wide data folder (FolderMenuStore::RemoveOwnFiles) and names each removed file on `out`.
/// Runs without a display; returns the exit status, 1 when the program's own path cannot be read.
int RemoveFolderMenu(std::ostream& out, std::ostream& err);

} // namespace quillory
