/*
 * Sorts errno values into a few kinds and words each kind for the user; the exception takes its
 * text through the same sorting, so kind and message agree.
 */
#include "files/io_error.h"

#include <cerrno>

namespace quillory {

IoErrorKind IoErrorKindOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return IoErrorKind::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return IoErrorKind::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return IoErrorKind::TooManyOpenFiles;
    case EACCES:
    case EPERM:
        return IoErrorKind::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return IoErrorKind::DiskFull;
    default:
        return IoErrorKind::Other;
    }
}

std::string IoErrorMessage(int errorNumber)
{
    switch (IoErrorKindOf(errorNumber)) {
    case IoErrorKind::FileNotFound:
        return "File not found";
    case IoErrorKind::InvalidFilename:
        return "Invalid filename";
    case IoErrorKind::TooManyOpenFiles:
        return "Too many open files";
    case IoErrorKind::AccessDenied:
        return "File access denied";
    case IoErrorKind::DiskFull:
        return "Disk full";
    // Leaves the switch for the numbered text below: EIO, 5 on Linux, is in no group above and
    // gives "I/O error 5".
    case IoErrorKind::Other:
        break;
    }
    return "I/O error " + std::to_string(errorNumber);
}

// The text is built once from the number passed in, so a later change of errno alters neither it
// nor ErrorNumber().
IoError::IoError(int errorNumber)
    : std::runtime_error(IoErrorMessage(errorNumber)), m_errorNumber(errorNumber)
{
}

} // namespace quillory
