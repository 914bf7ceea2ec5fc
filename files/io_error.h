#pragma once

#include <stdexcept>
#include <string>

namespace quillory {

/// What a refused change of folder means to the user, by the system's errno.
enum class IoErrorKind {
    FileNotFound,     ///< ENOENT
    InvalidFilename,  ///< ENOTDIR, ENAMETOOLONG, ELOOP
    TooManyOpenFiles, ///< EMFILE, ENFILE
    AccessDenied,     ///< EACCES, EPERM
    DiskFull,         ///< ENOSPC, EDQUOT
    Other             ///< any other code, shown by its number
};

/// The kind of an errno value.
IoErrorKind IoErrorKindOf(int errorNumber);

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
