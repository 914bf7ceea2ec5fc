#pragma once

#include "settings/context_menu_entry.h"
#include "settings/key_store.h"

#include <string>

namespace quillory {

/// The two registry steps of the main window's creation, on one registry object: the context-menu
/// check and repair (HKEY_CLASSES_ROOT), then the load of the punctuation set (HKEY_CURRENT_USER).
/// Returns the loaded set. An error of either step leaves through the exception, before the set is
/// loaded, so the caller's set keeps its start value "?".
std::string RunStartupRegistrySteps(KeyStores& stores, ContextMenuEntry& contextMenu);

} // namespace quillory
