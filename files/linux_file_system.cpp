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

bool FolderHoldsExactly(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto close = [](DIR* d) { closedir(d); };
    std::unique_ptr<DIR, decltype(close)> folder(opendir(folderPath.c_str()), close);
    if (!folder)
        return true; // cannot tell: count the name as another entry, which never replaces
    while (const dirent* entry = readdir(folder.get())) {
        if (name == entry->d_name)
            return true;
    }
    return false;
}

// True when two names that differ only in letter case are one entry of a case-insensitive file
// system. Two hard links of one file on a case-sensitive one are two entries: a rename between
// them would do nothing and still report success.
bool SameEntry(const std::string& from, const std::string& to)
{
    struct stat first {}, second {};
    if (fstatat(AT_FDCWD, from.c_str(), &first, AT_SYMLINK_NOFOLLOW) != 0 ||
        fstatat(AT_FDCWD, to.c_str(), &second, AT_SYMLINK_NOFOLLOW) != 0 || first.st_dev != second.st_dev ||
        first.st_ino != second.st_ino)
        return false;
    return first.st_nlink == 1 || !FolderHoldsExactly(to);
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
    if (error == EEXIST && DifferOnlyInCase(from, to) && SameEntry(from, to))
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
