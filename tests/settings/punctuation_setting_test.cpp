/*
 * Checks how the choice of punctuation characters travels between the user's store file, the set
 * string and the six check boxes. The fixture points XDG_CONFIG_HOME at a temporary folder, so the
 * tests write a store file there by hand and then load it, or save boxes and compare the file's
 * bytes. Two ways of reading are held apart: LoadPunctuationSet gives a plain string, while
 * StoredPunctuationChoice can also answer that no choice was made. The last two tests need no
 * file: one converts sets to boxes, the other saves into stores kept in memory.
 */
#include "settings/key_store_error.h"
#include "settings/punctuation_setting.h"
#include "settings/registry.h"
#include "settings/system_key_stores.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

class PunctuationStoreTest : public testing::Test
{
protected:
    // The order of these members matters: m_config and m_file take their paths from m_temp, and
    // m_stores is built only once the variable is set.
    TempFolder m_temp;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp.Path()};
    SystemKeyStores m_stores;
    fs::path m_file = m_temp / "quillory/user.reg";

    std::string Load()
    {
        // The start-up object begins on the classes root; the load switches it to the user's keys.
        Registry registry(m_stores, RootKey::ClassesRoot);
        std::string set = LoadPunctuationSet(registry);
        EXPECT_EQ(registry.Root(), RootKey::CurrentUser);
        EXPECT_FALSE(registry.HasOpenKey());
        return set;
    }
};

struct LoadCase
{
    std::string name;
    std::optional<std::string> file; // the store file, or none
    std::string set;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class PunctuationLoad : public PunctuationStoreTest, public testing::WithParamInterface<LoadCase>
{
};

TEST_P(PunctuationLoad, GivesTheStoredChoice)
{
    if (GetParam().file)
        WriteBytes(m_file, *GetParam().file);
    EXPECT_EQ(Load(), GetParam().set);
    EXPECT_EQ(fs::exists(m_file), GetParam().file.has_value()) << "loading never creates the store";
}

const std::string kHead = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n";

// A missing file or key loads as "?", but a key without a default value loads as "", the same as a
// stored empty string. In the last case the hex bytes are UTF-16 with the low byte first: 2e,00 is
// a dot, 2d,00 a hyphen and 00,00 the end, which gives ".-".
INSTANTIATE_TEST_SUITE_P(
    Cases, PunctuationLoad,
    testing::Values(LoadCase{"NoStoreFile", std::nullopt, "?"},
                    LoadCase{"NoKey",
                             "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n", "?"},
                    LoadCase{"KeyWithoutValue", kHead, ""}, LoadCase{"EmptyValue", kHead + "@=\"\"\n", ""},
                    LoadCase{"AllSix", kHead + "@=\",.;!-'\"\n", ",.;!-'"},
                    LoadCase{"StoredQuestionMark", kHead + "@=\"?\"\n", "?"},
                    LoadCase{"HandEditedTakenAsIs", kHead + "@=\"!!,x\"\n", "!!,x"},
                    LoadCase{"ExpandableString", kHead + "@=hex(2):2e,00,2d,00,00,00\n", ".-"}),
    CaseName());

struct ChoiceCase
{
    std::string name;
    std::optional<std::string> file; // the store file, or none; kFolderInstead puts a folder there
    std::optional<std::string> choice;
    std::string error = ""; // or the start of the error raised, "{file}" standing for the store's path
};

const std::string kFolderInstead = "<a folder>";

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredChoice : public PunctuationStoreTest, public testing::WithParamInterface<ChoiceCase>
{
};

// The command-line tool's reading: unlike the window's load, a missing value is no choice and an
// empty string is the empty set.
TEST_P(StoredChoice, IsTheValueUnlessNoneWasMade)
{
    const ChoiceCase& c = GetParam();
    // An empty optional equals no string, so a case without a file passes both branches and leaves
    // the path absent.
    if (c.file == kFolderInstead)
        fs::create_directories(m_file);
    else if (c.file)
        WriteBytes(m_file, *c.file);
    if (c.error.empty()) {
        EXPECT_EQ(StoredPunctuationChoice(m_stores), c.choice);
    } else {
        std::string expected = c.error;
        // The store's path differs from run to run, so the table holds the six characters "{file}"
        // and the real path is put in here.
        if (const std::size_t at = expected.find("{file}"); at != std::string::npos)
            expected.replace(at, 6, m_file.string());
        try {
            StoredPunctuationChoice(m_stores);
            FAIL() << "expected " << expected;
        } catch (const KeyStoreError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(expected)) << error.what();
        }
    }
    EXPECT_EQ(fs::exists(m_file), c.file.has_value()) << "reading never creates the store";
    // A folder has no bytes to compare, so only real store files are checked for being unchanged.
    if (c.file && c.file != kFolderInstead) {
        EXPECT_EQ(ReadBytes(m_file), *c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredChoice,
    testing::Values(
        ChoiceCase{"NoStoreFile", std::nullopt, std::nullopt},
        ChoiceCase{"NoSettingsKey", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n",
                   std::nullopt},
        ChoiceCase{"KeyWithoutDefaultValue", kHead + "\"Other\"=\",\"\n", std::nullopt},
        ChoiceCase{"NoChoiceMarker", kHead + "@=\"?\"\n", std::nullopt},
        ChoiceCase{"EmptySet", kHead + "@=\"\"\n", ""}, ChoiceCase{"CommaAndDot", kHead + "@=\",.\"\n", ",."},
        ChoiceCase{"Dword", kHead + "@=dword:00000002\n", std::nullopt, "Invalid data type for ''"},
        ChoiceCase{"NotAStoreFile", "hello\n", std::nullopt, "The file {file} cannot be read (line 1: "},
        ChoiceCase{"FolderInPlaceOfTheFile", kFolderInstead, std::nullopt,
                   "Cannot read the settings file '{file}': not a regular file"}),
    CaseName());

TEST_F(PunctuationStoreTest, ValueOfAnotherTypeRaisesTheRegistryError)
{
    WriteBytes(m_file, kHead + "@=dword:00000002\n");
    try {
        Load();
        FAIL() << "expected the registry error";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for ''");
    }
}

TEST_F(PunctuationStoreTest, SaveWritesTheBoxesInTheFixedOrder)
{
    struct Case
    {
        PunctuationBoxes boxes;
        std::string set;
    };
    // The boxes stand for , . ; ! - ' in that order, and the set lists the checked ones in it: the
    // first and fourth box give ",!".
    const Case cases[] = {
        {{false, false, false, false, false, false}, ""}, {{true, true, true, true, true, true}, ",.;!-'"},
        {{true, false, false, true, false, false}, ",!"}, {{false, false, false, false, false, true}, "'"},
        {{false, true, true, false, true, false}, ".;-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Starts from a value that no case expects, so that the case with no box checked shows
        // that the set is really overwritten with "".
        std::string set = "?";
        SavePunctuationChoice(m_stores, c.boxes, set);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(Load(), c.set);
        EXPECT_EQ(BoxesFromPunctuationSet(c.set), c.boxes);
        // The cases save one after another into the same file, so a value line left over from the
        // case before would show here.
        EXPECT_EQ(ReadBytes(m_file), kHead + "@=\"" + c.set + "\"\n");
    }
}

TEST(PunctuationBoxes, CheckedWhereTheCharacterOccurs)
{
    struct Case
    {
        std::string set;
        PunctuationBoxes boxes;
    };
    // Order, repeats and unknown characters make no difference: "x;;y'" checks just the semicolon
    // and the apostrophe.
    const Case cases[] = {
        {"?", {false, false, false, false, false, false}},   {"", {false, false, false, false, false, false}},
        {",!", {true, false, false, true, false, false}},    {"'-!;.,", {true, true, true, true, true, true}},
        {"x;;y'", {false, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(BoxesFromPunctuationSet(c.set), c.boxes);
    }
}

TEST(PunctuationSave, FailedWriteStillKeepsTheNewChoice)
{
    MemoryKeyStores stores;
    // Makes the write fail. The caller's set must still change from "?" to ".", so the new choice
    // holds for the running program although nothing was stored.
    stores.currentUser.fullAccess = false;
    std::string set = "?";
    try {
        SavePunctuationChoice(stores, {false, true, false, false, false, false}, set);
        FAIL() << "expected the registry error";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for ''");
    }
    EXPECT_EQ(set, ".");
    EXPECT_TRUE(stores.currentUser.keys.empty());
}

} // namespace
