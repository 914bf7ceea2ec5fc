#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace quillory {

/// An open file descriptor, closed when its owner goes; -1 holds none.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }

private:
    int m_fd = -1;
};

/// Writes all of `text` to `fd`, again after an interruption; returns how many bytes went out,
/// fewer than all after a failure, which errno then tells (EIO where the system told none).
inline std::size_t WriteAll(int fd, std::string_view text)
{
    errno = 0;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    if (done < text.size() && errno == 0)
        errno = EIO;
    return done;
}

} // namespace quillory
