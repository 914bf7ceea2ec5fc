#include "settings/store_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillory {
namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool IsWritable(const fs::path& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

fs::path FolderOf(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

fs::path ResolveLink(const fs::path& file)
{
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(file, error))) {
        const fs::path target = fs::weakly_canonical(file, error);
        if (!error)
            return target;
    }
    return file;
}

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

// Reads the open file into `bytes`; returns why it was refused, or "" when it was read whole.
// The descriptor's own status is checked, so what is read is what was checked, even when the path
// was a link or has been replaced meanwhile.
std::string ReadRegularFile(int fd, std::string& bytes)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return ErrorText(errno);
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > kMaxStoreFileSize)
        return "larger than 1 MiB";
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    // One byte past the limit is enough to see that a file grew too large while it was read.
    char buffer[8192];
    while (bytes.size() <= kMaxStoreFileSize) {
        const std::size_t wanted = std::min(sizeof buffer, kMaxStoreFileSize + 1 - bytes.size());
        const ssize_t n = ::read(fd, buffer, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ErrorText(errno);
        if (n == 0)
            return "";
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return "larger than 1 MiB";
}

} // namespace

StoreFileContents ReadStoreFile(const fs::path& file)
{
    StoreFileContents result;
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.exists = errno != ENOENT && errno != ENOTDIR;
        if (result.exists)
            result.problem = ErrorText(errno);
        return result;
    }
    result.exists = true;
    result.problem = ReadRegularFile(fd, result.bytes);
    ::close(fd);
    result.readable = result.problem.empty();
    if (!result.readable)
        result.bytes.clear();
    return result;
}

bool MayRewriteFile(const fs::path& file)
{
    const fs::path target = ResolveLink(file);
    return IsWritable(target) && IsWritable(FolderOf(target));
}

bool PrepareFolder(const fs::path& folder, fs::perms mode)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::path built;
        for (const fs::path& part : folder) {
            built /= part;
            if (fs::is_directory(built, error))
                continue;
            if (::mkdir(built.c_str(), static_cast<mode_t>(mode)) != 0) {
                if (errno != EEXIST)
                    return false;
                continue;
            }
            // mkdir takes the umask off; a folder that others must read needs the mode itself.
            if (::chmod(built.c_str(), static_cast<mode_t>(mode)) != 0)
                return false;
        }
    }
    return fs::is_directory(folder, error) && IsWritable(folder);
}

bool WriteFileAtomically(const fs::path& file, const std::string& contents,
                         const BeforeReplaceHook& beforeReplace)
{
    const fs::path target = ResolveLink(file);
    const fs::path folder = FolderOf(target);
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const fs::path temporary = pattern;

    struct stat old
    {
    };
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = WriteAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && (!beforeReplace || beforeReplace());
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Flush the folder too, so the rename itself survives a crash.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace quillory
