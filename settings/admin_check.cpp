/*
 * Answers from the effective user id and a free function, keeping nothing between calls.
 */
#include "settings/admin_check.h"

#include <unistd.h>

namespace quillory {

bool SystemAdminCheck::IsUserAdmin() const
{
    return ::geteuid() == 0;
}

std::optional<UntrustedProgram> SystemAdminCheck::WhyProgramIsUntrusted(const std::string& programPath) const
{
    // Unqualified, the name would find this method and recurse.
    return quillory::WhyProgramIsUntrusted(programPath);
}

} // namespace quillory
