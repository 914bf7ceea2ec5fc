#pragma once

#include "settings/key_store.h"
#include "settings/store_file.h"

#include <filesystem>
#include <string>

namespace quillory {

struct FolderEntry;

/// The classes-root keys of the folder context-menu entry, kept as one desktop entry file in an
/// applications folder:
///   "Directory\shell\Quillory"          the file itself; its default value is Name=
///   "Directory\shell\Quillory\command"  the Exec= line; its default value is the command line
/// Other keys and named values do not exist here; a value that is not UTF-8 cannot be written. Deleting the
/// first key removes the file; deleting the command key alone removes the Exec line, which leaves the entry
/// hidden. After each change `update-desktop-database` refreshes the folder's cache when that tool is
/// installed.
///
/// Full access: the file and the folder are writable, or, to create the file, the folder (created
/// when missing) is. A file that is not a desktop entry raises KeyStoreError and is left alone.
class DesktopEntryStore : public KeyStore
{
public:
    static constexpr const char* kFileName = "quillory-folder.desktop";

    explicit DesktopEntryStore(std::filesystem::path applicationsFolder);

    std::filesystem::path EntryFile() const { return m_folder / kFileName; }
    /// Runs before each rewrite replaces the old file; see BeforeReplaceHook.
    void SetBeforeReplaceHook(BeforeReplaceHook hook) { m_beforeReplace = std::move(hook); }

    bool OpenKey(const std::string& path, bool create) override;
    std::optional<StoredValue> ReadValue(const std::string& path, const std::string& name) override;
    bool WriteString(const std::string& path, const std::string& name, const std::string& value) override;
    bool DeleteKey(const std::string& path) override;

private:
    bool Save(const FolderEntry& entry) const;
    void RefreshCache() const;

    std::filesystem::path m_folder;
    BeforeReplaceHook m_beforeReplace;
};

} // namespace quillory
