/*
 * Loads a recipe by gathering the file's bytes under a size limit and then parsing them, and saves
 * one by creating the file, writing it and syncing it. A save that fails after the file was made
 * removes that file before it throws.
 */
#include "cli/recipe_files.h"

#include "cli/regular_file.h"
#include "files/descriptor.h"
#include "rules/recipe_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory {

RenameRecipe LoadRecipeFile(const std::string& path)
{
    std::string text;
    struct stat info
    {
    };
    const auto take = [&](std::string_view bytes) {
        // Refused as soon as it is too large, so that a huge file is not read whole.
        if (text.size() + bytes.size() > MaxRecipeFileSize)
            throw RecipeError("the recipe is larger than " + std::to_string(MaxRecipeFileSize) + " bytes");
        text.append(bytes);
    };
    if (const std::optional<std::string> problem = ReadRegularFile(path, take, info))
        throw RecipeFileError("the recipe cannot be read: " + *problem);
    return ReadRecipeFile(text);
}

void SaveRecipeFile(const std::string& path, const RenameRecipe& recipe)
{
    // O_EXCL makes the test for an existing name and the creation one step, so a file that appears
    // in between is not overwritten.
    const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        throw RecipeFileError(errno == EEXIST
                                  ? std::string("exists already: a recipe is saved in a new file")
                                  : "the recipe cannot be saved: " + std::string(std::strerror(errno)));
    }
    const std::string text = RecipeFileText(recipe);
    // fsync brings out write errors that the system would otherwise report later or not at all.
    if (WriteAll(file.Get(), text) == text.size() && fsync(file.Get()) == 0)
        return;
    // Kept now, because the calls below may overwrite errno.
    const int error = errno;
    // The file made here is taken away, but only while the name still holds it.
    struct stat made
    {
    };
    struct stat named
    {
    };
    // Device and inode together identify a file. lstat looks at the name itself, so a link put
    // there since does not match.
    if (fstat(file.Get(), &made) == 0 && lstat(path.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino)
        unlink(path.c_str());
    throw RecipeFileError("the recipe cannot be saved: " + std::string(std::strerror(error)));
}

} // namespace quillory
