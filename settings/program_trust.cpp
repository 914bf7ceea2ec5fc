#include "settings/program_trust.h"

#include <filesystem>
#include <sys/stat.h>

namespace quillory {
namespace fs = std::filesystem;

namespace {

// The first fault of `path` and of each folder above it, from the file up. A POSIX ACL that lets
// anyone else write shows in the group write bit, which then holds the ACL's mask.
std::optional<UntrustedProgram> FaultOnTheWayUp(const fs::path& path)
{
    for (fs::path step = path;; step = step.parent_path()) {
        struct stat info = {};
        if (::stat(step.c_str(), &info) != 0)
            return UntrustedProgram{UntrustedProgram::Reason::CannotBeExamined, step.string()};
        if (info.st_uid != 0)
            return UntrustedProgram{UntrustedProgram::Reason::NotOwnedByRoot, step.string()};
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return UntrustedProgram{UntrustedProgram::Reason::WritableByOthers, step.string()};
        if (step == step.parent_path())
            return std::nullopt;
    }
}

} // namespace

std::optional<UntrustedProgram> WhyProgramIsUntrusted(const std::string& programPath)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(programPath, error);
    if (error)
        return UntrustedProgram{UntrustedProgram::Reason::CannotBeExamined, programPath};
    if (std::optional<UntrustedProgram> fault = FaultOnTheWayUp(resolved))
        return fault;
    // A file manager walks the path as written, and a link on it can be replaced through its folder.
    const fs::path given = fs::absolute(programPath, error);
    if (error)
        return UntrustedProgram{UntrustedProgram::Reason::CannotBeExamined, programPath};
    return given == resolved ? std::nullopt : FaultOnTheWayUp(given);
}

} // namespace quillory
