/*
 * Turns the text typed for the selected list entry into a file name, moves the file on disk and
 * brings the list back in step. The name is composed and checked before the disk is touched, and
 * one EntryResult carries the outcome through to the callback, the rescan and the caller.
 */
#include "files/single_rename.h"

#include "files/folder_path.h"
#include "rules/file_extension.h"

#include <cerrno>

namespace quillory {

namespace {

std::string NameWithoutExtension(const std::string& name)
{
    return EncodeName(SplitAtExtension(DecodeName(name)).stem);
}

std::string ExtensionOf(const std::string& name)
{
    return EncodeName(FileExtension(DecodeName(name)));
}

} // namespace

std::optional<std::string> NameForEdit(const FileList& list, bool keepExtension)
{
    if (list.Selected() < 0)
        return std::nullopt;
    // The check above makes this cast valid: a negative index would turn into a huge one.
    const std::string name(list.Name(static_cast<size_t>(list.Selected())));
    return keepExtension ? NameWithoutExtension(name) : name;
}

std::string SingleFileNewName(const std::string& oldName, const std::string& typedText, bool keepExtension)
{
    // With the extension kept, "b" typed for "a.txt" gives "b.txt"; otherwise the text is the
    // whole name.
    return keepExtension ? typedText + ExtensionOf(oldName) : typedText;
}

std::optional<EntryResult> RenameOneFile(FileList& list, FileSystem& fileSystem,
                                         const std::string& currentFolder, const std::string& typedText,
                                         bool keepExtension,
                                         const std::function<void(const EntryResult&)>& moveDone)
{
    const std::string oldPath = list.SelectedFilePath();
    if (oldPath.empty())
        return std::nullopt;
    const std::string oldName(list.Name(static_cast<size_t>(list.Selected())));
    const std::string newName = SingleFileNewName(oldName, typedText, keepExtension);

    // Renamed is assumed until a branch below says otherwise. The move sits in the last condition,
    // so it runs only for a name that passed the earlier tests, and an error of 0 leaves Renamed
    // standing.
    EntryResult result{oldName, newName, EntryOutcome::Renamed};
    // A typed "/" would make the name a path and move the file out of its folder.
    if (newName.empty() || newName == "." || newName == ".." ||
        newName.find_first_of(std::string("/\0", 2)) != std::string::npos) {
        result = {oldName, newName, EntryOutcome::Refused, 0, RefusalReason::InvalidName};
    } else if (typedText.empty() && newName.starts_with('.') && !oldName.starts_with('.')) {
        // An empty edit with the extension kept leaves the extension alone as the name: the file
        // would vanish from the list as a hidden one, which nobody asks for by typing nothing.
        result = {oldName, newName, EntryOutcome::Refused, 0, RefusalReason::WouldBeHidden};
    } else if (newName == oldName) {
        result.outcome = EntryOutcome::Unchanged;
    } else if (const int error = fileSystem.Move(oldPath, JoinPath(currentFolder, newName)); error != 0) {
        // Looked up after the failure, so that the reason can take into account whether the old
        // file still exists.
        const bool stillThere = fileSystem.Lookup(oldPath).has_value();
        result = {oldName, newName, EntryOutcome::Refused, error, ReasonForMoveError(error, stillThere)};
        if (error == EEXIST && fileSystem.Lookup(JoinPath(currentFolder, newName)) == EntryKind::Folder)
            result.reason = RefusalReason::FolderBearsName;
    }

    if (moveDone)
        moveDone(result);
    list.RescanFiles();
    // Rows may have shifted in the rescan, so the entry is found by name and not by its old index.
    // A negative result leaves the selection as the rescan left it.
    const int found = list.FindEntry(newName);
    if (found >= 0)
        list.SelectEntry(found);
    return result;
}

} // namespace quillory
