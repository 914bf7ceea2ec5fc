#pragma once

#include "files/file_list.h"
#include "files/file_system.h"

#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillory {

/// One folder's part of a run: the files to rename there, in the order of its list.
struct FolderBatch
{
    std::string folder;  ///< the folder's absolute path, as the file system spells it
    std::string shownAs; ///< printed before each name: "" or the folder as given, ending in "/"
    /// Single entries of the folder, in list order, each once: views into `list`.
    std::vector<std::string_view> names;
    std::unique_ptr<FileList> list; ///< the folder's list as read, which holds the names
};

/// A path given on the command line that names no file of its folder's list, and why.
struct RefusedPath
{
    std::string path;
    std::string reason;
    bool folder = false; ///< a sub-folder of a recursive run that could not be entered or read
};

/// What a run over chosen files renames.
struct ChosenBatches
{
    std::vector<FolderBatch> batches;      ///< one for each folder, in the order first named
    std::vector<RefusedPath> refused;      ///< hidden files, folders, special files, missing paths
    std::vector<std::string> leftOutByExt; ///< files that the extension filter leaves out
};

/// A folder that cannot be entered or read: nothing is renamed. The message names the path and
/// gives the system's words for the reason.
class FolderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Whether the only path given names a folder whose files are all renamed: it ends in "/" or is
/// "." or "..", or it leads to a folder, or it cannot be looked at (the folder's error then tells
/// why, in the system's words).
bool NamesWholeFolder(const std::string& path);

/// Every file of the folder `path` that the extension filter lets through (all without one), in
/// list order, with the names printed bare. Throws FolderError.
FolderBatch WholeFolder(const std::string& path, const std::optional<std::string>& filterText,
                        FileSystem& fileSystem);

/// WholeFolder of `path`, then of each of its sub-folders and theirs, one batch a folder, each
/// sub-folder before its own sub-folders and in byte order of the names; the names of a
/// sub-folder's files are printed after its path from `path` ("sub/deeper/"). Hidden folders and
/// links to folders are not entered. A sub-folder that cannot be entered or read is refused with
/// its reason; the others are renamed all the same. Throws FolderError for `path` itself.
ChosenBatches FolderTree(const std::string& path, const std::optional<std::string>& filterText,
                         FileSystem& fileSystem);

/// The files that `paths` name, grouped by folder: each folder's chosen files in the order of its
/// list, as a batch over the whole folder would walk them, so that the collision numbers and every
/// outcome are those of that walk. A file named twice is renamed once. A path that names no listed
/// file (a hidden or special file, a folder, nothing) is refused with its reason, in the system's
/// words where it has them. Throws FolderError for a folder that can be entered but not read.
ChosenBatches ChosenFiles(const std::vector<std::string>& paths, const std::optional<std::string>& filterText,
                          FileSystem& fileSystem);

/// The names of a list in which each ends with a NUL byte, as `find -print0` writes them (the last
/// may lack it). Throws std::runtime_error for an empty name or a read error.
std::vector<std::string> ReadNulSeparatedNames(std::istream& in);

} // namespace quillory
