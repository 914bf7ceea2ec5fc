#pragma once

#include <string>
#include <vector>

namespace quillory {

/// The desktop's shell: hands a folder to the user's file manager. The window layer puts the real
/// one in place; the call passes only the folder and expects nothing back.
class Shell
{
public:
    virtual ~Shell() = default;
    /// Asks the file manager to open the folder. Failures are not reported.
    virtual void OpenFolder(const std::string& path) = 0;
};

/// A shell that only records what it was asked to open, for tests.
class RecordingShell : public Shell
{
public:
    void OpenFolder(const std::string& path) override { m_opened.push_back(path); }
    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    std::vector<std::string> m_opened;
};

} // namespace quillory
