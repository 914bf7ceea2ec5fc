#include "files/navigation.h"

#include "files/folder_path.h"
#include "files/io_error.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace quillory {

namespace {

bool IsShownSubFolder(std::string_view name, EntryKind kind)
{
    return kind == EntryKind::Folder && !name.starts_with('.');
}

} // namespace

FolderNavigator::FolderNavigator(FileSystem& fileSystem, FileList& fileList, VolumeSource& volumeSource,
                                 NavigatorObserver* observer, Reading reading)
    : m_fileSystem(fileSystem), m_fileList(fileList), m_observer(observer),
      m_volumes(volumeSource.ReadVolumes()), m_currentFolder(fileSystem.CurrentFolder()),
      m_startFolder(m_currentFolder), m_awaitsReading(reading == Reading::Later)
{
    for (const Volume& volume : m_volumes)
        m_remembered.push_back(volume.mountPoint);
    m_currentDrive = VolumeOf(m_volumes, m_currentFolder);
    if (m_currentDrive)
        m_remembered[*m_currentDrive] = m_currentFolder;
    RescanTree();
}

void FolderNavigator::SelectDrive(std::optional<size_t> volume)
{
    if (volume && *volume >= m_volumes.size())
        throw std::out_of_range("no volume " + std::to_string(*volume));
    if (m_currentDrive && volume == m_currentDrive)
        return;

    // The drive box shows the choice before the folder is entered, and keeps it when that fails.
    m_currentDrive = volume;
    if (m_observer)
        m_observer->DriveChanged();

    if (volume == VolumeOf(m_volumes, m_currentFolder))
        return;
    if (volume) {
        const std::string& remembered = m_remembered[*volume];
        const std::string& mountPoint = m_volumes[*volume].mountPoint;
        try {
            m_fileSystem.ChangeFolder(remembered);
        } catch (const IoError&) {
            // The folder last used there is gone: fall back to the volume's root, so that the
            // volume stays reachable.
            if (remembered == mountPoint)
                throw;
            m_remembered[*volume] = mountPoint;
            m_fileSystem.ChangeFolder(mountPoint);
        }
    }
    TakeSystemFolder();
    if (!m_openFolderInProgress)
        RescanTree();
}

void FolderNavigator::OpenFolder(const std::string& path)
{
    if (path.empty() || path == m_currentFolder)
        return;
    const std::string folder = ResolveFolder(Absolute(path));

    const std::string before = m_currentFolder;
    const std::optional<size_t> volume = VolumeOf(m_volumes, folder);
    if (volume != m_currentDrive) {
        m_openFolderInProgress = true;
        try {
            SelectDrive(volume);
        } catch (...) {
            m_openFolderInProgress = false;
            throw;
        }
        m_openFolderInProgress = false;
    }

    try {
        m_fileSystem.ChangeFolder(folder);
    } catch (const IoError&) {
        // The drive step may have moved the tree without rebuilding it: show where it stands.
        if (m_currentFolder != before)
            RescanTree();
        throw;
    }
    TakeSystemFolder();
    RescanTree();
}

void FolderNavigator::RescanTree(bool listAnew)
{
    // The compact listing: a folder of a million files costs no string per file here.
    FolderListing items;
    bool read = false;
    int readError = 0;
    if (!m_awaitsReading) {
        try {
            m_fileSystem.ChangeFolder(m_currentFolder);
            m_fileSystem.ReadCurrentListing(items);
            read = true;
            readError = m_fileSystem.ReadError();
        } catch (const IoError&) {
            // A folder that was deleted or closed to us shows the path down to it without sub-folders.
        }
    }
    BuildTree(items);
    // The file list lists the same folder: it takes this reading rather than make its own.
    if (read && listAnew) {
        m_fileList.ListAnew(m_currentFolder, std::move(items), readError);
    } else if (read) {
        m_fileList.SetListedFolder(m_currentFolder, std::move(items), readError);
    } else {
        m_fileList.SetListedFolder(m_currentFolder);
        if (listAnew && !m_awaitsReading)
            m_fileList.RescanFiles(); // tells why the folder could not be read
    }
}

void FolderNavigator::TakeReading(const std::string& folder, OrderedReading* reading)
{
    const bool awaited = m_awaitsReading;
    m_awaitsReading = false;
    if (folder != m_currentFolder || reading == nullptr) {
        if (awaited || reading == nullptr)
            RescanTree(!awaited);
        return;
    }
    BuildTree(reading->listing);
    if (awaited)
        m_fileList.SetListedFolder(m_currentFolder, std::move(*reading));
    else
        m_fileList.ListAnew(m_currentFolder, std::move(*reading));
}

void FolderNavigator::BuildTree(const FolderListing& items)
{
    std::vector<TreeEntry> tree;
    tree.push_back({"/", "/", 0, TreeGlyph::OpenFolder});
    std::string path;
    int level = 0;
    size_t from = 0;
    while (from < m_currentFolder.size()) {
        const size_t end = std::min(m_currentFolder.find('/', from), m_currentFolder.size());
        if (end > from) {
            const std::string_view name = std::string_view(m_currentFolder).substr(from, end - from);
            path = JoinPath(path.empty() ? "/" : path, name);
            tree.push_back({std::string(name), path, ++level, TreeGlyph::OpenFolder});
        }
        from = end + 1;
    }
    tree.back().glyph = TreeGlyph::CurrentFolder;
    const size_t currentEntry = tree.size() - 1;

    std::vector<std::string_view> names;
    for (size_t i = 0; i < items.Count(); ++i) {
        if (IsShownSubFolder(items.Name(i), items.Kind(i)))
            names.push_back(items.Name(i));
    }
    for (const size_t index : m_order.SortedIndexes(names))
        tree.push_back({std::string(names[index]), JoinPath(m_currentFolder, names[index]), level + 1,
                        TreeGlyph::ClosedFolder});

    m_tree = std::move(tree);
    m_currentEntry = currentEntry;
    if (m_observer)
        m_observer->TreeChanged();
}

void FolderNavigator::Refresh()
{
    RescanTree(true);
}

void FolderNavigator::OpenStartFolder(const std::string& argument)
{
    // A relative argument is taken from the working folder, before the drive step moves away from it.
    const std::string target = argument.empty() ? m_startFolder : Absolute(argument);
    SelectDrive(VolumeOf(m_volumes, std::filesystem::path(target).lexically_normal().string()));
    OpenFolder(target);
}

void FolderNavigator::OpenListedFolder(Shell& shell) const
{
    shell.OpenFolder(m_fileList.ListedFolder());
}

std::string FolderNavigator::Absolute(const std::string& path) const
{
    return path.starts_with('/') ? path : JoinPath(m_currentFolder, path);
}

// Enters the path element by element as the system checks it and reports the folder it names, in
// the system's spelling. The process's current folder is put back afterwards.
std::string FolderNavigator::ResolveFolder(const std::string& absolutePath)
{
    const size_t slash = absolutePath.rfind('/');
    const std::string parent = slash == 0 ? "/" : absolutePath.substr(0, slash);
    const std::string last = absolutePath.substr(slash + 1);
    try {
        m_fileSystem.ChangeFolder(parent);
        if (!last.empty() && last.find_first_of("*?") == std::string::npos) {
            const std::optional<EntryKind> kind = m_fileSystem.Lookup(last);
            if (!kind || *kind == EntryKind::Folder)
                m_fileSystem.ChangeFolder(last);
        }
        std::string folder = m_fileSystem.CurrentFolder();
        EnterCurrentFolderAgain();
        return folder;
    } catch (const IoError&) {
        EnterCurrentFolderAgain();
        throw;
    }
}

void FolderNavigator::EnterCurrentFolderAgain()
{
    try {
        m_fileSystem.ChangeFolder(m_currentFolder);
    } catch (const IoError&) {
        // CurrentFolder itself is gone; the next completed change of folder sets things right.
    }
}

void FolderNavigator::TakeSystemFolder()
{
    m_currentFolder = m_fileSystem.CurrentFolder();
    if (const std::optional<size_t> volume = VolumeOf(m_volumes, m_currentFolder))
        m_remembered[*volume] = m_currentFolder;
}

} // namespace quillory
