/*
 * Picks the places of the two stores from the environment and hands out the store that belongs to
 * a root key; the default constructor looks both places up when it runs.
 */
#include "settings/system_key_stores.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quillory {
namespace fs = std::filesystem;

namespace {

// An empty HOME counts as unset; the password entry of the effective user comes next, and "/"
// last.
fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

} // namespace

fs::path UserStoreFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path base = (config && *config == '/') ? fs::path(config) : HomeFolder() / ".config";
    return base / "quillory" / "user.reg";
}

fs::path SystemDataFolder()
{
    const char* data = std::getenv("QUILLORY_SYSTEM_DATA_DIR");
    return (data && *data) ? fs::path(data) : fs::path("/usr/local/share");
}

SystemKeyStores::SystemKeyStores() : SystemKeyStores(UserStoreFile(), SystemDataFolder()) {}

SystemKeyStores::SystemKeyStores(fs::path userStoreFile, fs::path dataFolder)
    : m_currentUser(std::move(userStoreFile), "HKEY_CURRENT_USER"), m_classesRoot(std::move(dataFolder))
{
}

KeyStore& SystemKeyStores::Store(RootKey root)
{
    // The two members are of different classes, so the conditional needs the cast to give both
    // branches one type.
    return root == RootKey::CurrentUser ? static_cast<KeyStore&>(m_currentUser) : m_classesRoot;
}

} // namespace quillory
