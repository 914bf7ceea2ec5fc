/*
 * Fills a table of move refusals on a background thread while the caller asks for them by name.
 * Each slot goes once from NotYet to an answer, and a question that comes too early is answered by
 * the plain file system instead of waiting.
 */
#include "files/refusals_ahead.h"

#include "files/file_system.h"

namespace quillory {

RefusalsAhead::RefusalsAhead(const std::string& folder, const std::vector<std::string>& names,
                             FileSystem& plain)
    : m_folder(folder), m_names(names), m_plain(plain), m_refusals(names.size())
{
    m_indexOf.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_indexOf.emplace(names[i], i); // a name listed twice keeps its first place
        // Relaxed order is enough, as the thread that shares these slots starts only below.
        m_refusals[i].store(NotYet, std::memory_order_relaxed);
    }
    m_thread = std::jthread([this](std::stop_token stop) {
        try {
            LinuxFileSystem fileSystem(m_folder);
            for (std::size_t i = 0; i < m_names.size() && !stop.stop_requested(); ++i)
                m_refusals[i].store(fileSystem.MoveRefusalOf(m_names[i]), std::memory_order_release);
        } catch (...) {
            // Stored before the release of m_failed, so a caller that sees the flag also sees the
            // exception.
            m_failure = std::current_exception();
            m_failed.store(true, std::memory_order_release);
        }
    });
}

// The jthread member requests the stop and joins, which lasts until the look in progress ends.
RefusalsAhead::~RefusalsAhead() = default;

int RefusalsAhead::RefusalOf(const std::string& name)
{
    if (m_failed.load(std::memory_order_acquire))
        std::rethrow_exception(m_failure);
    if (const auto found = m_indexOf.find(name); found != m_indexOf.end()) {
        if (const int refusal = m_refusals[found->second].load(std::memory_order_acquire); refusal != NotYet)
            return refusal;
    }
    return m_plain.MoveRefusalOf(name);
}

} // namespace quillory
