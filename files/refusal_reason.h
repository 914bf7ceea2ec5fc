#pragma once

namespace quillory {

/// Why a file that was to be renamed kept its name. Both the window and the command line word it.
enum class RefusalReason {
    None,              ///< the file was renamed, or needed no change
    NameTaken,         ///< another file bears the new name (and numbering is off)
    FolderBearsName,   ///< a folder bears the new name
    WouldBeHidden,     ///< the new name begins with ".", which would hide the file
    InvalidName,       ///< no file system takes the new name: empty, "." or ".."
    NameTooLong,       ///< longer than this file system's limit for a name
    PermissionDenied,  ///< no write and search permission on the folder
    Protected,         ///< the file or its folder is immutable or append-only, or a sticky folder protects it
    ReadOnly,          ///< the file system is mounted read-only
    FileGone,          ///< the file no longer bears its old name
    NotTheMovedFile,   ///< (undo) the entry that bears the name is not the one the move gave it
    LinkToFolder,      ///< (undo) the entry is a symbolic link that leads to a folder, which no batch renames
    InUse,             ///< the file system reports the file busy
    NoSpace,           ///< no space left on the device
    FileSystemRefuses, ///< the file system cannot make this move or does not take this name
    NoDateTaken,       ///< a step puts the date a photo was taken into the name, and the file holds none
    NoModificationTime, ///< a step puts the modification time into the name, and it could not be read
    PatternTimedOut,    ///< a regular expression ran past its time limit on this name
    OtherError,         ///< any other system error; its errno goes with it
};

/// The reason for a move refused with the system error `error`. `sourceStillThere` tells a refusal
/// worded "not found" about the new name (some file systems answer so for names they do not take)
/// from a file that has really gone.
RefusalReason ReasonForMoveError(int error, bool sourceStillThere);

/// The words of a refusal, one wording for the window and the command line: the window's own
/// Russian, and the English that the window's translation gives and the command line prints.
/// "%1" stands for the new name where the words name it.
struct RefusalWording
{
    const char* russian;
    const char* english;
};

/// The words of `reason`; `emptyName` tells an empty new name from one no file system takes.
/// Nothing for None and OtherError, where the system's own words for the error are told.
const RefusalWording* WordingOf(RefusalReason reason, bool emptyName);

} // namespace quillory
