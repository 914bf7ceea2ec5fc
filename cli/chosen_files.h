#pragma once

#include "files/descriptor.h"
#include "files/file_list.h"
#include "files/file_system.h"
#include "files/folder_opening.h"

#include <cstdint>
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
    static constexpr std::size_t NoParent = SIZE_MAX;

    std::string folder;  ///< the folder's absolute path, as the file system spells it
    std::string shownAs; ///< printed before each name: "" or the folder as given, ending in "/"
    /// Single entries of the folder, in list order, each once: views into `list`.
    std::vector<std::string_view> names;
    std::unique_ptr<FileList> list; ///< the folder's list as read, which holds the names
    /// A sub-folder of a recursive run: the batch of its parent (an earlier one) and its name
    /// there, from which it is opened, never by its path. NoParent: opened by `folder`.
    std::size_t parent = NoParent;
    std::string name;
    FolderIdentity identity; ///< the folder that was read, which the walk must find again
};

/// Enters the folders of a run's batches again for the walk, in their order, each checked to be
/// the folder that was read (the same device and inode): a sub-folder of a recursive run is opened
/// from its parent's descriptor without following a link, any other by its path. The folders on
/// the way to the one in hand stay open, one descriptor each.
class BatchFolders
{
public:
    explicit BatchFolders(const std::vector<FolderBatch>& batches) : m_batches(batches) {}
    /// Makes the folder of the batch `index` the folder `fileSystem` holds. Returns why it cannot
    /// be entered, or nothing.
    std::optional<std::string> Enter(std::size_t index, LinuxFileSystem& fileSystem);

private:
    const std::vector<FolderBatch>& m_batches;
    std::vector<std::pair<std::size_t, Descriptor>> m_open; ///< batch and descriptor, outermost first
};

/// Paths back to back in one buffer, each closed by a NUL byte: a long list costs its bytes and
/// one offset a path.
class PathList
{
public:
    void Add(std::string_view path)
    {
        m_paths.append(path);
        m_paths.push_back('\0');
        m_ends.push_back(m_paths.size() - 1);
    }
    std::size_t Count() const { return m_ends.size(); }
    std::string_view operator[](std::size_t index) const
    {
        const std::size_t start = index == 0 ? 0 : m_ends[index - 1] + 1;
        return std::string_view(m_paths).substr(start, m_ends[index] - start);
    }

private:
    std::string m_paths;
    std::vector<std::size_t> m_ends;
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

/// Which files of a folder its list holds, and in which order.
struct ListChoice
{
    std::optional<std::string> filterText; ///< the extension filter's text; none: every file
    ListOrder order = ListOrder::Name;
};

/// Every file of the folder `path` that the extension filter lets through (all without one), in
/// list order, with the names printed bare. Throws FolderError.
FolderBatch WholeFolder(const std::string& path, const ListChoice& choice, LinuxFileSystem& fileSystem);

/// WholeFolder of `path`, then of each of its sub-folders and theirs, one batch a folder, each
/// sub-folder before its own sub-folders and in byte order of the names; the names of a
/// sub-folder's files are printed after its path from `path` ("sub/deeper/"). Each sub-folder is
/// opened from its parent, at any depth. Hidden folders, links to folders and the folders of
/// other mounts (another file system) are not entered. A sub-folder that cannot be entered or
/// read is refused with its reason; the others are renamed all the same. Throws FolderError for
/// `path` itself.
ChosenBatches FolderTree(const std::string& path, const ListChoice& choice, LinuxFileSystem& fileSystem);

/// The files that `paths` name, grouped by folder: each folder's chosen files in the order of its
/// list, as a batch over the whole folder would walk them, so that the collision numbers and every
/// outcome are those of that walk. A file named twice is renamed once. A path that names no listed
/// file (a hidden or special file, a folder, nothing) is refused with its reason, in the system's
/// words where it has them. Throws FolderError for a folder that can be entered but not read.
ChosenBatches ChosenFiles(const PathList& paths, const ListChoice& choice, LinuxFileSystem& fileSystem);

/// Adds to `names` the names of a list in which each ends with a NUL byte, as `find -print0`
/// writes them (the last may lack it). Throws std::runtime_error for an empty name, a read error,
/// or more names than a run takes (2^32 - 1).
void ReadNulSeparatedNames(std::istream& in, PathList& names);

} // namespace quillory
