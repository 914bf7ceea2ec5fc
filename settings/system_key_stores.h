#pragma once

#include "settings/folder_menu_store.h"
#include "settings/key_store.h"
#include "settings/reg_file_store.h"

#include <filesystem>

namespace quillory {

/// The user's store file: $XDG_CONFIG_HOME/quillory/user.reg, or ~/.config/quillory/user.reg when
/// that variable is unset, empty or not an absolute path.
std::filesystem::path UserStoreFile();

/// The machine-wide data folder of the folder menu entry's files: $QUILLORY_SYSTEM_DATA_DIR when that
/// variable is set and not empty, otherwise /usr/local/share.
std::filesystem::path SystemDataFolder();

/// The real stores: HKEY_CURRENT_USER in the user's store file, HKEY_CLASSES_ROOT as the file
/// managers' menu files of the folder entry.
class SystemKeyStores : public KeyStores
{
public:
    /// The places named by the environment (UserStoreFile, SystemDataFolder).
    SystemKeyStores();
    SystemKeyStores(std::filesystem::path userStoreFile, std::filesystem::path dataFolder);

    KeyStore& Store(RootKey root) override;
    /// Removes the folder handler that earlier versions wrote (FolderMenuStore::RemoveOldFolderHandler).
    void RemoveRetiredEntries() override { m_classesRoot.RemoveOldFolderHandler(); }
    RegFileStore& CurrentUser() { return m_currentUser; }
    FolderMenuStore& ClassesRoot() { return m_classesRoot; }

private:
    RegFileStore m_currentUser;
    FolderMenuStore m_classesRoot;
};

} // namespace quillory
