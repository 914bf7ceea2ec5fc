#pragma once

#include "settings/desktop_entry_store.h"
#include "settings/key_store.h"
#include "settings/reg_file_store.h"

#include <filesystem>

namespace quillory {

/// The user's store file: $XDG_CONFIG_HOME/quillory/user.reg, or ~/.config/quillory/user.reg when
/// that variable is unset, empty or not an absolute path.
std::filesystem::path UserStoreFile();

/// The machine-wide applications folder of the folder entry: $QUILLORY_SYSTEM_DATA_DIR/applications
/// when that variable is set and not empty, otherwise /usr/local/share/applications.
std::filesystem::path SystemApplicationsFolder();

/// The real stores: HKEY_CURRENT_USER in the user's store file, HKEY_CLASSES_ROOT as the folder
/// desktop entry.
class SystemKeyStores : public KeyStores
{
public:
    /// The places named by the environment (UserStoreFile, SystemApplicationsFolder).
    SystemKeyStores();
    SystemKeyStores(std::filesystem::path userStoreFile, std::filesystem::path applicationsFolder);

    KeyStore& Store(RootKey root) override;
    RegFileStore& CurrentUser() { return m_currentUser; }
    DesktopEntryStore& ClassesRoot() { return m_classesRoot; }

private:
    RegFileStore m_currentUser;
    DesktopEntryStore m_classesRoot;
};

} // namespace quillory
