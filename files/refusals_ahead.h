#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quillory {

class FileSystem;

/// The answers of LinuxFileSystem::MoveRefusalOf for the listed files of a folder, asked ahead on
/// a thread of its own, with a descriptor of its own, while a dry run walks the list: each answer
/// is a look at the disk, and a preview of 10,000 files spends a tenth of its time on them. A name
/// the thread has not reached yet, or that is not listed, is looked at through `plain`, the
/// caller's file system on the same folder, so every answer is the one the plain look gives, in
/// whatever order the names are asked for.
class RefusalsAhead
{
public:
    /// Starts asking for `names` (which must outlive this object) of `folder`.
    RefusalsAhead(const std::string& folder, const std::vector<std::string>& names, FileSystem& plain);
    /// Stops the thread and waits for it.
    ~RefusalsAhead();
    RefusalsAhead(const RefusalsAhead&) = delete;
    RefusalsAhead& operator=(const RefusalsAhead&) = delete;

    /// The errno that moving the entry would get for the entry itself, or 0. Throws what the
    /// thread threw, if it failed.
    int RefusalOf(const std::string& name);

private:
    static constexpr int NotYet = -1;

    std::string m_folder;
    const std::vector<std::string>& m_names;
    FileSystem& m_plain;
    std::unordered_map<std::string_view, std::size_t> m_indexOf;
    std::vector<std::atomic<int>> m_refusals;
    std::exception_ptr m_failure; ///< written by the thread before it sets m_failed
    std::atomic<bool> m_failed{false};
    std::jthread m_thread; // last: stopped and joined before the rest goes
};

} // namespace quillory
