/*
 * Forwards each call to a real LinuxFileSystem, so code under test works on actual folders while
 * the reads it asks for are counted.
 */
#pragma once

#include "files/file_system.h"

// The real file system, counting how often a folder is read.
class CountingFileSystem : public quillory::FileSystem
{
public:
    std::string CurrentFolder() override { return m_real.CurrentFolder(); }
    void ChangeFolder(const std::string& path) override { m_real.ChangeFolder(path); }
    std::vector<quillory::FolderItem> ReadCurrentFolder() override
    {
        // Counted before the read, so one that throws counts too.
        ++m_reads;
        return m_real.ReadCurrentFolder();
    }
    bool IsFolder(const std::string& path) override { return m_real.IsFolder(path); }
    std::optional<quillory::EntryKind> Lookup(const std::string& name) override
    {
        return m_real.Lookup(name);
    }
    int Move(const std::string& from, const std::string& to) override { return m_real.Move(from, to); }

    int Reads() const { return m_reads; }

private:
    quillory::LinuxFileSystem m_real;
    // Never set back: to measure one step, subtract the Reads() taken before it.
    int m_reads = 0;
};
