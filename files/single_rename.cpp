#include "files/single_rename.h"

#include "rules/file_extension.h"

namespace quillory {

namespace {

std::string NameWithoutExtension(const std::string& name)
{
    const Text text = DecodeName(name);
    return EncodeName(std::u32string_view(text).substr(0, text.size() - FileExtension(text).size()));
}

std::string ExtensionOf(const std::string& name) { return EncodeName(FileExtension(DecodeName(name))); }

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace

std::optional<std::string> NameForEdit(const FileList& list, bool keepExtension)
{
    if (list.Selected() < 0)
        return std::nullopt;
    const std::string& name = list.Name(static_cast<size_t>(list.Selected()));
    return keepExtension ? NameWithoutExtension(name) : name;
}

std::string SingleFileNewName(const std::string& oldName, const std::string& typedText, bool keepExtension)
{
    return keepExtension ? typedText + ExtensionOf(oldName) : typedText;
}

void RenameOneFile(FileList& list, FileSystem& fileSystem, const std::string& currentFolder,
                   const std::string& typedText, bool keepExtension)
{
    const std::string oldPath = list.SelectedFilePath();
    if (oldPath.empty())
        return;
    const std::string oldName = list.Name(static_cast<size_t>(list.Selected()));
    const std::string newName = SingleFileNewName(oldName, typedText, keepExtension);

    // A typed "/" would make the name a path and move the file out of its folder.
    const bool possible = !newName.empty() && newName.find_first_of(std::string("/\0", 2)) == std::string::npos;
    if (possible)
        fileSystem.Move(oldPath, JoinPath(currentFolder, newName)); // a refusal changes nothing

    list.RescanFiles();
    const int found = list.FindEntry(newName);
    if (found >= 0)
        list.SelectEntry(found);
}

} // namespace quillory
