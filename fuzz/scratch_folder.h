// A folder for the files a fuzz target writes, under /dev/shm when there is one: the program
// flushes what it writes to the disk, which a memory file system makes cheap. Made once per run,
// and removed with what it holds when the run ends without a crash.
#pragma once

#include "fuzz/fuzz_check.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillory::fuzz {

class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& prefix)
    {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        Check(::mkdtemp(pattern.data()) != nullptr, "a scratch folder is made");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace quillory::fuzz
