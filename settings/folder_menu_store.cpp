#include "settings/folder_menu_store.h"

#include "rules/text.h"

#include "settings/folder_menu_files.h"
#include "settings/key_file.h"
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
namespace fs = std::filesystem;

namespace {

enum class EntryKey { None, Entry, Command };

bool SameAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

EntryKey KeyOf(std::string_view path)
{
    if (SameAscii(path, "Directory\\shell\\Quillory"))
        return EntryKey::Entry;
    if (SameAscii(path, "Directory\\shell\\Quillory\\command"))
        return EntryKey::Command;
    return EntryKey::None;
}

// A file that follows the primary one: its place under the data folder, its contents for a menu
// text and a program, the test that a file found in its place is one of its kind, and the program
// it starts.
struct Follower
{
    const char* file;
    std::string (*format)(const MenuName& name, std::string_view programPath);
    void (*check)(std::string_view text);
    std::optional<std::string> (*program)(std::string_view text);
};

constexpr Follower kFollowers[] = {
    {"kio/servicemenus/quillory-folder.desktop", FormatServiceMenu, CheckServiceMenu, ProgramOfServiceMenu},
    {"kservices5/ServiceMenus/quillory-folder.desktop", FormatServiceMenu, CheckServiceMenu,
     ProgramOfServiceMenu},
    {"nemo/actions/quillory-folder.nemo_action", FormatNemoAction, CheckNemoAction, ProgramOfNemoAction},
    {"Thunar/sendto/quillory-folder.desktop", FormatSendToEntry, CheckSendToEntry, ProgramOfSendToEntry},
    {"nautilus-python/extensions/quillory-folder.py", FormatNautilusExtension, CheckNautilusExtension,
     ProgramOfNautilusExtension},
};

struct LoadedEntry
{
    bool exists = false;
    bool readable = false;
    FolderEntry entry;
};

LoadedEntry LoadEntry(const fs::path& file)
{
    const StoreFileContents contents = ReadStoreFile(file);
    LoadedEntry loaded{contents.exists, contents.readable, {}};
    if (contents.readable) {
        try {
            loaded.entry = ParseActionsEntry(contents.bytes);
        } catch (const StoreSyntaxError& error) {
            throw KeyStoreError::Unreadable(file.string(), error.Line(), error.what());
        }
    }
    return loaded;
}

// What lies in a follower's place: nothing, a file of its format (ours), something that cannot be
// read as a file, or a file of another format, which is someone else's.
struct FollowerPlace
{
    enum { Empty, Ours, Unreadable, Foreign } occupant;
    std::size_t line = 0;
    std::string reason;
};

FollowerPlace InspectFollower(const fs::path& file, const Follower& follower)
{
    const StoreFileContents contents = ReadStoreFile(file);
    if (!contents.exists)
        return {FollowerPlace::Empty, 0, ""};
    if (!contents.readable)
        return {FollowerPlace::Unreadable, 0, ""};
    try {
        follower.check(contents.bytes);
    } catch (const StoreSyntaxError& error) {
        return {FollowerPlace::Foreign, error.Line(), error.what()};
    }
    return {FollowerPlace::Ours, 0, ""};
}

// The folder handler exactly as earlier versions wrote it.
std::string OldFolderHandlerText(const std::string& name, const std::optional<std::string>& exec)
{
    std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeDesktopString(name) + "\n";
    if (exec)
        text += "Exec=" + EscapeDesktopString(*exec) + "\n";
    text += "MimeType=inode/directory;\nNoDisplay=true\nTerminal=false\n";
    if (name.empty() || !exec || exec->empty())
        text += "Hidden=true\n";
    return text;
}

bool IsOldFolderHandler(const std::string& bytes)
{
    KeyFile file;
    try {
        file = ParseKeyFile(bytes);
    } catch (const StoreSyntaxError&) {
        return false; // not a key file at all, so certainly not the one we wrote
    }
    const KeyFileGroup& main = file.groups.front();
    return bytes == OldFolderHandlerText(main.String("Name").value_or(""), main.String("Exec"));
}

// File managers that read a folder's MIME cache would go on offering a removed handler until the
// cache is rebuilt; a missing tool or a failed run is not looked at. The tool is taken from the
// system's own folder, never found through PATH: as root, a folder of PATH that a user can write
// would make root run that user's program.
void RefreshMimeCache(const fs::path& folder)
{
    std::error_code error;
    if (!fs::exists(folder / "mimeinfo.cache", error))
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "/usr/bin/update-desktop-database";
    std::string folderText = folder.string();
    char* argv[] = {program.data(), folderText.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Whether a menu file that starts `program` belongs to the program at `self`: it names that very
// program, or a program that is gone, whose entry nobody else can use.
bool StartsThisOrMissingProgram(const std::string& program, const fs::path& self)
{
    std::error_code error;
    if (program == self.string() || !fs::exists(program, error))
        return true;
    return fs::equivalent(program, self, error);
}

// Removes `folder` and then each parent of it below `top` while they are empty.
void RemoveEmptyFolders(fs::path folder, const fs::path& top)
{
    while (folder != top && folder.string().starts_with(top.string()) && ::rmdir(folder.c_str()) == 0)
        folder = folder.parent_path();
}

} // namespace

FolderMenuStore::FolderMenuStore(fs::path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

void FolderMenuStore::SetMenuTextTranslator(MenuTextTranslator translator)
{
    m_translator = std::move(translator);
}

std::vector<LocalizedText> FolderMenuStore::Translations(std::string_view text) const
{
    return m_translator ? m_translator(text) : std::vector<LocalizedText>{};
}

bool FolderMenuStore::Save(const FolderEntry& entry) const
{
    const std::optional<std::string> program =
        entry.IsComplete() ? ProgramOfFolderCommand(*entry.exec, kFilePlaceholder) : std::nullopt;
    if (program) {
        for (const Follower& follower : kFollowers) {
            const fs::path file = m_dataFolder / follower.file;
            const FollowerPlace place = InspectFollower(file, follower);
            if (place.occupant == FollowerPlace::Foreign)
                throw KeyStoreError::Unreadable(file.string(), place.line, place.reason);
            if (place.occupant == FollowerPlace::Unreadable)
                return false;
        }
        for (const Follower& follower : kFollowers) {
            const fs::path file = m_dataFolder / follower.file;
            if (!PrepareFolder(file.parent_path(), fs::perms(0755)) ||
                !Replace(file, follower.format({entry.name, Translations(entry.name)}, *program)))
                return false;
        }
    }
    if (!Replace(PrimaryFile(), FormatActionsEntry(entry, Translations(entry.name))))
        return false;
    // Without a whole entry of the program's own command the others have nothing to follow.
    if (!program)
        RemoveFollowers();
    return true;
}

bool FolderMenuStore::Replace(const fs::path& file, const std::string& contents) const
{
    BeforeReplaceHook hook;
    if (m_beforeReplace)
        hook = [this, &file] { return m_beforeReplace(file); };
    return WriteFileAtomically(file, contents, hook);
}

void FolderMenuStore::RemoveFollowers() const
{
    for (const Follower& follower : kFollowers) {
        const fs::path file = m_dataFolder / follower.file;
        if (InspectFollower(file, follower).occupant == FollowerPlace::Ours)
            ::unlink(file.c_str());
    }
}

bool FolderMenuStore::OpenKey(const std::string& path, bool create)
{
    const EntryKey key = KeyOf(path);
    if (key == EntryKey::None)
        return false;
    LoadedEntry loaded = LoadEntry(PrimaryFile());
    if (loaded.exists && !loaded.readable)
        return false;
    if (!loaded.exists) {
        if (!create || !PrepareFolder(PrimaryFile().parent_path(), fs::perms(0755)))
            return false;
        FolderEntry entry;
        if (key == EntryKey::Command)
            entry.exec = "";
        return Save(entry);
    }
    if (!MayRewriteFile(PrimaryFile()))
        return false;
    if (key == EntryKey::Entry || loaded.entry.exec)
        return true;
    if (!create)
        return false;
    loaded.entry.exec = "";
    return Save(loaded.entry);
}

std::optional<StoredValue> FolderMenuStore::ReadValue(const std::string& path, const std::string& name)
{
    const EntryKey key = KeyOf(path);
    if (key == EntryKey::None || !name.empty())
        return std::nullopt;
    const LoadedEntry loaded = LoadEntry(PrimaryFile());
    if (!loaded.readable)
        return std::nullopt;
    if (key == EntryKey::Entry)
        return StoredValue{kTypeString, loaded.entry.name, true};
    if (!loaded.entry.exec)
        return std::nullopt;
    return StoredValue{kTypeString, *loaded.entry.exec, true};
}

bool FolderMenuStore::WriteString(const std::string& path, const std::string& name, const std::string& value)
{
    const EntryKey key = KeyOf(path);
    // The files are UTF-8 throughout; file managers skip a file that is not.
    if (key == EntryKey::None || !name.empty() || value.find('\0') != std::string::npos ||
        !IsValidUtf8(value))
        return false;
    LoadedEntry loaded = LoadEntry(PrimaryFile());
    if (!loaded.readable || (key == EntryKey::Command && !loaded.entry.exec) ||
        !MayRewriteFile(PrimaryFile()))
        return false;
    (key == EntryKey::Entry ? loaded.entry.name : *loaded.entry.exec) = value;
    return Save(loaded.entry);
}

bool FolderMenuStore::DeleteKey(const std::string& path)
{
    const EntryKey key = KeyOf(path);
    if (key == EntryKey::Entry) {
        if (::unlink(PrimaryFile().c_str()) != 0) {
            // Without the primary file the others are left over from an interrupted change; a
            // primary file that stays keeps them, so the set still matches it.
            if (errno == ENOENT)
                RemoveFollowers();
            return false;
        }
        RemoveFollowers();
        return true;
    }
    if (key != EntryKey::Command)
        return false;
    LoadedEntry loaded = LoadEntry(PrimaryFile());
    if (!loaded.readable || !loaded.entry.exec || !MayRewriteFile(PrimaryFile()))
        return false;
    loaded.entry.exec.reset();
    return Save(loaded.entry);
}

void FolderMenuStore::RemoveOldFolderHandler() const
{
    const fs::path file = m_dataFolder / kOldFolderHandler;
    const StoreFileContents contents = ReadStoreFile(file);
    if (!contents.readable || !IsOldFolderHandler(contents.bytes) || ::unlink(file.c_str()) != 0)
        return;
    RefreshMimeCache(file.parent_path());
}

std::vector<fs::path> FolderMenuStore::RemoveOwnFiles(std::string_view menuText,
                                                      const fs::path& programPath) const
{
    std::vector<fs::path> removed;
    std::vector<std::string> menuTexts{std::string(menuText)};
    const auto remove = [&](const fs::path& file) {
        if (::unlink(file.c_str()) == 0)
            removed.push_back(file);
    };
    // Exactly as this version or an earlier one wrote it: with the translations or without.
    const auto writtenAsEither = [&](const std::string& bytes, const auto& format, const std::string& text) {
        return bytes == format(Translations(text)) || bytes == format(std::vector<LocalizedText>{});
    };

    const StoreFileContents primary = ReadStoreFile(PrimaryFile());
    if (primary.readable) {
        try {
            const FolderEntry entry = ParseActionsEntry(primary.bytes);
            const std::optional<std::string> program =
                entry.exec ? ProgramOfFolderCommand(*entry.exec, kFilePlaceholder) : std::nullopt;
            const bool ours = writtenAsEither(
                primary.bytes,
                [&](const std::vector<LocalizedText>& translations) {
                    return FormatActionsEntry(entry, translations);
                },
                entry.name);
            if (ours && (!program || StartsThisOrMissingProgram(*program, programPath)))
                remove(PrimaryFile());
            menuTexts.push_back(entry.name);
        } catch (const StoreSyntaxError&) {
            // not an entry at all, so certainly not the program's
        }
    }
    for (const Follower& follower : kFollowers) {
        const fs::path file = m_dataFolder / follower.file;
        const StoreFileContents contents = ReadStoreFile(file);
        const std::optional<std::string> program =
            contents.readable ? follower.program(contents.bytes) : std::nullopt;
        if (!program || !StartsThisOrMissingProgram(*program, programPath))
            continue;
        for (const std::string& text : menuTexts) {
            const auto format = [&](const std::vector<LocalizedText>& translations) {
                return follower.format({text, translations}, *program);
            };
            if (writtenAsEither(contents.bytes, format, text)) {
                remove(file);
                break;
            }
        }
    }
    RemoveOldFolderHandler();
    RemoveEmptyFolders(PrimaryFile().parent_path(), m_dataFolder);
    for (const Follower& follower : kFollowers)
        RemoveEmptyFolders((m_dataFolder / follower.file).parent_path(), m_dataFolder);
    return removed;
}

} // namespace quillory
