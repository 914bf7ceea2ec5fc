#include "files/refusal_reason.h"

#include <cerrno>

namespace quillory {

RefusalReason ReasonForMoveError(int error, bool sourceStillThere)
{
    switch (error) {
    case 0:
        return RefusalReason::None;
    case EEXIST:
    case ENOTEMPTY:
        return RefusalReason::NameTaken;
    case ENAMETOOLONG:
        return RefusalReason::NameTooLong;
    case EACCES:
        return RefusalReason::PermissionDenied;
    case EPERM:
        return RefusalReason::Protected;
    case EROFS:
        return RefusalReason::ReadOnly;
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
    case EOPNOTSUPP:
    case EXDEV:
    case EILSEQ:
    case EMLINK:
    case EISDIR:
    case ENOTDIR:
        return RefusalReason::FileSystemRefuses;
    default:
        return RefusalReason::OtherError;
    }
}

} // namespace quillory
