#include "files/no_replace_move.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory {

namespace {

// Errors with which a file system says it does not know an operation, rather than refusing it for
// this file: the next step of the chain is tried then.
bool IsUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Hard links are refused outright on FAT, exFAT, SMB and sshfs (EPERM), or for this file only by
// the kernel's protected_hardlinks rule (EPERM too): the placeholder step copes with both.
bool HardLinkRefused(int error)
{
    return IsUnsupported(error) || error == EPERM || error == EMLINK || error == EXDEV;
}

int MoveByLink(int folder, const std::string& from, const std::string& to)
{
    if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return errno;
    if (unlinkat(folder, from.c_str(), 0) == 0)
        return 0;
    const int error = errno;
    unlinkat(folder, to.c_str(), 0); // the old name still holds the file
    return error;
}

bool IsEmptyPlaceholder(int folder, const std::string& path)
{
    struct stat info
    {
    };
    return fstatat(folder, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_size == 0;
}

int MoveOntoPlaceholder(int folder, const std::string& from, const std::string& to)
{
    const int placeholder =
        openat(folder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (placeholder < 0)
        return errno;
    close(placeholder);
    // The new name now holds only our own empty file, which this rename replaces.
    if (renameat(folder, from.c_str(), folder, to.c_str()) == 0)
        return 0;
    const int error = errno;
    if (IsEmptyPlaceholder(folder, to))
        unlinkat(folder, to.c_str(), 0);
    return error;
}

std::string FolderPartOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int MoveWithoutReplacing(int folder, const std::string& from, const std::string& to)
{
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (!IsUnsupported(error))
        return error;
    const int linkError = MoveByLink(folder, from, to);
    if (linkError == 0 || !HardLinkRefused(linkError))
        return linkError;
    return MoveOntoPlaceholder(folder, from, to);
}

int MoveThroughTemporaryName(int folder, const std::string& from, const std::string& to)
{
    const std::string folderPart = FolderPartOf(to);
    std::string temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary =
            folderPart + TemporaryNamePrefix + std::to_string(getpid()) + "-" + std::to_string(attempt);
        error = MoveWithoutReplacing(folder, from, temporary);
    }
    if (error != 0)
        return error;
    error = MoveWithoutReplacing(folder, temporary, to);
    if (error != 0)
        MoveWithoutReplacing(folder, temporary, from); // the old name was the file's own a moment ago
    return error;
}

} // namespace quillory
