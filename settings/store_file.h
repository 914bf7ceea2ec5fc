#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quillory {

/// The largest store file that is read; a settings file is a few hundred bytes, so anything
/// bigger is not one.
inline constexpr std::size_t kMaxStoreFileSize = 1024 * 1024;

/// The contents of a store file: nothing when the file is missing. Raises nothing; a file that
/// exists but cannot be read has `readable` false and says why in `problem`.
struct StoreFileContents
{
    bool exists = false;
    bool readable = false;
    std::string bytes;
    /// Why an existing file was not read, in words for the user: the system's text for a failed
    /// open or read (e.g. "Permission denied"), "not a regular file" or "larger than 1 MiB".
    std::string problem;
};

/// Reads a whole store file. A symbolic link is followed. Only a regular file of at most
/// kMaxStoreFileSize bytes is read: a FIFO, device, socket or folder is refused without blocking
/// and without reading from it, and so is a file that is, or grows while it is read, larger. A
/// missing file or folder on the way gives `exists` false.
StoreFileContents ReadStoreFile(const std::filesystem::path& file);

/// True when the process may replace `file`: the file and its folder are writable for the
/// process's effective ids (a rewrite goes through a new file in that folder).
bool MayRewriteFile(const std::filesystem::path& file);

/// Makes sure `folder` exists (creating missing parents with exactly `mode`, whatever the umask)
/// and is writable.
bool PrepareFolder(const std::filesystem::path& folder, std::filesystem::perms mode);

/// Called after the new contents are on disk and before they replace the old file; returning false
/// abandons the write (the old file stays whole). Used by tests to interrupt a write.
using BeforeReplaceHook = std::function<bool()>;

/// Replaces `file` with `contents` so that a crash leaves either the old or the new file whole:
/// the contents go to a temporary file in the same folder, are flushed to disk and renamed into
/// place. A symbolic link is followed, so the file it points to is replaced and the link stays.
/// A new file gets the mode rw-r--r--, a replaced one keeps its mode. False when anything fails.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& contents,
                         const BeforeReplaceHook& beforeReplace = {});

} // namespace quillory
