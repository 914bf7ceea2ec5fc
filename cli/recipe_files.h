#pragma once

#include "rules/recipe.h"

#include <stdexcept>
#include <string>

namespace quillory {

/// A recipe file that cannot be read or saved; the message says why, without the file's name.
class RecipeFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Reads the recipe file `path` (ReadRecipeFile): a regular file, a link to one included, opened
/// without waiting on it, of at most MaxRecipeFileSize bytes. Throws RecipeFileError when it
/// cannot be read, RecipeError when its text is no recipe.
RenameRecipe LoadRecipeFile(const std::string& path);

/// Writes `recipe` (RecipeFileText) to `path`, a new file: an existing file, folder or link there
/// is never replaced. A file that cannot be written whole is taken away again. Throws
/// RecipeFileError.
void SaveRecipeFile(const std::string& path, const RenameRecipe& recipe);

} // namespace quillory
