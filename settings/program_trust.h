#pragma once

#include <optional>
#include <string>

namespace quillory {

/// Why a program file may not be named by the machine-wide folder menu files, which every user's
/// file manager runs: someone other than root could put other code in its place.
struct UntrustedProgram
{
    enum class Reason {
        NotOwnedByRoot,   ///< `path` belongs to another user, who may change or replace it
        WritableByOthers, ///< `path` has a group or other write bit
        CannotBeExamined, ///< `path` could not be looked at (missing, or a folder above it closed)
    };
    Reason reason;
    /// The program file or the folder at fault.
    std::string path;

    bool operator==(const UntrustedProgram&) const = default;
};

/// Whether files that every user runs may name `programPath`: nothing when the file and each folder
/// above it, up to "/", belong to root and have neither a group nor an other write bit; otherwise
/// the fault nearest the file. Links are followed: the folders of the path as given and those of
/// the file it leads to must all pass. A world-writable folder counts as writable by others even
/// with the sticky bit (as /tmp has): others cannot replace root's entries there, but once such an
/// entry is gone (a cleaned /tmp, a reboot, an upgrade) anyone may take its name, while the menu
/// files go on naming it.
std::optional<UntrustedProgram> WhyProgramIsUntrusted(const std::string& programPath);

} // namespace quillory
