#include "files/folder_opening.h"

#include "files/descriptor.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory {

namespace {

// The folder `path` relative to `base` in one call; `flags` are added to the opening's own.
int OpenInOneCall(int base, const char* path, int flags)
{
    const int folder = openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
    if (folder < 0)
        return -1;
    if (faccessat(folder, ".", X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        close(folder);
        errno = error;
        return -1;
    }
    return folder;
}

} // namespace

std::optional<FolderIdentity> IdentityOfFolder(int folder)
{
    struct statx info
    {
    };
    if (statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &info) != 0)
        return std::nullopt;
    FolderIdentity identity;
    identity.device = (static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
    identity.inode = info.stx_ino;
    identity.mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : identity.device;
    return identity;
}

int OpenFolder(int base, const std::string& path)
{
    if (path.size() < PATH_MAX)
        return OpenInOneCall(base, path.c_str(), 0);
    // Part by part, each shorter than PATH_MAX and cut after a "/", each from the folder the parts
    // before it opened: links on the way are followed as the whole path would follow them.
    Descriptor folder;
    std::size_t start = 0;
    if (path.starts_with('/')) {
        folder = Descriptor(OpenInOneCall(AT_FDCWD, "/", 0));
        start = 1;
    }
    while (start < path.size()) {
        std::size_t end = path.size();
        if (end - start >= PATH_MAX) {
            end = path.rfind('/', start + PATH_MAX - 1);
            if (end == std::string::npos || end <= start) {
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const std::string part = path.substr(start, end - start);
        Descriptor next(OpenInOneCall(folder.Get() >= 0 ? folder.Get() : base, part.c_str(), 0));
        if (next.Get() < 0)
            return -1;
        folder = std::move(next);
        start = end + 1;
    }
    return fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0);
}

int OpenSubFolder(int parent, const std::string& name)
{
    return OpenInOneCall(parent, name.c_str(), O_NOFOLLOW);
}

} // namespace quillory
