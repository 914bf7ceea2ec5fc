#include "files/folder_reader.h"

#include "files/file_system.h"

namespace quillory {

FolderReader::FolderReader(Done done) : m_done(std::move(done)) {}

FolderReader::~FolderReader()
{
    if (m_thread.joinable())
        m_thread.join();
}

void FolderReader::Read(const std::string& folder, ListOrder order)
{
    // The thread of the reading before has handed it over already; it may still be ending.
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this, folder, order, before = beforeReading] {
        FolderReading result{folder, nullptr, nullptr};
        try {
            if (before)
                before();
            LinuxFileSystem fileSystem;
            fileSystem.ChangeFolder(folder);
            result.reading = std::make_unique<OrderedReading>(ReadOrdered(fileSystem, NameOrder(order)));
        } catch (...) {
            result.error = std::current_exception();
        }
        m_done(std::move(result));
    });
}

} // namespace quillory
