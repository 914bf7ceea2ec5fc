/*
 * Keeps named recipes as files in one folder and reaches them through the paths that FileOf builds
 * from their names. Names goes the other way and cuts the extension off each file name. Read
 * reports a failure by throwing RecipeError, whereas Write returns it as text. No list is cached,
 * so each call looks at the folder afresh.
 */
#include "settings/recipe_shelf.h"

#include "rules/recipe_file.h"
#include "settings/store_file.h"
#include "settings/system_key_stores.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillory {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view RecipeExtension = ".recipe";

} // namespace

fs::path RecipesFolder()
{
    return UserStoreFile().parent_path() / "recipes";
}

bool IsRecipeName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

fs::path RecipeShelf::FileOf(std::string_view name) const
{
    // Appended as text, so a dot within the name survives: v1.2 becomes v1.2.recipe.
    return m_folder / (std::string(name) + std::string(RecipeExtension));
}

std::vector<std::string> RecipeShelf::Names() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(m_folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        if (!file.ends_with(RecipeExtension))
            continue;
        const std::string name = file.substr(0, file.size() - RecipeExtension.size());
        // A file called just .recipe would give an empty name and is left out here.
        if (IsRecipeName(name))
            names.push_back(name);
    }
    // The directory iterator gives the entries in no fixed order.
    std::ranges::sort(names);
    return names;
}

bool RecipeShelf::Has(std::string_view name) const
{
    std::error_code error;
    // The link itself is examined, not its target, so even a link that leads nowhere takes the
    // name.
    return fs::symlink_status(FileOf(name), error).type() != fs::file_type::not_found && !error;
}

RenameRecipe RecipeShelf::Read(std::string_view name) const
{
    const fs::path file = FileOf(name);
    const StoreFileContents contents = ReadStoreFile(file);
    if (!contents.exists)
        throw RecipeError(file.string() + ": no such recipe");
    if (!contents.readable)
        throw RecipeError(file.string() + ": " + contents.problem);
    try {
        return ReadRecipeFile(contents.bytes);
    } catch (const RecipeError& error) {
        throw RecipeError(file.string() + ": " + error.what());
    }
}

std::string RecipeShelf::Write(std::string_view name, const RenameRecipe& recipe) const
{
    if (!PrepareFolder(m_folder, fs::perms::owner_all))
        return m_folder.string() + ": " + std::strerror(errno);
    // Cleared so that the message cannot show an error left by an earlier call; a failure that
    // sets no errno reads "cannot be written".
    errno = 0;
    if (!WriteFileAtomically(FileOf(name), RecipeFileText(recipe)))
        return FileOf(name).string() + ": " + (errno != 0 ? std::strerror(errno) : "cannot be written");
    return {};
}

} // namespace quillory
