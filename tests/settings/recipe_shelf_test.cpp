// The named recipes of the window: where they are kept, which names they may have, and that what
// is written reads back whole, or says why it does not.
#include "rules/recipe_file.h"
#include "settings/recipe_shelf.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

struct NameCase
{
    const char* label;
    std::string name;
    bool allowed;
};

class RecipeNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(RecipeNameTest, OnlyPlainFileNamesNameARecipe)
{
    EXPECT_EQ(IsRecipeName(GetParam().name), GetParam().allowed);
}

// The name with a zero needs its length of 3 given, since a string built from the bare literal
// would end after "a" and be an allowed name.
INSTANTIATE_TEST_SUITE_P(Names, RecipeNameTest,
                         testing::Values(NameCase{"plain", "holiday photos", true},
                                         NameCase{"cyrillic", "Фото отпуска", true},
                                         NameCase{"dot_inside", "v1.2", true}, NameCase{"empty", "", false},
                                         NameCase{"slash", "a/b", false}, NameCase{"up", "../x", false},
                                         NameCase{"hidden", ".secret", false}, NameCase{"dot", ".", false},
                                         NameCase{"nul", std::string("a\0b", 3), false}),
                         [](const testing::TestParamInfo<NameCase>& each) {
                             // GoogleTest accepts only letters, digits and underscores in a test's
                             // name, so the label serves there and not the recipe name, which may
                             // hold spaces or slashes.
                             return std::string(each.param.label);
                         });

RenameRecipe OneStep()
{
    RenameRecipe recipe;
    recipe.steps = {{"case", {{"case", "lower"}}}};
    return recipe;
}

RenameRecipe TwoSteps()
{
    RenameRecipe recipe;
    // The trailing spaces and the Cyrillic letters must survive the file, so a reader that trims
    // lines or damages UTF-8 fails the round trip.
    recipe.steps = {{"case", {{"case", "upper"}}}, {"replace", {{"search", "IMG"}, {"replace", "Фото  "}}}};
    recipe.keepExtension = false;
    return recipe;
}

TEST(RecipeShelfTest, KeptUnderTheConfigurationFolder)
{
    TempFolder temp;
    {
        ScopedEnv config("XDG_CONFIG_HOME", temp.Path());
        EXPECT_EQ(RecipesFolder(), fs::path(temp.Path()) / "quillory/recipes");
    }
    // The block above has ended the first ScopedEnv, so the two never hold the same variable at
    // once. Without it the folder is found through HOME and .config.
    ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", temp.Path());
    EXPECT_EQ(RecipesFolder(), fs::path(temp.Path()) / ".config/quillory/recipes");
}

TEST(RecipeShelfTest, WrittenRecipeReadsBackAndIsListed)
{
    TempFolder temp;
    // Neither "config" nor "recipes" exists yet, so the first Write has to create both levels.
    const RecipeShelf shelf(fs::path(temp.Path()) / "config/recipes");
    EXPECT_TRUE(shelf.Names().empty()); // no folder yet

    EXPECT_EQ(shelf.Write("b photos", TwoSteps()), "");
    EXPECT_EQ(shelf.Write("a", OneStep()), "");
    WriteBytes(fs::path(temp.Path()) / "config/recipes/notes.txt", "");
    // This file has the right extension but a name that starts with a dot, and notes.txt has a
    // plain name but the wrong extension; neither may be listed.
    WriteBytes(fs::path(temp.Path()) / "config/recipes/.hidden.recipe", "");

    // The recipes were written as "b photos", then "a", so the expected order comes from sorting
    // and not from the order of writing.
    EXPECT_EQ(shelf.Names(), (std::vector<std::string>{"a", "b photos"}));
    EXPECT_TRUE(shelf.Has("a"));
    EXPECT_FALSE(shelf.Has("c"));
    EXPECT_EQ(shelf.Read("b photos"), TwoSteps());
    EXPECT_EQ(ReadBytes(shelf.FileOf("b photos")), RecipeFileText(TwoSteps()));
}

TEST(RecipeShelfTest, WritingAgainReplacesTheRecipeWhole)
{
    TempFolder temp;
    const RecipeShelf shelf(temp.Path());
    // The longer recipe goes first, so that anything left of it after the second write would show.
    // The folder's listing then proves that no helper file stays behind.
    ASSERT_EQ(shelf.Write("r", TwoSteps()), "");
    ASSERT_EQ(shelf.Write("r", OneStep()), "");
    EXPECT_EQ(shelf.Read("r"), OneStep());
    EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{"r.recipe"});
}

struct BadFileCase
{
    const char* label;
    std::string bytes;
    std::string said; // a part of the error's message
};

class RecipeShelfBadFileTest : public testing::TestWithParam<BadFileCase>
{
};

TEST_P(RecipeShelfBadFileTest, FileThatIsNoRecipeSaysWhyWithItsPath)
{
    TempFolder temp;
    const RecipeShelf shelf(temp.Path());
    WriteBytes(shelf.FileOf("bad"), GetParam().bytes);
    try {
        shelf.Read("bad");
        FAIL() << "read";
    } catch (const RecipeError& error) {
        const std::string message = error.what();
        EXPECT_TRUE(message.starts_with(shelf.FileOf("bad").string() + ": ")) << message;
        EXPECT_NE(message.find(GetParam().said), std::string::npos) << message;
    }
}

// The three files fail at different stages: the first line, a step's value, and the size, where 2
// << 20 makes a file of 2 MiB.
INSTANTIATE_TEST_SUITE_P(
    Files, RecipeShelfBadFileTest,
    testing::Values(BadFileCase{"not_a_recipe", "hello\n", "line 1"},
                    BadFileCase{"bad_value", "quillory-recipe 1\nstep=case\ncase=sideways\n", "sideways"},
                    BadFileCase{"too_big", std::string(2 << 20, 'x'), "larger"}),
    [](const testing::TestParamInfo<BadFileCase>& each) { return std::string(each.param.label); });

TEST(RecipeShelfTest, MissingOrUnwritableSaysSo)
{
    TempFolder temp;
    const RecipeShelf shelf(fs::path(temp.Path()) / "recipes");
    EXPECT_THROW(shelf.Read("none"), RecipeError);
    // A file where the folder should be: nothing can be written, and the answer says where.
    WriteBytes(fs::path(temp.Path()) / "recipes", "");
    // Write reports failure through its returned text, which is empty on success, whereas Read
    // throws RecipeError.
    const std::string failure = shelf.Write("r", TwoSteps());
    EXPECT_NE(failure.find((fs::path(temp.Path()) / "recipes").string()), std::string::npos) << failure;
}

} // namespace
