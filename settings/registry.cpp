/*
 * Remembers the open key as a path, not a handle: each read or write finds the store by root and
 * passes the path again. A key deleted meanwhile therefore reads as missing.
 */
#include "settings/registry.h"

#include "settings/key_store_error.h"

namespace quillory {

Registry::Registry(KeyStores& stores, RootKey root) : m_stores(stores), m_root(root) {}

void Registry::SetRootKey(RootKey root)
{
    CloseKey();
    m_root = root;
}

bool Registry::OpenKey(const std::string& path, bool canCreate)
{
    // Closed before the attempt, so an open that fails or raises leaves no key open.
    CloseKey();
    if (!m_stores.Store(m_root).OpenKey(path, canCreate))
        return false;
    m_openKey = path;
    return true;
}

std::string Registry::ReadString(const std::string& name)
{
    if (!m_openKey)
        return "";
    return ValueAsString(m_stores.Store(m_root).ReadValue(*m_openKey, name), name);
}

void Registry::WriteString(const std::string& name, const std::string& value)
{
    if (!m_openKey || !m_stores.Store(m_root).WriteString(*m_openKey, name, value))
        throw KeyStoreError::FailedToSetData(name);
}

bool Registry::DeleteKey(const std::string& path)
{
    return m_stores.Store(m_root).DeleteKey(path);
}

} // namespace quillory
