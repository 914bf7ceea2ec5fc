/*
 * Keeps one self-overwriting status line on a terminal. Start resets the count and the clock and
 * must come before Step, which counts a file and draws only when both the initial delay and the
 * redraw interval have passed. Clear erases a shown line and lets the next Step draw at once. A
 * descriptor of -1 keeps the line inactive, so nothing is counted or drawn.
 */
#include "cli/progress_line.h"

#include "files/descriptor.h"

#include <unistd.h>

namespace quillory {

namespace {

constexpr auto RedrawEvery = std::chrono::milliseconds(250);

// "42 s", "3 min 5 s", "2 h 10 min".
std::string Duration(double seconds)
{
    // Rounded before the split into units, so 59.6 seconds gives "1 min 0 s" and not "60 s".
    const auto whole = static_cast<long long>(seconds + 0.5);
    if (whole < 60)
        return std::to_string(whole) + " s";
    if (whole < 3600)
        return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

} // namespace

ProgressLine::ProgressLine(int fd, std::chrono::milliseconds after)
    : m_fd(fd >= 0 && isatty(fd) ? fd : -1), m_after(after)
{
}

void ProgressLine::Start(std::size_t total)
{
    m_active = m_fd >= 0 && total > 0;
    m_total = total;
    m_done = 0;
    m_start = std::chrono::steady_clock::now();
    // Set back by one interval, so that only m_after holds up the first drawing.
    m_drawn = m_start - RedrawEvery;
}

void ProgressLine::Step()
{
    if (!m_active)
        return;
    ++m_done;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start >= m_after && now - m_drawn >= RedrawEvery)
        Draw(now);
}

void ProgressLine::Clear()
{
    if (!m_shown)
        return;
    Put("\r\033[K");
    m_shown = false;
    // Drawn again at the next step, however soon.
    m_drawn = std::chrono::steady_clock::now() - RedrawEvery;
}

void ProgressLine::Draw(std::chrono::steady_clock::time_point now)
{
    m_drawn = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const double rate = seconds > 0 ? static_cast<double>(m_done) / seconds : 0;
    std::string text = "\rquillory-rename: " + std::to_string(m_done) + " of " + std::to_string(m_total) +
                       " files, " + std::to_string(static_cast<long long>(rate + 0.5)) + " files/s";
    // With 30 of 120 files done in 10 seconds the rate is 3, and 90 / 3 tells "about 30 s left". A
    // zero rate must not reach the division.
    if (rate > 0 && m_done < m_total)
        text += ", about " + Duration(static_cast<double>(m_total - m_done) / rate) + " left";
    text += "\033[K";
    Put(text);
    m_shown = true;
}

void ProgressLine::Put(const std::string& text) const
{
    // A terminal that takes no more text shows no progress: nothing else depends on it.
    WriteAll(m_fd, text);
}

} // namespace quillory
