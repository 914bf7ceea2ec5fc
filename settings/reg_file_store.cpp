/*
 * Serves every key operation from a fresh parse of the file, so edits made by hand between two
 * calls are seen. A change edits the parsed document in memory, then checks access and saves the
 * whole text. Load raises on unreadable or malformed input before Save can run, while a refused
 * change comes back as false.
 */
#include "settings/reg_file_store.h"

#include "settings/key_store_error.h"
#include "settings/reg_file.h"

namespace quillory {

struct RegFileStore::Loaded
{
    bool exists = false;
    RegFileDocument document;
};

RegFileStore::RegFileStore(std::filesystem::path file, std::string rootName)
    : m_file(std::move(file)), m_root(std::move(rootName))
{
}

RegFileStore::Loaded RegFileStore::Load() const
{
    const StoreFileContents contents = ReadStoreFile(m_file);
    // A missing file passes this check and yields an empty document with exists false.
    if (contents.exists && !contents.readable)
        throw KeyStoreError::CannotReadFile(m_file.string(), contents.problem);
    Loaded loaded;
    loaded.exists = contents.exists;
    if (contents.readable) {
        try {
            loaded.document = RegFileDocument::Parse(contents.bytes);
        } catch (const StoreSyntaxError& error) {
            throw KeyStoreError::Unreadable(m_file.string(), error.Line(), error.what());
        }
    }
    return loaded;
}

bool RegFileStore::Save(const RegFileDocument& document) const
{
    // Never write a file that the next read would refuse as too large.
    const std::string text = document.Serialize();
    // The limit is inclusive, as in ReadStoreFile: 1048576 bytes are written, 1048577 give false
    // before a temporary file is made.
    return text.size() <= kMaxStoreFileSize && WriteFileAtomically(m_file, text, m_beforeReplace);
}

bool RegFileStore::OpenKey(const std::string& path, bool create)
{
    Loaded loaded = Load();
    // Opening an existing key writes nothing; the result only tells whether the file could be
    // rewritten.
    if (loaded.exists && loaded.document.HasKey(m_root, path))
        return MayRewriteFile(m_file);
    if (!create)
        return false;
    // The configuration folder is private to the user, as the XDG base directory rules ask.
    const std::filesystem::path folder = m_file.has_parent_path() ? m_file.parent_path() : ".";
    if (!PrepareFolder(folder, std::filesystem::perms::owner_all))
        return false;
    // Asked only of an existing file, because the access check fails on a missing one and would
    // block its creation.
    if (loaded.exists && !MayRewriteFile(m_file))
        return false;
    loaded.document.AddKey(m_root, path);
    return Save(loaded.document);
}

std::optional<StoredValue> RegFileStore::ReadValue(const std::string& path, const std::string& name)
{
    const Loaded loaded = Load();
    return loaded.document.Value(m_root, path, name);
}

bool RegFileStore::WriteString(const std::string& path, const std::string& name, const std::string& value)
{
    Loaded loaded = Load();
    if (!loaded.exists || !loaded.document.SetString(m_root, path, name, value))
        return false;
    return MayRewriteFile(m_file) && Save(loaded.document);
}

bool RegFileStore::DeleteKey(const std::string& path)
{
    Loaded loaded = Load();
    // When no section matches, the file is left alone and the caller gets false.
    if (!loaded.exists || !loaded.document.RemoveKey(m_root, path))
        return false;
    return MayRewriteFile(m_file) && Save(loaded.document);
}

} // namespace quillory
