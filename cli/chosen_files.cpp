#include "cli/chosen_files.h"

#include "files/file_list.h"
#include "files/folder_path.h"
#include "files/io_error.h"
#include "rules/printable_name.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace quillory {

namespace {

constexpr std::uint32_t NoBatch = UINT32_MAX;

// A path as its folder, what is printed before the name, and the name: "a/b.txt" is "a", "a/",
// "b.txt"; "b.txt" is ".", "", "b.txt". Views into the path.
struct SplitPath
{
    std::string_view folder, shownAs, name;
};

SplitPath Split(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {".", "", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The folder's path from the process's working folder: the file system takes a relative path from
// the folder it holds, which changes from batch to batch.
std::string FromWorkingFolder(const std::string& folder)
{
    if (folder.starts_with('/'))
        return folder;
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    return error ? folder : (working / folder).string();
}

// Why a folder could not be opened, from the errno of its opening.
std::string WhyNotOpened(int error, bool asSubFolder)
{
    if (error == EMFILE || error == ENFILE)
        return std::string("too deep: no more folders can be held open at once (") + std::strerror(error) +
               ")";
    if (asSubFolder && (error == ENOTDIR || error == ELOOP))
        return "no longer a folder: a link or a file took its place";
    return std::strerror(error);
}

// A copy of a descriptor for the file system to hold, the original staying with its owner.
Descriptor Copy(int folder)
{
    return Descriptor(fcntl(folder, F_DUPFD_CLOEXEC, 0));
}

// Reads the list of the folder the file system holds, narrowed by the extension filter. Returns
// why it cannot be read, or nothing.
std::optional<std::string> ReadList(FileList& list, const ListChoice& choice)
{
    // The list reads the folder held, which its caller opened and checked, never its path again.
    list.ReadFolderHeld();
    // The mask before the first reading, which is then the only one: only the files it matches
    // need an order.
    list.SortOnlyMatchingFiles();
    if (choice.filterText)
        list.SetMask(MaskForFilterText(*choice.filterText));
    list.SetOrder(choice.order);
    list.StartReading();
    if (list.ReadError() != 0)
        return std::string("the folder cannot be read: ") + std::strerror(list.ReadError());
    return std::nullopt;
}

// The list of the folder the file system holds into `batch`, with every file of it among the
// names when `allNames`; returns why it cannot be read, or nothing.
std::optional<std::string> ReadHeldFolder(const ListChoice& choice, LinuxFileSystem& fileSystem,
                                          FolderBatch& batch, bool allNames = true)
{
    batch.list = std::make_unique<FileList>(fileSystem);
    if (std::optional<std::string> problem = ReadList(*batch.list, choice))
        return problem;
    batch.folder = batch.list->ListedFolder();
    if (!allNames)
        return std::nullopt;
    batch.names.reserve(batch.list->Count());
    for (const FileEntry& entry : batch.list->Entries())
        batch.names.push_back(entry.name);
    return std::nullopt;
}

// Enters the folder `path`, as its user spelt it (links followed), and learns its identity;
// returns the errno that kept it shut, or 0.
int EnterNamedFolder(const std::string& path, LinuxFileSystem& fileSystem, FolderIdentity& identity)
{
    try {
        fileSystem.ChangeFolder(FromWorkingFolder(path));
    } catch (const IoError& error) {
        return error.ErrorNumber();
    }
    const std::optional<FolderIdentity> found = IdentityOfFolder(fileSystem.HeldFolder());
    if (!found)
        return errno;
    identity = *found;
    return 0;
}

// Why the path names no file of its folder's list, in the system's words where it has them; nothing
// for a file that only the extension filter leaves out.
std::optional<std::string> WhyNotListed(const std::string& path, std::string_view name)
{
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return std::string(std::strerror(EISDIR)) + ": a folder's files are renamed when it is named alone";
    if (name.empty() || name == "." || name == "..")
        return std::strerror(ENOTDIR);
    if (lstat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (name.starts_with('.'))
        return "a hidden file: hidden files are never renamed";
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return "not a regular file: special files are never renamed";
    return std::nullopt;
}

// The sub-folders of the folder the file system holds (`folder`, its descriptor) that a recursive
// run enters, in byte order: no hidden folders, no links. A reading cut short is refused as
// `shown`.
std::vector<std::string> SubFoldersOf(LinuxFileSystem& fileSystem, int folder, const std::string& shown,
                                      std::vector<RefusedPath>& refused)
{
    std::vector<std::string> subFolders;
    for (FolderItem& item : fileSystem.ReadCurrentFolder()) {
        struct stat info
        {
        };
        if (item.kind == EntryKind::Folder && !item.name.starts_with('.') &&
            fstatat(folder, item.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
            subFolders.push_back(std::move(item.name));
    }
    if (fileSystem.ReadError() != 0) {
        refused.push_back(
            {shown, std::string("the folder cannot be read whole: ") + std::strerror(fileSystem.ReadError()),
             true});
    }
    std::sort(subFolders.begin(), subFolders.end());
    return subFolders;
}

} // namespace

std::optional<std::string> BatchFolders::Enter(std::size_t index, LinuxFileSystem& fileSystem)
{
    const FolderBatch& batch = m_batches[index];
    while (!m_open.empty() && m_open.back().first != batch.parent)
        m_open.pop_back();
    Descriptor folder;
    if (batch.parent == FolderBatch::NoParent)
        folder = Descriptor(OpenFolder(AT_FDCWD, batch.folder));
    else if (m_open.empty())
        return "the folder that holds it was not entered";
    else
        folder = Descriptor(OpenSubFolder(m_open.back().second.Get(), batch.name));
    if (folder.Get() < 0)
        return WhyNotOpened(errno, batch.parent != FolderBatch::NoParent);
    const std::optional<FolderIdentity> identity = IdentityOfFolder(folder.Get());
    if (!identity)
        return std::strerror(errno);
    if (!identity->SameFolderAs(batch.identity))
        return "no longer the folder that was read: another folder took its place";
    Descriptor held = Copy(folder.Get());
    if (held.Get() < 0)
        return WhyNotOpened(errno, false);
    fileSystem.HoldFolder(std::move(held), batch.folder);
    m_open.emplace_back(index, std::move(folder));
    return std::nullopt;
}

bool NamesWholeFolder(const std::string& path)
{
    const std::string_view name = Split(path).name;
    if (name.empty() || name == "." || name == "..")
        return true;
    struct stat info
    {
    };
    return stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode);
}

FolderBatch WholeFolder(const std::string& path, const ListChoice& choice, LinuxFileSystem& fileSystem)
{
    FolderBatch batch;
    if (const int error = EnterNamedFolder(path, fileSystem, batch.identity); error != 0)
        throw FolderError(PrintableName(path) + ": " + std::strerror(error));
    if (const std::optional<std::string> problem = ReadHeldFolder(choice, fileSystem, batch))
        throw FolderError(PrintableName(path) + ": " + *problem);
    return batch;
}

ChosenBatches FolderTree(const std::string& path, const ListChoice& choice, LinuxFileSystem& fileSystem)
{
    ChosenBatches tree;
    tree.batches.push_back(WholeFolder(path, choice, fileSystem));
    // The folders on the way to the one in hand, each with its sub-folders and the next to visit:
    // each sub-folder is opened from its parent's descriptor, depth first, without recursion, so
    // that no depth is too deep for the stack.
    struct Level
    {
        std::size_t batch;
        Descriptor folder;
        std::vector<std::string> subFolders;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    {
        Descriptor root = Copy(fileSystem.HeldFolder());
        std::vector<std::string> subFolders =
            SubFoldersOf(fileSystem, fileSystem.HeldFolder(), path, tree.refused);
        levels.push_back({0, std::move(root), std::move(subFolders)});
    }
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.subFolders.size()) {
            levels.pop_back();
            continue;
        }
        const std::string& name = level.subFolders[level.next++];
        const std::size_t parent = level.batch;
        FolderBatch batch;
        batch.shownAs = tree.batches[parent].shownAs + name + "/";
        batch.parent = parent;
        batch.name = name;
        Descriptor sub(OpenSubFolder(level.folder.Get(), name));
        const std::optional<FolderIdentity> identity =
            sub.Get() >= 0 ? IdentityOfFolder(sub.Get()) : std::nullopt;
        if (!identity) {
            tree.refused.push_back({batch.shownAs, WhyNotOpened(errno, true), true});
            continue;
        }
        // Like find -xdev: a file system mounted inside the tree is not part of it.
        if (identity->mount != tree.batches[parent].identity.mount) {
            tree.refused.push_back({batch.shownAs, "another file system: not entered", true});
            continue;
        }
        batch.identity = *identity;
        Descriptor held = Copy(sub.Get());
        if (held.Get() < 0) {
            tree.refused.push_back({batch.shownAs, WhyNotOpened(errno, false), true});
            continue;
        }
        fileSystem.HoldFolder(std::move(held), JoinPath(tree.batches[parent].folder, name));
        if (std::optional<std::string> problem = ReadHeldFolder(choice, fileSystem, batch)) {
            tree.refused.push_back({batch.shownAs, std::move(*problem), true});
            continue;
        }
        std::vector<std::string> subFolders =
            SubFoldersOf(fileSystem, sub.Get(), batch.shownAs, tree.refused);
        tree.batches.push_back(std::move(batch));
        levels.push_back({tree.batches.size() - 1, std::move(sub), std::move(subFolders)});
    }
    return tree;
}

ChosenBatches ChosenFiles(const PathList& paths, const ListChoice& choice, LinuxFileSystem& fileSystem)
{
    ChosenBatches chosen;
    // Each folder as the paths spell it: its batch, or the errno that kept it shut.
    std::map<std::string, std::pair<std::uint32_t, int>, std::less<>> folders;
    std::map<std::string, std::uint32_t> batchOf; // by absolute path: two spellings are one folder
    // Per path, its folder's batch; NoBatch for a path refused already. A long list costs a few
    // bytes a path beyond the path itself.
    std::vector<std::uint32_t> batchOfPath(paths.Count(), NoBatch);
    std::vector<std::pair<std::size_t, RefusedPath>> refused;

    for (std::size_t i = 0; i < paths.Count(); ++i) {
        const std::string_view path = paths[i];
        const SplitPath split = Split(path);
        if (split.name.empty() || split.name == "." || split.name == "..") {
            refused.push_back(
                {i, {std::string(path), WhyNotListed(std::string(path), split.name).value_or("")}});
            continue;
        }
        auto folder = folders.find(split.folder);
        if (folder == folders.end()) {
            folder = folders.emplace(std::string(split.folder), std::pair<std::uint32_t, int>(0, 0)).first;
            FolderIdentity identity;
            if (const int error = EnterNamedFolder(folder->first, fileSystem, identity); error != 0) {
                folder->second.second = error;
            } else {
                const auto [batch, newBatch] = batchOf.try_emplace(
                    fileSystem.CurrentFolder(), static_cast<std::uint32_t>(chosen.batches.size()));
                if (newBatch) {
                    FolderBatch added;
                    added.folder = batch->first;
                    added.shownAs = split.shownAs;
                    added.identity = identity;
                    chosen.batches.push_back(std::move(added));
                }
                folder->second.first = batch->second;
            }
        }
        if (const int error = folder->second.second; error != 0) {
            refused.push_back({i, {std::string(path), std::strerror(error)}});
            continue;
        }
        batchOfPath[i] = folder->second.first;
    }

    // The paths of each batch, by name: a name of the list is found by a binary search, and a
    // name given twice is one file.
    std::vector<std::uint32_t> byName;
    for (std::size_t i = 0; i < paths.Count(); ++i) {
        if (batchOfPath[i] != NoBatch)
            byName.push_back(static_cast<std::uint32_t>(i));
    }
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        if (batchOfPath[a] != batchOfPath[b])
            return batchOfPath[a] < batchOfPath[b];
        return Split(paths[a]).name < Split(paths[b]).name;
    };
    std::stable_sort(byName.begin(), byName.end(), before);
    std::vector<bool> listed(byName.size()); // per place in byName: its name was found in the list

    BatchFolders entering(chosen.batches);
    auto first = byName.begin();
    for (std::size_t i = 0; i < chosen.batches.size(); ++i) {
        FolderBatch& batch = chosen.batches[i];
        // The folder the walk will enter, as it will: the one that was looked at.
        if (const std::optional<std::string> problem = entering.Enter(i, fileSystem))
            throw FolderError(PrintableName(batch.folder) + ": " + *problem);
        if (const std::optional<std::string> problem = ReadHeldFolder(choice, fileSystem, batch, false))
            throw FolderError(PrintableName(batch.folder) + ": " + *problem);
        const auto last =
            std::find_if(first, byName.end(), [&](std::uint32_t path) { return batchOfPath[path] != i; });
        for (const FileEntry& entry : batch.list->Entries()) {
            const auto found =
                std::lower_bound(first, last, entry.name, [&](std::uint32_t path, std::string_view name) {
                    return Split(paths[path]).name < name;
                });
            if (found == last || Split(paths[*found]).name != entry.name)
                continue;
            const std::size_t at = static_cast<std::size_t>(found - byName.begin());
            if (!listed[at]) {
                listed[at] = true;
                batch.names.push_back(entry.name);
            }
        }
        first = last;
    }
    // The paths whose names no list holds, each name once, in the order the paths came.
    std::vector<std::uint32_t> missing;
    for (std::size_t at = 0; at < byName.size(); ++at) {
        const bool again = at > 0 && batchOfPath[byName[at - 1]] == batchOfPath[byName[at]] &&
                           Split(paths[byName[at - 1]]).name == Split(paths[byName[at]]).name;
        if (!listed[at] && !again)
            missing.push_back(byName[at]);
    }
    std::sort(missing.begin(), missing.end());
    for (const std::uint32_t path : missing) {
        std::string spelt(paths[path]);
        if (std::optional<std::string> reason = WhyNotListed(spelt, Split(paths[path]).name))
            refused.push_back({path, {std::move(spelt), std::move(*reason)}});
        else
            chosen.leftOutByExt.push_back(std::move(spelt));
    }
    std::stable_sort(refused.begin(), refused.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [unused, path] : refused)
        chosen.refused.push_back(std::move(path));
    return chosen;
}

void ReadNulSeparatedNames(std::istream& in, PathList& names)
{
    std::string name;
    while (std::getline(in, name, '\0')) {
        if (name.empty())
            throw std::runtime_error(
                "the list holds an empty name (two NUL bytes in a row, or one at its start)");
        if (names.Count() >= NoBatch)
            throw std::runtime_error("the list holds more names than a run takes (4294967295)");
        names.Add(name);
    }
    if (in.bad())
        throw std::runtime_error(std::strerror(errno != 0 ? errno : EIO));
}

} // namespace quillory
