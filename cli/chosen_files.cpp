#include "cli/chosen_files.h"

#include "cli/printable_name.h"
#include "files/file_list.h"
#include "files/io_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <unordered_set>

namespace quillory {

namespace {

// A path as its folder, what is printed before the name, and the name: "a/b.txt" is "a", "a/",
// "b.txt"; "b.txt" is ".", "", "b.txt".
struct SplitPath
{
    std::string folder, shownAs, name;
};

SplitPath Split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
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

// Reads the list of the folder the file system holds, narrowed by the extension filter. Returns
// why it cannot be read, or nothing.
std::optional<std::string> ReadList(FileList& list, const std::optional<std::string>& filterText)
{
    // The mask before the first reading, which is then the only one: only the files it matches
    // need an order.
    list.SortOnlyMatchingFiles();
    if (filterText)
        list.SetMask(MaskForFilterText(*filterText));
    list.StartReading();
    if (list.ReadError() != 0)
        return std::string("the folder cannot be read: ") + std::strerror(list.ReadError());
    return std::nullopt;
}

// The files of the folder `path` into `batch`; returns why it cannot be entered or read, or nothing.
std::optional<std::string> ReadWholeFolder(const std::string& path,
                                           const std::optional<std::string>& filterText,
                                           FileSystem& fileSystem, FolderBatch& batch)
{
    try {
        fileSystem.ChangeFolder(FromWorkingFolder(path));
    } catch (const IoError& error) {
        return std::strerror(error.ErrorNumber());
    }
    batch.list = std::make_unique<FileList>(fileSystem);
    if (std::optional<std::string> problem = ReadList(*batch.list, filterText))
        return problem;
    batch.folder = batch.list->ListedFolder();
    batch.names.reserve(batch.list->Count());
    for (const FileEntry& entry : batch.list->Entries())
        batch.names.push_back(entry.name);
    return std::nullopt;
}

// Why the path names no file of its folder's list, in the system's words where it has them; nothing
// for a file that only the extension filter leaves out.
std::optional<std::string> WhyNotListed(const std::string& path, const std::string& name)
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

} // namespace

bool NamesWholeFolder(const std::string& path)
{
    const std::string name = Split(path).name;
    if (name.empty() || name == "." || name == "..")
        return true;
    struct stat info
    {
    };
    return stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode);
}

FolderBatch WholeFolder(const std::string& path, const std::optional<std::string>& filterText,
                        FileSystem& fileSystem)
{
    FolderBatch batch;
    if (const std::optional<std::string> problem = ReadWholeFolder(path, filterText, fileSystem, batch))
        throw FolderError(PrintableName(path) + ": " + *problem);
    return batch;
}

ChosenBatches FolderTree(const std::string& path, const std::optional<std::string>& filterText,
                         FileSystem& fileSystem)
{
    ChosenBatches tree;
    tree.batches.push_back(WholeFolder(path, filterText, fileSystem));
    // The sub-folders of the batch at `index`, each listed after its parent, depth first.
    const auto visit = [&](auto& self, std::size_t index) -> void {
        const std::string folder = tree.batches[index].folder;
        const std::string shownAs = tree.batches[index].shownAs;
        fileSystem.ChangeFolder(folder);
        std::vector<std::string> subFolders;
        for (const FolderItem& item : fileSystem.ReadCurrentFolder()) {
            struct stat info
            {
            };
            const std::string sub = (folder == "/" ? "" : folder) + "/" + item.name;
            if (item.kind == EntryKind::Folder && !item.name.starts_with('.') &&
                lstat(sub.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                subFolders.push_back(item.name);
        }
        if (fileSystem.ReadError() != 0) {
            tree.refused.push_back(
                {shownAs.empty() ? path : shownAs,
                 std::string("the folder cannot be read whole: ") + std::strerror(fileSystem.ReadError()),
                 true});
        }
        std::sort(subFolders.begin(), subFolders.end());
        for (const std::string& name : subFolders) {
            const std::string shown = shownAs + name + "/";
            FolderBatch batch{{}, shown, {}, {}};
            if (std::optional<std::string> problem = ReadWholeFolder(
                    (folder == "/" ? "" : folder) + "/" + name, filterText, fileSystem, batch)) {
                tree.refused.push_back({shown, std::move(*problem), true});
                continue;
            }
            tree.batches.push_back(std::move(batch));
            self(self, tree.batches.size() - 1);
        }
    };
    visit(visit, 0);
    return tree;
}

ChosenBatches ChosenFiles(const std::vector<std::string>& paths, const std::optional<std::string>& filterText,
                          FileSystem& fileSystem)
{
    ChosenBatches chosen;
    // Each folder as the paths spell it: its batch, or the errno that kept it shut.
    std::map<std::string, std::pair<std::size_t, int>> folders;
    std::map<std::string, std::size_t> batchOf; // by absolute path: two spellings are one folder
    std::vector<std::unordered_set<std::string>> namesOf;
    struct Wanted
    {
        std::size_t batch;
        std::size_t path; // its place among the paths, which the refusals keep
        std::string name;
    };
    std::vector<Wanted> wanted;
    std::vector<std::pair<std::size_t, RefusedPath>> refused;

    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        SplitPath split = Split(path);
        if (split.name.empty() || split.name == "." || split.name == "..") {
            refused.push_back({i, {path, WhyNotListed(path, split.name).value_or("")}});
            continue;
        }
        auto [folder, isNew] = folders.try_emplace(split.folder, 0, 0);
        if (isNew) {
            try {
                fileSystem.ChangeFolder(FromWorkingFolder(split.folder));
                const auto [batch, newBatch] =
                    batchOf.try_emplace(fileSystem.CurrentFolder(), chosen.batches.size());
                if (newBatch) {
                    chosen.batches.push_back({batch->first, split.shownAs, {}, {}});
                    namesOf.emplace_back();
                }
                folder->second.first = batch->second;
            } catch (const IoError& error) {
                folder->second.second = error.ErrorNumber();
            }
        }
        if (const int error = folder->second.second; error != 0) {
            refused.push_back({i, {path, std::strerror(error)}});
            continue;
        }
        const std::size_t batch = folder->second.first;
        if (namesOf[batch].insert(split.name).second)
            wanted.push_back({batch, i, std::move(split.name)});
    }

    std::vector<std::unordered_set<std::string>> listedOf(chosen.batches.size());
    for (std::size_t i = 0; i < chosen.batches.size(); ++i) {
        FolderBatch& batch = chosen.batches[i];
        try {
            fileSystem.ChangeFolder(batch.folder);
        } catch (const IoError& error) {
            throw FolderError(PrintableName(batch.folder) + ": " + std::strerror(error.ErrorNumber()));
        }
        batch.list = std::make_unique<FileList>(fileSystem);
        if (const std::optional<std::string> problem = ReadList(*batch.list, filterText))
            throw FolderError(PrintableName(batch.folder) + ": " + *problem);
        for (const FileEntry& entry : batch.list->Entries()) {
            const std::string name(entry.name);
            if (namesOf[i].contains(name) && listedOf[i].insert(name).second)
                batch.names.push_back(entry.name);
        }
    }
    for (const Wanted& file : wanted) {
        if (listedOf[file.batch].contains(file.name))
            continue;
        if (std::optional<std::string> reason = WhyNotListed(paths[file.path], file.name))
            refused.push_back({file.path, {paths[file.path], std::move(*reason)}});
        else
            chosen.leftOutByExt.push_back(paths[file.path]);
    }
    std::stable_sort(refused.begin(), refused.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [unused, path] : refused)
        chosen.refused.push_back(std::move(path));
    return chosen;
}

std::vector<std::string> ReadNulSeparatedNames(std::istream& in)
{
    std::vector<std::string> names;
    std::string name;
    while (std::getline(in, name, '\0')) {
        if (name.empty())
            throw std::runtime_error(
                "the list holds an empty name (two NUL bytes in a row, or one at its start)");
        names.push_back(std::move(name));
        name.clear();
    }
    if (in.bad())
        throw std::runtime_error(std::strerror(errno != 0 ? errno : EIO));
    return names;
}

} // namespace quillory
