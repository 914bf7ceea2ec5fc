/*
 * Runs both steps on one Registry, so the second starts with whatever root and key the first left.
 */
#include "settings/startup_settings.h"

#include "settings/punctuation_setting.h"
#include "settings/registry.h"

namespace quillory {

std::string RunStartupRegistrySteps(KeyStores& stores, ContextMenuEntry& contextMenu)
{
    Registry registry(stores, RootKey::ClassesRoot);
    contextMenu.CheckAndRepair(registry);
    return LoadPunctuationSet(registry);
}

} // namespace quillory
