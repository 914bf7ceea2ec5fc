#include "files/file_system.h"
#include "files/io_error.h"
#include "rules/case_mapping.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory {

namespace {

EntryKind KindOfLinkTarget(const char* name)
{
    struct stat target {};
    return (stat(name, &target) == 0 && S_ISDIR(target.st_mode)) ? EntryKind::Folder : EntryKind::Link;
}

std::optional<EntryKind> KindOf(const char* name)
{
    struct stat info {};
    if (fstatat(AT_FDCWD, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(info.st_mode))
        return KindOfLinkTarget(name);
    return EntryKind::Special;
}

bool SameEntry(const char* a, const char* b)
{
    struct stat first {}, second {};
    return fstatat(AT_FDCWD, a, &first, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(AT_FDCWD, b, &second, AT_SYMLINK_NOFOLLOW) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool DifferOnlyInCase(const std::string& a, const std::string& b)
{
    return a != b && LowerAnsi(DecodeName(a)) == LowerAnsi(DecodeName(b));
}

} // namespace

std::string LinuxFileSystem::CurrentFolder()
{
    std::unique_ptr<char, decltype(&free)> path(getcwd(nullptr, 0), &free);
    if (!path)
        throw IoError(errno);
    return path.get();
}

void LinuxFileSystem::ChangeFolder(const std::string& path)
{
    if (chdir(path.c_str()) != 0)
        throw IoError(errno);
}

std::vector<FolderItem> LinuxFileSystem::ReadCurrentFolder()
{
    std::vector<FolderItem> items;
    const auto close = [](DIR* d) { closedir(d); };
    std::unique_ptr<DIR, decltype(close)> folder(opendir("."), close);
    if (!folder)
        return items;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        EntryKind kind = EntryKind::Special;
        switch (entry->d_type) {
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_DIR:
            kind = EntryKind::Folder;
            break;
        case DT_LNK:
            kind = KindOfLinkTarget(entry->d_name);
            break;
        case DT_UNKNOWN: {
            const auto found = KindOf(entry->d_name);
            if (!found)
                continue; // gone since the read
            kind = *found;
            break;
        }
        default:
            break;
        }
        items.push_back({std::string(name), kind});
    }
    return items;
}

bool LinuxFileSystem::IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<EntryKind> LinuxFileSystem::Lookup(const std::string& name) { return KindOf(name.c_str()); }

int LinuxFileSystem::Move(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;

    // On a case-insensitive file system the new spelling of a name is the file itself: a plain
    // rename cannot replace anything then.
    if (error == EEXIST && DifferOnlyInCase(from, to) && SameEntry(from.c_str(), to.c_str()))
        return renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0 ? 0 : errno;

    // A file system that does not know the flag: a hard link never replaces either.
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        struct stat info {};
        if (fstatat(AT_FDCWD, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            return error;
        if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
            return errno;
        if (unlinkat(AT_FDCWD, from.c_str(), 0) != 0) {
            const int unlinkError = errno;
            unlinkat(AT_FDCWD, to.c_str(), 0); // the old name still holds the file
            return unlinkError;
        }
        return 0;
    }
    return error;
}

} // namespace quillory
