#pragma once

#include "files/file_list.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace quillory {

/// One folder read away from its caller: its listed files in order, or why it could not be read.
struct FolderReading
{
    std::string folder;
    std::unique_ptr<OrderedReading> reading; ///< null when the folder could not be entered or read
    std::exception_ptr error;                ///< what stopped it then
};

/// Reads a folder on a thread of its own, with a file system of its own, and hands the reading to a
/// callback on that thread: a big folder is read and sorted while the window stays responsive.
/// One reading at a time: the owner starts the next one after the last one was handed over.
class FolderReader
{
public:
    using Done = std::function<void(FolderReading)>;
    explicit FolderReader(Done done);
    /// Waits for the reading under way.
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    /// Starts reading `folder` (absolute), its files sorted in `order`. The callback runs on the
    /// reading thread, once, with the reading or its error.
    void Read(const std::string& folder, ListOrder order = ListOrder::Name);

    /// Runs on the reading thread before the folder is read: tests hold a reading there.
    std::function<void()> beforeReading;

private:
    Done m_done;
    std::thread m_thread;
};

} // namespace quillory
