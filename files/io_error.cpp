#include "files/io_error.h"

#include <cerrno>

namespace quillory {

std::string IoErrorMessage(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

IoError::IoError(int errorNumber)
    : std::runtime_error(IoErrorMessage(errorNumber)), m_errorNumber(errorNumber)
{
}

} // namespace quillory
