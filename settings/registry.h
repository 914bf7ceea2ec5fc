#pragma once

#include "settings/key_store.h"

#include <optional>
#include <string>

namespace quillory {

/// The registry object that the handlers create and release: a root and at most one open key.
/// Opening a key closes the one open before; choosing another root or destroying the object
/// closes it too. Key paths are relative to the root.
class Registry
{
public:
    explicit Registry(KeyStores& stores, RootKey root = RootKey::CurrentUser);

    RootKey Root() const { return m_root; }
    /// Chooses another root; closes the open key.
    void SetRootKey(RootKey root);
    /// Opens `path` with full access, creating it when `canCreate`; true on success. A failed open
    /// leaves no key open.
    bool OpenKey(const std::string& path, bool canCreate);
    void CloseKey() { m_openKey.reset(); }
    bool HasOpenKey() const { return m_openKey.has_value(); }

    /// Reads a value of the open key as a string (see ValueAsString); "" when no key is open or the
    /// key has been deleted meanwhile. Raises KeyStoreError "Invalid data type for '<name>'".
    std::string ReadString(const std::string& name);
    /// Writes a string value into the open key; raises KeyStoreError "Failed to set data for
    /// '<name>'" when no key is open, the key has been deleted meanwhile, or the write fails.
    void WriteString(const std::string& name, const std::string& value);
    /// Deletes `path` with all its subkeys; true on success, false otherwise (never raises for a
    /// refused deletion).
    bool DeleteKey(const std::string& path);

private:
    KeyStores& m_stores;
    RootKey m_root;
    std::optional<std::string> m_openKey;
};

} // namespace quillory
