/*
 * Opens a file, checks its type on the open descriptor rather than by path, and hands its bytes on
 * in pieces of at most 64 KiB.
 */
#include "cli/regular_file.h"

#include "files/descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillory {

std::optional<std::string>
ReadRegularFile(const std::string& path, const std::function<void(std::string_view)>& take, struct stat& info)
{
    // With O_NONBLOCK, opening a FIFO that has no writer returns at once, so the type check below
    // is reached.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0)
        return std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.Get(), buffer, sizeof buffer);
        if (n == 0)
            return std::nullopt;
        // A read interrupted by a signal matches neither branch and is tried again.
        if (n > 0)
            take(std::string_view(buffer, static_cast<size_t>(n)));
        else if (errno != EINTR)
            return std::strerror(errno);
    }
}

} // namespace quillory
