#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace quillory {

/// One line on a terminal that tells how far a long batch has come: "N of TOTAL files, R files/s,
/// about T left". It appears once the batch has run `after`, is redrawn in place at most four times
/// a second, and is cleared before any other text goes to the terminal and at the end, so that
/// the lines of the batch stay as they are. On a descriptor that is not a terminal it never shows.
class ProgressLine
{
public:
    ProgressLine(int fd, std::chrono::milliseconds after);
    /// A walk over `total` files begins.
    void Start(std::size_t total);
    /// One more file was reached.
    void Step();
    /// Takes the line away, if it is shown; the next Step draws it again.
    void Clear();

private:
    void Draw(std::chrono::steady_clock::time_point now);
    void Put(const std::string& text) const;

    int m_fd;
    std::chrono::milliseconds m_after;
    bool m_active = false;
    bool m_shown = false;
    std::size_t m_total = 0;
    std::size_t m_done = 0;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_drawn;
};

} // namespace quillory
