#include "files/no_replace_move.h"

#include "files/descriptor.h"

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

// True when `path` still names the placeholder open as `placeholder`: the same file, still empty.
bool HoldsPlaceholder(int folder, const std::string& path, int placeholder)
{
    struct stat own
    {
    };
    struct stat named
    {
    };
    return fstat(placeholder, &own) == 0 && fstatat(folder, path.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(named.st_mode) && named.st_dev == own.st_dev && named.st_ino == own.st_ino &&
           named.st_size == 0;
}

// The last step where the file system has neither RENAME_NOREPLACE nor hard links: the new name is
// taken by creating an empty file exclusively, and the entry is renamed onto it. The placeholder
// stays open, so that right before the rename a look can tell that the name still holds it and not
// a file another program put there; only the instant between that look and the rename is open to
// such a program, which no call on these file systems closes.
int MoveOntoPlaceholder(int folder, const std::string& from, const std::string& to, MoveWatch* watch)
{
    if (watch && watch->making && !watch->making(to))
        return ECANCELED;
    const Descriptor placeholder(
        openat(folder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (placeholder.Get() < 0)
        return errno;
    if (watch && watch->made && !watch->made(to, placeholder.Get())) {
        if (HoldsPlaceholder(folder, to, placeholder.Get()))
            unlinkat(folder, to.c_str(), 0);
        return ECANCELED;
    }
    if (!HoldsPlaceholder(folder, to, placeholder.Get()))
        return EEXIST; // another program's file bears the name now: ours is gone, and theirs stays
    if (renameat(folder, from.c_str(), folder, to.c_str()) == 0)
        return 0;
    const int error = errno;
    if (HoldsPlaceholder(folder, to, placeholder.Get()))
        unlinkat(folder, to.c_str(), 0);
    return error;
}

std::string FolderPartOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether a refused hard link says that the file system refuses every hard link, and not only
// this one: EPERM is also the kernel's protected_hardlinks rule for a file of another owner.
bool RefusesEveryLink(int error, int folder, const std::string& from)
{
    if (IsUnsupported(error))
        return true;
    struct stat info
    {
    };
    return error == EPERM && fstatat(folder, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           info.st_uid == geteuid();
}

} // namespace

int MoveWithoutReplacing(int folder, const std::string& from, const std::string& to, MoveWatch* watch)
{
    if (!watch || !watch->noReplaceUnknown) {
        if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        const int error = errno;
        if (!IsUnsupported(error))
            return error;
        if (watch)
            watch->noReplaceUnknown = true;
    }
    if (!watch || !watch->linksRefused) {
        const int linkError = MoveByLink(folder, from, to);
        if (linkError == 0 || !HardLinkRefused(linkError))
            return linkError;
        if (watch && RefusesEveryLink(linkError, folder, from))
            watch->linksRefused = true;
    }
    if (watch)
        watch->used = true;
    return MoveOntoPlaceholder(folder, from, to, watch);
}

bool IsTemporaryName(std::string_view name)
{
    if (!name.starts_with(TemporaryNamePrefix))
        return false;
    name.remove_prefix(std::string_view(TemporaryNamePrefix).size());
    const auto digits = [&name] {
        std::size_t count = 0;
        while (count < name.size() && name[count] >= '0' && name[count] <= '9')
            ++count;
        name.remove_prefix(count);
        return count > 0;
    };
    if (!digits() || !name.starts_with('-'))
        return false;
    name.remove_prefix(1);
    return digits() && name.empty();
}

int MoveThroughTemporaryName(int folder, const std::string& from, const std::string& to, MoveWatch* watch)
{
    // Each step is told before it is taken, so that a record of it names the temporary name before
    // the file bears it.
    const auto step = [&](const std::string& stepFrom, const std::string& stepTo) {
        if (watch && watch->stepping && !watch->stepping(stepFrom, stepTo))
            return ECANCELED;
        const int error = MoveWithoutReplacing(folder, stepFrom, stepTo, watch);
        if (watch && watch->stepped)
            watch->stepped(error);
        return error;
    };
    const std::string folderPart = FolderPartOf(to);
    std::string temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary =
            folderPart + TemporaryNamePrefix + std::to_string(getpid()) + "-" + std::to_string(attempt);
        error = step(from, temporary);
    }
    if (error != 0)
        return error;
    error = step(temporary, to);
    if (error == 0)
        return 0;
    // The old name was the file's own a moment ago. Where the record refused the step back too,
    // the file still goes back untold: its record says it bears the temporary name, and an undo
    // that finds it under its old name leaves it there.
    if (step(temporary, from) == ECANCELED)
        MoveWithoutReplacing(folder, temporary, from, watch);
    return error;
}

} // namespace quillory
