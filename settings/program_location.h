#pragma once

#include <string>

namespace quillory {

/// The full path of the running program file.
class ProgramLocation
{
public:
    virtual ~ProgramLocation() = default;
    virtual std::string ProgramFilePath() const = 0;
};

/// Reads the path from /proc/self/exe; raises std::system_error when it cannot be read.
class SystemProgramLocation : public ProgramLocation
{
public:
    std::string ProgramFilePath() const override;
};

} // namespace quillory
