#pragma once

#include "rules/recipe.h"

#include <string>
#include <string_view>

namespace quillory {

/// The text of a recipe file, which the window and the command line both read and write:
///
///     quillory-recipe 1
///     keep-extension=yes
///     numbering=yes
///     order=natural
///     step=regex
///     search=^(\d+) -
///     replace=$1.
///     step=case
///     case=upper
///
/// A "step=KIND" line begins a step; the "NAME=VALUE" lines after it are its values (a flag is
/// "NAME=1"). Values are taken as they stand up to the line's end, spaces included; a backslash
/// is written "\\", and every control character and every byte that is not UTF-8 "\xHH", so each
/// value keeps its exact bytes on one line. Blank lines and lines that begin with "#" are skipped.
std::string RecipeFileText(const RenameRecipe& recipe);

/// Reads the text of a recipe file and checks every step (CheckStep). Throws RecipeError naming
/// the line for a text that is not a recipe, and the step for a bad value; nothing half-read is
/// returned. A text over MaxRecipeFileSize is refused before it is read.
RenameRecipe ReadRecipeFile(std::string_view text);

/// The largest recipe file read: far more than any recipe a person writes.
inline constexpr std::size_t MaxRecipeFileSize = 1 << 20;

} // namespace quillory
