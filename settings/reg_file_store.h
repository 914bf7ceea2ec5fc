#pragma once

#include "settings/key_store.h"
#include "settings/store_file.h"

#include <filesystem>
#include <string>

namespace quillory {

class RegFileDocument;

/// The keys of one root kept in a registry export text file that users may edit by hand (see
/// RegFileDocument). Each change rewrites the file whole through WriteFileAtomically. Every
/// operation raises KeyStoreError, and never rewrites the file, when the file exists but cannot be
/// read (see ReadStoreFile: "Cannot read the settings file '<file>': <reason>") or cannot be parsed
/// (naming the file and the line). A change that would make the file larger than
/// kMaxStoreFileSize fails instead of being written.
///
/// Full access: the file and its folder are writable, or, to create the file, its folder (created
/// when missing) is. Strings are written in the text form; strings stored as hex(1) or hex(2) are
/// read as UTF-16LE, as the registry's own export writes them.
class RegFileStore : public KeyStore
{
public:
    /// `rootName` is the name that the file's key lines begin with, e.g. "HKEY_CURRENT_USER".
    RegFileStore(std::filesystem::path file, std::string rootName);

    const std::filesystem::path& File() const { return m_file; }
    /// Runs before each rewrite replaces the old file; see BeforeReplaceHook.
    void SetBeforeReplaceHook(BeforeReplaceHook hook) { m_beforeReplace = std::move(hook); }

    bool OpenKey(const std::string& path, bool create) override;
    std::optional<StoredValue> ReadValue(const std::string& path, const std::string& name) override;
    bool WriteString(const std::string& path, const std::string& name, const std::string& value) override;
    bool DeleteKey(const std::string& path) override;

private:
    struct Loaded;
    Loaded Load() const;
    bool Save(const RegFileDocument& document) const;

    std::filesystem::path m_file;
    std::string m_root;
    BeforeReplaceHook m_beforeReplace;
};

} // namespace quillory
