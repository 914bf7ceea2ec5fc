#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillory {

/// What an entry of a folder is, as the file list and the batch see it.
enum class EntryKind {
    File,    ///< a regular file
    Link,    ///< a symbolic link that does not lead to a folder (dangling links included)
    Folder,  ///< a folder, or a symbolic link that leads to one
    Special, ///< a device node, FIFO or socket
};

struct FolderItem
{
    std::string name;
    EntryKind kind;
};

/// The part of a folder that a batch walk needs: what bears a name, and a move that never
/// replaces. Names are relative to the folder.
class FolderState
{
public:
    virtual ~FolderState() = default;
    /// The kind of the entry of that name, or nothing when there is none.
    virtual std::optional<EntryKind> Lookup(const std::string& name) = 0;
    /// Moves an entry to a new name without ever replacing an existing one. Returns 0 or the errno
    /// of the refusal (EEXIST when the new name is taken).
    virtual int Move(const std::string& from, const std::string& to) = 0;
};

/// The file system as the program uses it: the process's current folder, reading it, and moves
/// relative to it. Tests put fakes or fault-injecting wrappers in its place.
class FileSystem : public FolderState
{
public:
    /// The current folder as the system reports it (symbolic links resolved).
    virtual std::string CurrentFolder() = 0;
    /// Makes path the current folder; throws IoError when the system refuses.
    virtual void ChangeFolder(const std::string& path) = 0;
    /// The entries of the current folder, "." and ".." left out, in the system's order. A folder
    /// that cannot be read gives no entries.
    virtual std::vector<FolderItem> ReadCurrentFolder() = 0;
    /// True when path names a folder (or a link to one).
    virtual bool IsFolder(const std::string& path) = 0;
};

/// The real file system of the machine.
class LinuxFileSystem : public FileSystem
{
public:
    std::string CurrentFolder() override;
    void ChangeFolder(const std::string& path) override;
    std::vector<FolderItem> ReadCurrentFolder() override;
    bool IsFolder(const std::string& path) override;
    std::optional<EntryKind> Lookup(const std::string& name) override;
    /// renameat2 with RENAME_NOREPLACE; where a file system refuses the flag, link and unlink for a
    /// regular file, otherwise a refusal. A change of letter case only on a case-insensitive file
    /// system, where the new name is the file itself, goes through.
    int Move(const std::string& from, const std::string& to) override;
};

} // namespace quillory
