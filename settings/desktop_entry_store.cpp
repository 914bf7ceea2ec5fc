/*
 * Presents one desktop entry file as two registry-like keys: the file stands for the entry key and
 * its Exec line for the command key. No contents are cached; a call that needs them loads the file
 * again, and rewrites go through Save, which replaces the whole file and then refreshes the MIME
 * cache. A key must exist, if need be through OpenKey with create, before WriteString accepts a
 * value for it. Writing the menu text and then the command takes a new file from hidden and
 * nameless, to hidden without a command, to complete.
 */
#include "settings/desktop_entry_store.h"

#include "rules/text.h"

#include "settings/desktop_entry.h"
#include "settings/key_store_error.h"
#include "settings/store_syntax_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillory {
namespace {

enum class EntryKey { None, Entry, Command };

bool SameAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Maps a key path to the part of the file it names, ignoring ASCII case; other paths become None,
// which the key methods refuse.
EntryKey KeyOf(std::string_view path)
{
    if (SameAscii(path, "Directory\\shell\\Quillory"))
        return EntryKey::Entry;
    if (SameAscii(path, "Directory\\shell\\Quillory\\command"))
        return EntryKey::Command;
    return EntryKey::None;
}

// A file can exist and yet be unreadable; OpenKey must tell that from a missing file, or it would
// go on to create one.
struct LoadedEntry
{
    bool exists = false;
    bool readable = false;
    FolderEntry entry;
};

LoadedEntry LoadEntry(const std::filesystem::path& file)
{
    const StoreFileContents contents = ReadStoreFile(file);
    LoadedEntry loaded{contents.exists, contents.readable, {}};
    if (contents.readable) {
        try {
            loaded.entry = ParseFolderEntry(contents.bytes);
        } catch (const StoreSyntaxError& error) {
            // Callers of the store get the file name and line in a KeyStoreError, rather than the
            // parser's own exception.
            throw KeyStoreError::Unreadable(file.string(), error.Line(), error.what());
        }
    }
    return loaded;
}

} // namespace

DesktopEntryStore::DesktopEntryStore(std::filesystem::path applicationsFolder)
    : m_folder(std::move(applicationsFolder))
{
}

bool DesktopEntryStore::Save(const FolderEntry& entry) const
{
    if (!WriteFileAtomically(EntryFile(), FormatFolderEntry(entry), m_beforeReplace))
        return false;
    RefreshCache();
    return true;
}

void DesktopEntryStore::RefreshCache() const
{
    // The MIME cache tells file managers which applications open folders; a missing tool or a
    // failed run only delays that until the next refresh, so the outcome is not looked at.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "update-desktop-database";
    std::string folder = m_folder.string();
    // posix_spawnp takes mutable, null-terminated argument strings, hence the two locals, which
    // must outlive the call.
    char* argv[] = {program.data(), folder.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // Waiting reaps the child, which would otherwise stay a zombie; a signal may interrupt the
        // wait, so EINTR repeats it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

bool DesktopEntryStore::OpenKey(const std::string& path, bool create)
{
    const EntryKey key = KeyOf(path);
    if (key == EntryKey::None)
        return false;
    LoadedEntry loaded = LoadEntry(EntryFile());
    if (loaded.exists && !loaded.readable)
        return false;
    if (!loaded.exists) {
        // Without create, a lookup leaves the disk untouched, the folder included.
        if (!create || !PrepareFolder(m_folder, std::filesystem::perms(0755)))
            return false;
        FolderEntry entry;
        // An empty but present command makes the command key exist, so WriteString can fill it;
        // the entry stays hidden until then.
        if (key == EntryKey::Command)
            entry.exec = "";
        return Save(entry);
    }
    if (!MayRewriteFile(EntryFile()))
        return false;
    if (key == EntryKey::Entry || loaded.entry.exec)
        return true;
    if (!create)
        return false;
    loaded.entry.exec = "";
    return Save(loaded.entry);
}

std::optional<StoredValue> DesktopEntryStore::ReadValue(const std::string& path, const std::string& name)
{
    const EntryKey key = KeyOf(path);
    if (key == EntryKey::None || !name.empty())
        return std::nullopt;
    const LoadedEntry loaded = LoadEntry(EntryFile());
    if (!loaded.readable)
        return std::nullopt;
    // A file without a Name line still gives a value here, the empty text.
    if (key == EntryKey::Entry)
        return StoredValue{kTypeString, loaded.entry.name, true};
    if (!loaded.entry.exec)
        return std::nullopt;
    return StoredValue{kTypeString, *loaded.entry.exec, true};
}

bool DesktopEntryStore::WriteString(const std::string& path, const std::string& name,
                                    const std::string& value)
{
    const EntryKey key = KeyOf(path);
    // Desktop entry files are UTF-8 throughout; file managers skip a file that is not.
    if (key == EntryKey::None || !name.empty() || value.find('\0') != std::string::npos ||
        !IsValidUtf8(value))
        return false;
    LoadedEntry loaded = LoadEntry(EntryFile());
    // The command is dereferenced below, so it must already be present.
    if (!loaded.readable || (key == EntryKey::Command && !loaded.entry.exec) || !MayRewriteFile(EntryFile()))
        return false;
    (key == EntryKey::Entry ? loaded.entry.name : *loaded.entry.exec) = value;
    return Save(loaded.entry);
}

bool DesktopEntryStore::DeleteKey(const std::string& path)
{
    const EntryKey key = KeyOf(path);
    if (key == EntryKey::Entry) {
        // A missing file also ends here as false, so the result alone does not tell absent from
        // forbidden.
        if (::unlink(EntryFile().c_str()) != 0)
            return false;
        RefreshCache();
        return true;
    }
    if (key != EntryKey::Command)
        return false;
    LoadedEntry loaded = LoadEntry(EntryFile());
    if (!loaded.readable || !loaded.entry.exec || !MayRewriteFile(EntryFile()))
        return false;
    // With the Exec line gone the menu text stays, and Save writes the entry as hidden.
    loaded.entry.exec.reset();
    return Save(loaded.entry);
}

} // namespace quillory
