// The file list's order as the user's settings keep it: read at start, written at each choice, and
// never mistaken for a choice of punctuation.
#include "settings/key_store_error.h"
#include "settings/list_order_setting.h"
#include "settings/punctuation_setting.h"
#include "settings/registry.h"
#include "settings/system_key_stores.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

// These tests save and read the file list's order through the key stores and check the outcome
// both as returned values and as the exact bytes of the store file. The fixture points the
// configuration folder at a temporary one, so a test writes user.reg there itself or lets
// SaveNaturalOrder make it. Parameterized cases cover reading alone, the later tests cover saving
// beside the punctuation set in the same key, and the last swaps in an in-memory store that
// refuses writes.
const std::string kHead = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n";

class ListOrderStoreTest : public testing::Test
{
protected:
    TempFolder m_temp;
    // The initializer reads m_temp, so m_temp must stay declared above it.
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp.Path()};
    SystemKeyStores m_stores;
    fs::path m_file = m_temp / "quillory/user.reg";

    std::string LoadedPunctuation()
    {
        Registry registry(m_stores, RootKey::ClassesRoot);
        return LoadPunctuationSet(registry);
    }
};

struct StoredCase
{
    std::string name;
    std::optional<std::string> file; // the store file, or none
    bool natural;
    // A non-empty text makes the test expect a KeyStoreError, and natural is then not looked at.
    std::string error = ""; // or the start of the error raised
};

void PrintTo(const StoredCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredOrder : public ListOrderStoreTest, public testing::WithParamInterface<StoredCase>
{
};

TEST_P(StoredOrder, IsNaturalOnlyWhenStoredSo)
{
    const StoredCase& c = GetParam();
    // Without a file nothing is written, so the closing existence check also shows that a read
    // leaves the folder as it was.
    if (c.file)
        WriteBytes(m_file, *c.file);
    if (c.error.empty()) {
        EXPECT_EQ(StoredNaturalOrder(m_stores), c.natural);
    } else {
        try {
            StoredNaturalOrder(m_stores);
            FAIL() << "expected " << c.error;
        } catch (const KeyStoreError& error) {
            // Only the start is compared, which lets a case such as "The file " leave out the rest
            // of the message.
            EXPECT_TRUE(std::string(error.what()).starts_with(c.error)) << error.what();
        }
    }
    EXPECT_EQ(fs::exists(m_file), c.file.has_value()) << "reading never creates the store";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredOrder,
    testing::Values(StoredCase{"NoStoreFile", std::nullopt, false},
                    StoredCase{"NoSettingsKey",
                               "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n",
                               false},
                    StoredCase{"PunctuationOnly", kHead + "@=\",.\"\n", false},
                    StoredCase{"Natural", kHead + "@=\",.\"\n\"ListOrder\"=\"natural\"\n", true},
                    StoredCase{"NameIgnoringCase", kHead + "\"listorder\"=\"natural\"\n", true},
                    StoredCase{"Name", kHead + "\"ListOrder\"=\"name\"\n", false},
                    StoredCase{"OtherText", kHead + "\"ListOrder\"=\"by date\"\n", false},
                    StoredCase{"Dword", kHead + "\"ListOrder\"=dword:00000001\n", false,
                               "Invalid data type for 'ListOrder'"},
                    StoredCase{"NotAStoreFile", "hello\n", false, "The file "}),
    CaseName());

// A first choice creates the settings key; the punctuation set still reads as never chosen, both
// for the window (which then opens the picker by itself) and for the command line.
TEST_F(ListOrderStoreTest, FirstChoiceLeavesThePunctuationUnchosen)
{
    SaveNaturalOrder(m_stores, true);
    EXPECT_TRUE(StoredNaturalOrder(m_stores));
    EXPECT_EQ(LoadedPunctuation(), std::string(kNoPunctuationChoice));
    EXPECT_EQ(StoredPunctuationChoice(m_stores), std::nullopt);
    // Comparing the whole file pins the "?" default value written along with the order, not just
    // what the readers make of it.
    EXPECT_EQ(ReadBytes(m_file), kHead + "@=\"?\"\n\"ListOrder\"=\"natural\"\n");

    SaveNaturalOrder(m_stores, false);
    EXPECT_FALSE(StoredNaturalOrder(m_stores));
    // The second save replaces the first: one ListOrder line remains, and the default value is
    // still "?".
    EXPECT_EQ(ReadBytes(m_file), kHead + "@=\"?\"\n\"ListOrder\"=\"name\"\n");
}

TEST_F(ListOrderStoreTest, ChoiceKeepsTheChosenPunctuation)
{
    // An empty set is a real choice: with @="" stored, StoredPunctuationChoice must give an empty
    // string, not nullopt.
    for (const std::string set : {"", ",."}) {
        SCOPED_TRACE(set);
        WriteBytes(m_file, kHead + "@=\"" + set + "\"\n");
        SaveNaturalOrder(m_stores, true);
        EXPECT_EQ(LoadedPunctuation(), set);
        EXPECT_EQ(StoredPunctuationChoice(m_stores), set);
        EXPECT_TRUE(StoredNaturalOrder(m_stores));
    }
}

TEST(ListOrderSave, StoreThatCannotBeWrittenRaises)
{
    MemoryKeyStores stores;
    stores.currentUser.fullAccess = false;
    try {
        SaveNaturalOrder(stores, true);
        FAIL() << "expected the registry error";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'ListOrder'");
    }
    // The failed save must not leave a key behind.
    EXPECT_TRUE(stores.currentUser.keys.empty());
}

} // namespace
