#pragma once

#include "settings/program_trust.h"

#include <optional>
#include <string>

namespace quillory {

/// Whether the process runs with administrator rights, and whether, with them, it may name a
/// program file in the files that every user runs.
class AdminCheck
{
public:
    virtual ~AdminCheck() = default;
    virtual bool IsUserAdmin() const = 0;
    /// Why the machine-wide files may not name `programPath`; nothing when they may.
    virtual std::optional<UntrustedProgram> WhyProgramIsUntrusted(const std::string& programPath) const = 0;
};

/// Administrator rights on Linux: the effective user id is 0. A program is trusted as
/// quillory::WhyProgramIsUntrusted finds it on the machine.
class SystemAdminCheck : public AdminCheck
{
public:
    bool IsUserAdmin() const override;
    std::optional<UntrustedProgram> WhyProgramIsUntrusted(const std::string& programPath) const override;
};

} // namespace quillory
