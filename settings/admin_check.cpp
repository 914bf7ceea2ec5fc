#include "settings/admin_check.h"

#include <unistd.h>

namespace quillory {

bool SystemAdminCheck::IsUserAdmin() const
{
    return ::geteuid() == 0;
}

} // namespace quillory
