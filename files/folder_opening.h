#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillory {

/// What tells one folder from another while a run lasts: its device and inode, and the mount it
/// is reached through (a file system mounted on a sub-folder has a mount of its own).
struct FolderIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t mount = 0; ///< the kernel's mount id, or the device where the kernel gives none
    /// The same folder: device and inode (the mount a folder is reached through is no part of it).
    bool SameFolderAs(const FolderIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

/// The identity of the open folder `folder`, or nothing with errno set.
std::optional<FolderIdentity> IdentityOfFolder(int folder);

/// Opens the folder `path` (absolute, or relative to the folder `base`, AT_FDCWD for the working
/// folder) for looks and moves inside it (O_PATH), following symbolic links as a change of working
/// folder would; it needs search permission only. A path longer than the system takes in one
/// call is opened a part at a time. Returns the descriptor, or -1 with errno set.
int OpenFolder(int base, const std::string& path);

/// Opens the entry `name` of the folder `parent` as OpenFolder does, but only when it is a folder
/// itself: a symbolic link is never followed (ENOTDIR). Returns the descriptor, or -1 with errno
/// set.
int OpenSubFolder(int parent, const std::string& name);

} // namespace quillory
