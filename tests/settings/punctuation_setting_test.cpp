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
    TempFolder m_temp;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp.Path().string()};
    SystemKeyStores m_stores;
    fs::path m_file = m_temp.Path() / "quillory" / "user.reg";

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
    const Case cases[] = {
        {{false, false, false, false, false, false}, ""}, {{true, true, true, true, true, true}, ",.;!-'"},
        {{true, false, false, true, false, false}, ",!"}, {{false, false, false, false, false, true}, "'"},
        {{false, true, true, false, true, false}, ".;-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        std::string set = "?";
        SavePunctuationChoice(m_stores, c.boxes, set);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(Load(), c.set);
        EXPECT_EQ(BoxesFromPunctuationSet(c.set), c.boxes);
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
