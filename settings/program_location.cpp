/*
 * Finds the running program's path by reading the link /proc/self/exe into a buffer that doubles
 * until the path fits.
 */
#include "settings/program_location.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace quillory {

std::string SystemProgramLocation::ProgramFilePath() const
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            throw std::system_error(errno, std::generic_category(), "Cannot read the program's path");
        // readlink cuts a long path without an error, so a completely filled buffer may hold a cut
        // path and is tried again at twice the size.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace quillory
