#pragma once

#include "files/file_list.h"
#include "files/file_system.h"
#include "files/name_order.h"
#include "files/shell.h"
#include "files/volumes.h"

#include <optional>
#include <string>
#include <vector>

namespace quillory {

/// The glyph of a folder tree entry.
enum class TreeGlyph {
    OpenFolder,    ///< the root and every folder on the way down to the current one
    CurrentFolder, ///< the current folder
    ClosedFolder,  ///< a sub-folder of the current folder
};

/// One line of the folder tree.
struct TreeEntry
{
    std::string name; ///< what the line shows: "/" for the root, else the folder's own name (bytes)
    std::string path; ///< what OpenFolder gets when the line is opened (double click or Enter)
    int level;        ///< indentation: 0 for the root, one more for each step down
    TreeGlyph glyph;
};

/// What the navigator tells the window.
class NavigatorObserver
{
public:
    virtual ~NavigatorObserver() = default;
    /// The tree's entries were rebuilt (CurrentFolder may have changed with them).
    virtual void TreeChanged() {}
    /// CurrentDrive changed: the drive box shows another entry, or none.
    virtual void DriveChanged() {}
};

/// The chain of drive box, folder tree and file list. The drive box lists the volumes read once at
/// creation; each volume remembers the folder last current on it. The tree shows CurrentFolder with
/// the path down to it from "/" and its sub-folders; every change of the tree's folder moves the
/// file list. After every completed operation the process's current folder is CurrentFolder, and
/// it is the file list's ListedFolder.
class FolderNavigator
{
public:
    /// Whether the tree reads its folders itself from the start, or leaves the reading of its
    /// folder to the caller (who reads it on a worker thread) until TakeReading.
    enum class Reading { Now, Later };

    /// Reads the volumes once and starts on the process's current folder, with its volume shown
    /// and the tree built. Each volume remembers its mount point, the current folder's own volume
    /// the current folder. With Reading::Later, the tree shows the path down to each folder it
    /// enters without its sub-folders and hands the file list no reading, until TakeReading.
    FolderNavigator(FileSystem& fileSystem, FileList& fileList, VolumeSource& volumeSource,
                    NavigatorObserver* observer = nullptr, Reading reading = Reading::Now);

    /// Whether the tree waits for a reading from TakeReading.
    bool AwaitsReading() const { return m_awaitsReading; }
    /// A reading of `folder` made away from the tree (ReadOrdered on a worker), or null when that
    /// failed. From here on the tree reads its folders itself. When `folder` is CurrentFolder, the
    /// tree shows its sub-folders and the file list lists the reading; otherwise a tree that was
    /// waiting reads CurrentFolder now, and one that was not keeps what it shows. A failed reading
    /// is made again here, so that its error comes out as RescanTree's and the list's do.
    void TakeReading(const std::string& folder, OrderedReading* reading);

    const std::vector<Volume>& Volumes() const { return m_volumes; }
    /// The volume the drive box shows, or nothing.
    std::optional<size_t> CurrentDrive() const { return m_currentDrive; }
    /// The tree's folder: absolute, as the system spells it.
    const std::string& CurrentFolder() const { return m_currentFolder; }
    /// The folder that entering the volume leads to: the one last current on it.
    const std::string& RememberedFolder(size_t volume) const { return m_remembered.at(volume); }

    /// The tree's lines: the path from "/" down to CurrentFolder, then its sub-folders.
    const std::vector<TreeEntry>& TreeEntries() const { return m_tree; }
    /// The line of CurrentFolder, which is highlighted after every rebuild.
    size_t CurrentTreeEntry() const { return m_currentEntry; }

    /// Shows a volume in the drive box (nothing for none) and enters the folder it remembers,
    /// unless CurrentFolder already lies on it. Choosing the volume already shown changes nothing.
    /// Throws IoError when the folder cannot be entered; the drive box keeps the new volume then.
    /// Throws std::out_of_range for an index beyond the list.
    void SelectDrive(std::optional<size_t> volume);

    /// Opens a folder: absolute, or relative to CurrentFolder. A path that names a file (or any
    /// entry that is not a folder), ends in "/" or has "*" or "?" in its last element opens the
    /// folder before it. An empty path, or CurrentFolder itself, changes nothing. A folder on
    /// another volume selects that volume first. Throws IoError when an element cannot be entered;
    /// nothing has changed then.
    void OpenFolder(const std::string& path);

    /// Rebuilds the tree for CurrentFolder (a folder that cannot be read shows no sub-folders) and
    /// hands CurrentFolder, with the tree's reading of it, to the file list, which lists it anew
    /// only when its folder differs, or with `listAnew`.
    void RescanTree(bool listAnew = false);

    /// The tree is rebuilt and the file list re-read from the same one reading of the folder (the
    /// refresh button); may throw IoError, and the list keeps its entries then.
    void Refresh();

    /// Points the chain at the start folder. Without an argument: the working folder's volume is
    /// selected and the working folder opened. With one: the volume of that path is selected, then
    /// the path opened; an error in the first step ends it there.
    void OpenStartFolder(const std::string& argument);

    /// The shell opens the listed folder (the window does so on a double click on the file list).
    void OpenListedFolder(Shell& shell) const;

private:
    std::string Absolute(const std::string& path) const;
    std::string ResolveFolder(const std::string& absolutePath);
    void EnterCurrentFolderAgain();
    void TakeSystemFolder();
    /// Rebuilds m_tree for CurrentFolder with the sub-folders of `items`, a reading of it (empty
    /// when it could not be read).
    void BuildTree(const FolderListing& items);

    FileSystem& m_fileSystem;
    FileList& m_fileList;
    NavigatorObserver* m_observer;
    NameOrder m_order;
    std::vector<Volume> m_volumes;
    std::vector<std::string> m_remembered;
    std::optional<size_t> m_currentDrive;
    std::string m_currentFolder;
    std::string m_startFolder;
    std::vector<TreeEntry> m_tree;
    size_t m_currentEntry = 0;
    bool m_openFolderInProgress = false;
    bool m_awaitsReading = false;
};

} // namespace quillory
