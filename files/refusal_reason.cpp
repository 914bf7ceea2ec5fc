/*
 * Reduces the errno of a failed move to a reason, and a reason to its pair of Russian and English
 * words. The two steps are separate, because some reasons have no errno that leads to them here,
 * such as WouldBeHidden or NoDateTaken. Both are plain lookups that keep no state between calls,
 * and a reason without words yields null.
 */
#include "files/refusal_reason.h"

#include <cerrno>

namespace quillory {

RefusalReason ReasonForMoveError(int error, bool sourceStillThere)
{
    switch (error) {
    case 0:
        return RefusalReason::None;
    // ENOTEMPTY is what a rename onto a non-empty folder may report, so it too means that the name
    // is taken.
    case EEXIST:
    case ENOTEMPTY:
        return RefusalReason::NameTaken;
    case ENAMETOOLONG:
        return RefusalReason::NameTooLong;
    case EACCES:
        return RefusalReason::PermissionDenied;
    // Kept apart from EACCES: that one speaks of missing permission bits, while EPERM also comes
    // from immutable files and sticky folders, where a change of mode would not help.
    case EPERM:
        return RefusalReason::Protected;
    case EROFS:
        return RefusalReason::ReadOnly;
    // ENOENT alone cannot tell which of the two names it is about, so the caller's look at the
    // source decides: with the source still there, the new name was refused.
    case ENOENT:
        return sourceStillThere ? RefusalReason::FileSystemRefuses : RefusalReason::FileGone;
    case EBUSY:
    case ETXTBSY:
        return RefusalReason::InUse;
    case ENOSPC:
    case EDQUOT:
        return RefusalReason::NoSpace;
    case EINVAL:
    case ENOSYS:
    // On Linux ENOTSUP has the same value as EOPNOTSUPP, so a case of its own would be a duplicate
    // label and not compile.
    case EOPNOTSUPP:
    case EXDEV:
    case EILSEQ:
    case EMLINK:
    case EISDIR:
    case ENOTDIR:
        return RefusalReason::FileSystemRefuses;
    // ECANCELED, which MoveWithoutReplacing returns when a watch gives a move up, ends here as
    // well.
    default:
        return RefusalReason::OtherError;
    }
}

// The window's translation finds the Russian texts by this mark (lupdate's alias of
// QT_TRANSLATE_NOOP), under the context "RefusalWords"; its English must be the English here,
// which a test of the window makes sure of.
#define REFUSAL_WORDS(context, text) text

const RefusalWording* WordingOf(RefusalReason reason, bool emptyName)
{
    // The switch below picks rows by position, so a row inserted or moved here shifts the indices
    // after it and would pair reasons with the wrong words. The table is static, so the returned
    // pointers stay valid and callers free nothing.
    static const RefusalWording words[] = {
        {REFUSAL_WORDS("RefusalWords", "имя «%1» уже занято"), "the name “%1” is already taken"},
        {REFUSAL_WORDS("RefusalWords", "так называется папка «%1»"), "a folder bears the name “%1”"},
        {REFUSAL_WORDS("RefusalWords", "файл стал бы скрытым: имя «%1» начинается с точки"),
         "the file would be hidden: the name “%1” begins with a dot"},
        {REFUSAL_WORDS("RefusalWords", "новое имя пустое"), "the new name is empty"},
        {REFUSAL_WORDS("RefusalWords", "имя «%1» недопустимо"), "no file system takes the name “%1”"},
        {REFUSAL_WORDS("RefusalWords", "имя слишком длинное для этой файловой системы"),
         "the name is too long for this file system"},
        {REFUSAL_WORDS("RefusalWords", "нет прав на изменение папки"), "no permission to change the folder"},
        {REFUSAL_WORDS("RefusalWords", "файл или папка защищены от изменений"),
         "the file or its folder is protected from changes"},
        {REFUSAL_WORDS("RefusalWords", "файловая система доступна только для чтения"),
         "the file system is read-only"},
        {REFUSAL_WORDS("RefusalWords", "файл не найден"), "the file is gone"},
        {REFUSAL_WORDS("RefusalWords", "на его месте другой файл"), "another file is in its place"},
        {REFUSAL_WORDS("RefusalWords", "это ссылка на папку, а папки не переименовываются"),
         "it is a link to a folder, which no batch renames"},
        {REFUSAL_WORDS("RefusalWords", "файл занят"), "the file is in use"},
        {REFUSAL_WORDS("RefusalWords", "нет места на диске"), "no space left on the device"},
        {REFUSAL_WORDS("RefusalWords", "файловая система не может так переименовать файл"),
         "the file system cannot rename the file this way"},
        {REFUSAL_WORDS("RefusalWords", "в этом файле нет даты съёмки"), "no date taken in this file"},
        {REFUSAL_WORDS("RefusalWords", "не удалось прочесть время изменения файла"),
         "the file's modification time could not be read"},
        {REFUSAL_WORDS("RefusalWords", "регулярное выражение разбирало это имя слишком долго"),
         "the regular expression took too long on this name"},
    };
    switch (reason) {
    case RefusalReason::NameTaken:
        return &words[0];
    case RefusalReason::FolderBearsName:
        return &words[1];
    case RefusalReason::WouldBeHidden:
        return &words[2];
    case RefusalReason::InvalidName:
        // The one reason with two rows: an empty new name gets row 3, which has no %1 to fill,
        // while "." or ".." gets row 4, which quotes the name.
        return emptyName ? &words[3] : &words[4];
    case RefusalReason::NameTooLong:
        return &words[5];
    case RefusalReason::PermissionDenied:
        return &words[6];
    case RefusalReason::Protected:
        return &words[7];
    case RefusalReason::ReadOnly:
        return &words[8];
    case RefusalReason::FileGone:
        return &words[9];
    case RefusalReason::NotTheMovedFile:
        return &words[10];
    case RefusalReason::LinkToFolder:
        return &words[11];
    case RefusalReason::InUse:
        return &words[12];
    case RefusalReason::NoSpace:
        return &words[13];
    case RefusalReason::FileSystemRefuses:
        return &words[14];
    case RefusalReason::NoDateTaken:
        return &words[15];
    case RefusalReason::NoModificationTime:
        return &words[16];
    case RefusalReason::PatternTimedOut:
        return &words[17];
    case RefusalReason::None:
    case RefusalReason::OtherError:
        break;
    }
    // Callers must test for null before they read the words.
    return nullptr;
}

} // namespace quillory
