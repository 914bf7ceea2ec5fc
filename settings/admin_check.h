#pragma once

namespace quillory {

/// Whether the process runs with administrator rights.
class AdminCheck
{
public:
    virtual ~AdminCheck() = default;
    virtual bool IsUserAdmin() const = 0;
};

/// Administrator rights on Linux: the effective user id is 0.
class SystemAdminCheck : public AdminCheck
{
public:
    bool IsUserAdmin() const override;
};

} // namespace quillory
