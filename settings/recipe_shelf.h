#pragma once

#include "rules/recipe.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

/// The folder of the user's named recipes: "recipes" beside the user's store file, so
/// $XDG_CONFIG_HOME/quillory/recipes (~/.config/quillory/recipes by default).
std::filesystem::path RecipesFolder();

/// Whether `name` may name a recipe: not empty, no "/" and no NUL (it is one file name), and not
/// beginning with "." (no hidden file, no "." or "..").
bool IsRecipeName(std::string_view name);

/// The named recipes of one folder, each in a file NAME.recipe in the recipe file text.
class RecipeShelf
{
public:
    explicit RecipeShelf(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    /// The names of the recipes kept, in byte order; none when the folder is missing or unreadable.
    std::vector<std::string> Names() const;
    /// Whether a recipe of that name is kept (any entry of its file name counts).
    bool Has(std::string_view name) const;
    /// The recipe of that name. Throws RecipeError with the file's path for a file that is missing,
    /// cannot be read or is not a recipe.
    RenameRecipe Read(std::string_view name) const;
    /// Writes the recipe under that name, replacing one of the same name whole (never half a
    /// file), creating the folder first. Returns "" or, for a failure, what failed in words.
    std::string Write(std::string_view name, const RenameRecipe& recipe) const;

    /// The file of a recipe of that name.
    std::filesystem::path FileOf(std::string_view name) const;

private:
    std::filesystem::path m_folder;
};

} // namespace quillory
