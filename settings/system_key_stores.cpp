#include "settings/system_key_stores.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quillory {
namespace fs = std::filesystem;

namespace {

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

fs::path SystemApplicationsFolder()
{
    const char* data = std::getenv("QUILLORY_SYSTEM_DATA_DIR");
    const fs::path base = (data && *data) ? fs::path(data) : fs::path("/usr/local/share");
    return base / "applications";
}

SystemKeyStores::SystemKeyStores() : SystemKeyStores(UserStoreFile(), SystemApplicationsFolder()) {}

SystemKeyStores::SystemKeyStores(fs::path userStoreFile, fs::path applicationsFolder)
    : m_currentUser(std::move(userStoreFile), "HKEY_CURRENT_USER"),
      m_classesRoot(std::move(applicationsFolder))
{
}

KeyStore& SystemKeyStores::Store(RootKey root)
{
    return root == RootKey::CurrentUser ? static_cast<KeyStore&>(m_currentUser) : m_classesRoot;
}

} // namespace quillory
