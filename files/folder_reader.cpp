#include "files/folder_reader.h"

#include "files/file_system.h"

namespace quillory {

FolderReader::FolderReader(Done done) : m_done(std::move(done)) {}

FolderReader::~FolderReader()
{
    if (m_thread.joinable())
        m_thread.join();
}

void FolderReader::Read(const std::string& folder)
{
    // The thread of the reading before has handed it over already; it may still be ending.
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this, folder, before = beforeReading] {
        FolderReading result{folder, nullptr, nullptr};
        try {
            if (before)
                before();
            LinuxFileSystem fileSystem;
            fileSystem.ChangeFolder(folder);
            const NameOrder order;
            result.reading = std::make_unique<OrderedReading>(ReadOrdered(fileSystem, order));
        } catch (...) {
            result.error = std::current_exception();
        }
        m_done(std::move(result));
    });
}

} // namespace quillory
