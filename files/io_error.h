#pragma once

#include <stdexcept>
#include <string>

namespace quillory {

/// Raised when the system refuses a change of folder. Carries the system's errno; the message is
/// worded by its meaning: "File not found", "Invalid filename", "Too many open files",
/// "File access denied", "Disk full", or "I/O error N" for any other code.
class IoError : public std::runtime_error
{
public:
    explicit IoError(int errorNumber);
    int ErrorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

/// The message that IoError carries for an errno value.
std::string IoErrorMessage(int errorNumber);

} // namespace quillory
