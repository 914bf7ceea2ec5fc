/*
 * Checks the text file that stands in for the registry's user keys: its place, how hand-edited
 * files are read, what a rewrite may change, and how damaged or unusable files are reported. The
 * tests write exact bytes, work through Registry or the key store, and then compare the bytes
 * again, since text the user wrote must survive. Two rules run through them all: reading leaves
 * the file alone, and a write that fails leaves the old file whole with no temporary file beside
 * it. The refused stores are tried in a child process, because a faulty read of a pipe or a device
 * could hang or use up memory.
 */
#include "settings/key_store_error.h"
#include "settings/punctuation_setting.h"
#include "settings/registry.h"
#include "settings/system_key_stores.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

// Ends in a bare line feed; the cases about CR LF files spell out their own header.
constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n";

// The user's store in a temporary configuration folder, reached through the environment as the
// program reaches it.
class UserStoreTest : public testing::Test
{
protected:
    // Declared in the order of use: the variable is set from m_temp's path before m_stores is
    // built.
    TempFolder m_temp;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp.Path()};
    SystemKeyStores m_stores;
    fs::path m_file = m_temp / "quillory/user.reg";

    std::string ReadDefault(const std::string& key = "Software\\Quillory", const std::string& name = "")
    {
        // A new Registry for each read makes the value come through a fresh open and not from a
        // key that a test still holds open. The key must exist already, as the open does not
        // create it.
        Registry registry(m_stores);
        EXPECT_TRUE(registry.OpenKey(key, false));
        return registry.ReadString(name);
    }
    void WriteDefault(const std::string& value, const std::string& key = "Software\\Quillory")
    {
        Registry registry(m_stores);
        // Creates the key when it is missing, so tests can start from an absent file or from one
        // without the key.
        registry.OpenKey(key, true);
        registry.WriteString("", value);
    }
};

TEST_F(UserStoreTest, LivesInTheConfigFolderAndRoundTrips)
{
    EXPECT_EQ(m_stores.CurrentUser().File(), m_file);
    Registry registry(m_stores);
    EXPECT_FALSE(registry.OpenKey("Software\\Quillory", false));
    EXPECT_FALSE(fs::exists(m_file)) << "an open without creating must not create the store";

    ASSERT_TRUE(registry.OpenKey("Software\\Quillory", true));
    registry.WriteString("", ",.;");
    // Backslashes and quotes are escaped in the file, so the value C:\a "b" is stored as C:\\a
    // \"b\" and must read back in its first form.
    registry.WriteString("Path", "C:\\a \"b\"");
    registry.CloseKey();
    EXPECT_EQ(ReadBytes(m_file), std::string(kHeader) + "\n[HKEY_CURRENT_USER\\Software\\Quillory]\n"
                                                        "@=\",.;\"\n"
                                                        "\"Path\"=\"C:\\\\a \\\"b\\\"\"\n");
    EXPECT_EQ(ReadDefault(), ",.;");
    EXPECT_EQ(ReadDefault("Software\\Quillory", "Path"), "C:\\a \"b\"");
    EXPECT_EQ(ReadDefault("SOFTWARE\\quillory", "path"), "C:\\a \"b\"") << "names ignore letter case";

    WriteDefault("");
    EXPECT_EQ(ReadDefault(), "");
    EXPECT_TRUE(FolderNames(m_file.parent_path()) == std::vector<std::string>{"user.reg"})
        << "no temporary file may be left behind";
}

TEST_F(UserStoreTest, WritesToAMissingOrClosedKeyFail)
{
    Registry registry(m_stores);
    try {
        registry.WriteString("", "x");
        FAIL() << "a write with no key open must fail";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for ''");
    }
    // With no key open a read gives an empty string, while a write raises an error. Callers
    // therefore cannot tell from a read alone that no key is open.
    EXPECT_EQ(registry.ReadString(""), "");
}

// Serves two suites. For files that can be read, error is the whole message; for malformed files
// it is only the part that follows "line " and starts with the line number.
struct ReadCase
{
    std::string name;
    std::string file;       // the store file as a user left it
    std::string value;      // the default value read as a string
    std::string error = ""; // or the error that the read raises
    std::string valueName = "";
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class HandEditedStore : public UserStoreTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(HandEditedStore, ReadsAsTheRegistryWould)
{
    const ReadCase& c = GetParam();
    WriteBytes(m_file, c.file);
    Registry registry(m_stores);
    // The key has to open in every case, even those with an error: a value of the wrong type is
    // reported when it is read, not when its key is opened.
    ASSERT_TRUE(registry.OpenKey("Software\\Quillory", false));
    if (c.error.empty()) {
        EXPECT_EQ(registry.ReadString(c.valueName), c.value);
    } else {
        try {
            registry.ReadString(c.valueName);
            FAIL() << "expected " << c.error;
        } catch (const KeyStoreError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
    EXPECT_EQ(ReadBytes(m_file), c.file) << "a read never rewrites the file";
}

const std::string kKey = "[HKEY_CURRENT_USER\\Software\\Quillory]";

// Strings in hex form are UTF-16 with the low byte first: 25,00,41,00,25,00,16,04 gives %A%Ж,
// which stays as it is, not expanded. They end at the first zero unit, so 61,00,00,00,62,00 reads
// as "a", but the final zero may be missing. Values of one key are gathered from all its sections,
// and of repeated values the last one counts. An empty binary value reads as "", while one with
// bytes raises the type error.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandEditedStore,
    testing::Values(
        ReadCase{"Plain", std::string(kHeader) + "\n" + kKey + "\n@=\",!\"\n", ",!"},
        ReadCase{"CrLf", "Windows Registry Editor Version 5.00\r\n\r\n" + kKey + "\r\n@=\";-\"\r\n", ";-"},
        ReadCase{"NoFinalLineBreak", std::string(kHeader) + kKey + "\n@=\"!\"", "!"},
        ReadCase{"Utf8Bom", "\xEF\xBB\xBF" + std::string(kHeader) + kKey + "\n@=\"'\"\n", "'"},
        ReadCase{"OtherCharactersAndRepeats", std::string(kHeader) + kKey + "\n@=\"x,,!!? Ж\"\n", "x,,!!? Ж"},
        ReadCase{"Escapes", std::string(kHeader) + kKey + "\n@=\"a\\\\b\\\"c\"\n", "a\\b\"c"},
        ReadCase{"LastRepeatedValueWins", std::string(kHeader) + kKey + "\n@=\",\"\n@=\".\"\n", "."},
        ReadCase{"KeyInTwoSections",
                 std::string(kHeader) + kKey + "\n@=\"-\"\n\n[HKEY_CURRENT_USER\\Other]\n\n" + kKey +
                     "\n\"x\"=\"y\"\n",
                 "-"},
        ReadCase{"KeyCaseIgnored",
                 std::string(kHeader) + "[hkey_current_user\\SOFTWARE\\quillory]\n@=\";\"\n", ";"},
        ReadCase{"CommentsAndSpaces", std::string(kHeader) + "; mine\n" + kKey + "  \n  @ = \".\"  \n", "."},
        ReadCase{"EmptyString", std::string(kHeader) + kKey + "\n@=\"\"\n", ""},
        ReadCase{"NoDefaultValue", std::string(kHeader) + kKey + "\n\"other\"=dword:00000001\n", ""},
        ReadCase{"RemovedValue", std::string(kHeader) + kKey + "\n@=\",\"\n@=-\n", ""},
        ReadCase{"ExpandableStringIsUtf16", std::string(kHeader) + kKey + "\n@=hex(2):2c,00,21,00,00,00\n",
                 ",!"},
        ReadCase{"ExpandableStringNotExpanded",
                 std::string(kHeader) + kKey + "\n@=hex(2):25,00,41,00,25,00,16,04,00,00\n", "%A%Ж"},
        ReadCase{"ExpandableStringCutAtZero",
                 std::string(kHeader) + kKey + "\n@=hex(2):61,00,00,00,62,00,00,00\n", "a"},
        ReadCase{"ExpandableStringOverLines",
                 std::string(kHeader) + kKey + "\n@=hex(2):2c,00,\\\n  2e,00,\\\r\n  3b,00\n", ",.;"},
        ReadCase{"StringInHexForm", std::string(kHeader) + kKey + "\n@=hex(1):2d,00,27,00,00,00\n", "-'"},
        ReadCase{"EmptyBinaryReadsEmpty", std::string(kHeader) + kKey + "\n@=hex:\n", ""},
        ReadCase{"Dword", std::string(kHeader) + kKey + "\n@=dword:0000002a\n", "",
                 "Invalid data type for ''"},
        ReadCase{"Binary", std::string(kHeader) + kKey + "\n@=hex:2c,21\n", "", "Invalid data type for ''"},
        ReadCase{"MultiString", std::string(kHeader) + kKey + "\n@=hex(7):2c,00,00,00,00,00\n", "",
                 "Invalid data type for ''"},
        ReadCase{"Qword", std::string(kHeader) + kKey + "\n@=hex(b):01,00,00,00,00,00,00,00\n", "",
                 "Invalid data type for ''"},
        ReadCase{"NamedValueOfOtherType", std::string(kHeader) + kKey + "\n\"Mode\"=dword:1\n", "",
                 "Invalid data type for 'Mode'", "Mode"}),
    CaseName());

TEST_F(UserStoreTest, RewriteKeepsEverythingElseByteForByte)
{
    struct Case
    {
        std::string name, before, after;
    };
    const std::string crlfHeader = "Windows Registry Editor Version 5.00\r\n";
    // In the first case the key has two default values. The later one is in force, so "shadowed"
    // becomes ",!" while "old" stays, along with the comment, the CR LF line ends and the value
    // continued over two lines. A value not yet present goes right after the key's last value,
    // before the blank line, and takes the line ends of the file. A parent known only through its
    // subkey gets a section of its own at the end.
    const Case cases[] = {
        {"ReplacesTheValueInForceOnly",
         crlfHeader + "; hand notes\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\X]\r\n@=\"keep\"\r\n\r\n" + kKey +
             "\r\n@=\"old\"\r\n\"Mode\"=hex(7):61,00,00,00,\\\r\n  "
             "00,00\r\n@=\"shadowed\"\r\n\"n\"=dword:00000001\r\n"
             "\r\n[HKEY_CURRENT_USER\\Software\\Quillory\\Sub]\r\n\"z\"=\"\\\\\"\r\n",
         crlfHeader + "; hand notes\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\X]\r\n@=\"keep\"\r\n\r\n" + kKey +
             "\r\n@=\"old\"\r\n\"Mode\"=hex(7):61,00,00,00,\\\r\n  "
             "00,00\r\n@=\",!\"\r\n\"n\"=dword:00000001\r\n"
             "\r\n[HKEY_CURRENT_USER\\Software\\Quillory\\Sub]\r\n\"z\"=\"\\\\\"\r\n"},
        {"ReplacesAValueOfAnotherType", std::string(kHeader) + kKey + "\n@=dword:00000001\n; end\n",
         std::string(kHeader) + kKey + "\n@=\",!\"\n; end\n"},
        {"AddsTheValueAfterTheKeysLastValue",
         crlfHeader + kKey + "\r\n\"a\"=\"1\"\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n",
         crlfHeader + kKey + "\r\n\"a\"=\"1\"\r\n@=\",!\"\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n"},
        {"AddsTheValueWithoutFinalLineBreak", std::string(kHeader) + kKey,
         std::string(kHeader) + kKey + "\n@=\",!\"\n"},
        {"GivesAParentKeyItsOwnSection",
         std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Quillory\\Sub]\n",
         std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Quillory\\Sub]\n\n" + kKey + "\n@=\",!\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share m_stores while the file changes beneath it, so a store that went on
        // using text it had read earlier would fail here.
        WriteBytes(m_file, c.before);
        WriteDefault(",!");
        EXPECT_EQ(ReadBytes(m_file), c.after);
        EXPECT_EQ(ReadDefault(), ",!");
    }
}

TEST_F(UserStoreTest, CreatingAKeyAppendsItsSection)
{
    // The file ends without a line break. The write must first finish that line and then leave a
    // blank one, or the new section would run into the last value.
    WriteBytes(m_file, std::string(kHeader) + "\n[HKEY_CURRENT_USER\\Other]\n\"a\"=\"1\"");
    WriteDefault(".");
    EXPECT_EQ(ReadBytes(m_file),
              std::string(kHeader) + "\n[HKEY_CURRENT_USER\\Other]\n\"a\"=\"1\"\n\n" + kKey + "\n@=\".\"\n");
    // A file of zero bytes is no malformed store, although it lacks the header; the write adds the
    // header before the section.
    WriteBytes(m_file, "");
    WriteDefault(".");
    EXPECT_EQ(ReadBytes(m_file), std::string(kHeader) + "\n" + kKey + "\n@=\".\"\n")
        << "an empty file is an empty store";
}

TEST_F(UserStoreTest, DeletesAKeyWithItsSubkeysOnly)
{
    // The neighbours show where the delete has to stop. QuilloryX merely begins with the same
    // letters, and the last section has the same path under another root, so both stay. Sub\Deep
    // goes, though Sub has no section of its own.
    WriteBytes(m_file, std::string(kHeader) + "\n[HKEY_CURRENT_USER\\Software\\QuilloryX]\n@=\"1\"\n\n" +
                           kKey +
                           "\n@=\"2\"\n\n[HKEY_CURRENT_USER\\Software\\Quillory\\Sub\\Deep]\n@=\"3\"\n\n"
                           "[HKEY_CLASSES_ROOT\\Software\\Quillory]\n@=\"4\"\n");
    Registry registry(m_stores);
    EXPECT_TRUE(registry.DeleteKey("Software\\Quillory"));
    // The blank line after each removed section goes with it, so the remaining sections are still
    // one blank line apart.
    EXPECT_EQ(ReadBytes(m_file), std::string(kHeader) +
                                     "\n[HKEY_CURRENT_USER\\Software\\QuilloryX]\n@=\"1\"\n\n"
                                     "[HKEY_CLASSES_ROOT\\Software\\Quillory]\n@=\"4\"\n");
    // Deleting a key that is no longer there is answered with false and raises nothing.
    EXPECT_FALSE(registry.DeleteKey("Software\\Quillory"));
    EXPECT_FALSE(registry.OpenKey("Software\\Quillory", false));
}

class MalformedStore : public UserStoreTest, public testing::WithParamInterface<ReadCase>
{
};

// A file the store cannot read is reported with its place and never rewritten.
TEST_P(MalformedStore, IsReportedAndLeftUntouched)
{
    const ReadCase& c = GetParam();
    WriteBytes(m_file, c.file);
    const std::string expected = "The file " + m_file.string() + " cannot be read (line " + c.error;
    auto expectReported = [&](const std::function<void()>& action) {
        try {
            action();
            ADD_FAILURE() << "expected the file to be reported";
        } catch (const KeyStoreError& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
            EXPECT_TRUE(std::string(error.what()).ends_with("it was left unchanged"));
        }
    };
    Registry registry(m_stores);
    expectReported([&] { registry.OpenKey("Software\\Quillory", false); });
    // Opening with creation must fail as well: adding the key to a file that was not understood
    // could lose what the user wrote.
    expectReported([&] { registry.OpenKey("Software\\Quillory", true); });
    expectReported([&] { registry.DeleteKey("Software\\Quillory"); });
    std::string set;
    // Saving reports the damaged file with its place and not with the general "Failed to set data"
    // message.
    expectReported([&] { SavePunctuationChoice(m_stores, {true, false, false, false, false, false}, set); });
    EXPECT_EQ(ReadBytes(m_file), c.file);
    EXPECT_EQ(FolderNames(m_file.parent_path()), std::vector<std::string>{"user.reg"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedStore,
    testing::Values(
        ReadCase{"NoHeader", kKey + "\n@=\",\"\n", "", "1: the first line must be"},
        ReadCase{"Utf16Export", std::string("\xFF\xFEW\0i\0n\0", 8), "", "1: the first line must be"},
        ReadCase{"ValueBeforeKey", std::string(kHeader) + "@=\",\"\n" + kKey + "\n", "", "2: a value before"},
        ReadCase{"UnknownEscape", std::string(kHeader) + kKey + "\n@=\"C:\\Temp\"\n", "", "3: a backslash"},
        ReadCase{"OpenString", std::string(kHeader) + kKey + "\n@=\",\n", "", "3: a string without"},
        ReadCase{"TextAfterString", std::string(kHeader) + kKey + "\n@=\",\"x\n", "", "3: unexpected text"},
        ReadCase{"BadHex", std::string(kHeader) + kKey + "\n@=hex(2):2c,0g\n", "", "3: a bad hex byte '0g'"},
        ReadCase{"BadDword", std::string(kHeader) + kKey + "\n@=dword:123456789\n", "", "3: a dword"},
        ReadCase{"UnknownForm", std::string(kHeader) + kKey + "\n@=str:\",\"\n", "", "3: a value must be"},
        ReadCase{"OpenKeyLine", std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\n", "", "2: a key line"},
        ReadCase{"Garbage", std::string(kHeader) + kKey + "\nnonsense\n", "", "3: a line that is neither"},
        ReadCase{"EndsInsideContinuation", std::string(kHeader) + kKey + "\n@=hex(2):2c,00,\\\n", "",
                 "3: the file ends inside"},
        // A string is read whole or not at all: never cut at a zero, never with bytes dropped.
        ReadCase{"ZeroInAString", std::string(kHeader) + kKey + "\n@=\"a" + std::string(1, '\0') + "b,\"\n",
                 "", "3: a zero character in a string"},
        ReadCase{"ZeroInAValueName",
                 std::string(kHeader) + kKey + "\n@=\",\"\n\"a" + std::string(1, '\0') + "\"=\".\"\n", "",
                 "4: a zero character in a string"},
        ReadCase{"ByteThatIsNotUtf8", std::string(kHeader) + kKey + "\n@=\",\xFF!\"\n", "",
                 "3: a string that is not UTF-8"},
        ReadCase{"CutSequence", std::string(kHeader) + kKey + "\n@=\",\xD0\"\n", "",
                 "3: a string that is not UTF-8"},
        ReadCase{"OverlongForm", std::string(kHeader) + kKey + "\n@=\"\xC0\xAC\"\n", "",
                 "3: a string that is not UTF-8"},
        ReadCase{"EncodedSurrogate", std::string(kHeader) + kKey + "\n\"\xED\xA0\x80\"=\",\"\n", "",
                 "3: a string that is not UTF-8"}),
    CaseName());

TEST_F(UserStoreTest, InterruptedWriteLeavesTheOldFileWhole)
{
    const std::string before = std::string(kHeader) + "; mine\n" + kKey + "\n@=\",\"\n";
    WriteBytes(m_file, before);
    // Set only inside the hook, so it stays false, and the test fails, if the hook is not run or
    // if no second file holds the new text at that moment.
    bool sawNewContentsBesideOldFile = false;
    m_stores.CurrentUser().SetBeforeReplaceHook([&] {
        // The new text is complete in a temporary file of the same folder; the old file is untouched.
        for (const std::string& name : FolderNames(m_file.parent_path())) {
            if (name != "user.reg" &&
                ReadBytes(m_file.parent_path() / name).find("@=\".!\"") != std::string::npos)
                sawNewContentsBesideOldFile = ReadBytes(m_file) == before;
        }
        return false; // the write stops here, as a crash before the rename would stop it
    });
    Registry registry(m_stores);
    ASSERT_TRUE(registry.OpenKey("Software\\Quillory", false));
    try {
        registry.WriteString("", ".!");
        FAIL() << "an interrupted write must be reported";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for ''");
    }
    EXPECT_TRUE(sawNewContentsBesideOldFile);
    EXPECT_EQ(ReadBytes(m_file), before);
    // The temporary file that the hook saw must be gone once the failure has been reported.
    EXPECT_EQ(FolderNames(m_file.parent_path()), std::vector<std::string>{"user.reg"});
}

TEST_F(UserStoreTest, RewriteFollowsASymbolicLinkAndKeepsTheMode)
{
    // The real file lies in another folder, as with settings kept in a collection of dotfiles. A
    // rename onto the link's own path would put a plain file in place of the link and leave this
    // one with the old value.
    const fs::path real = m_temp / "dotfiles/user.reg";
    WriteBytes(real, std::string(kHeader) + kKey + "\n@=\",\"\n");
    ::chmod(real.c_str(), 0640);
    // create_symlink makes no folders, so the one for the link has to exist first.
    fs::create_directories(m_file.parent_path());
    fs::create_symlink(real, m_file);
    WriteDefault("!");
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(ReadBytes(real), std::string(kHeader) + kKey + "\n@=\"!\"\n");
    // A file put in place of the old one would start with a mode of its own, so the rewrite has to
    // carry 0640 over.
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
}

// What the text form cannot carry is refused, so that the store never writes a file it would then
// refuse to read.
TEST_F(UserStoreTest, LineBreaksZerosAndBytesThatAreNotUtf8CannotBeStoredAsText)
{
    Registry registry(m_stores);
    ASSERT_TRUE(registry.OpenKey("Software\\Quillory", true));
    // The samples are a line feed, a carriage return, a zero, a byte that cannot occur in UTF-8
    // and a lead byte with nothing after it. The length of 3 keeps the zero inside the text.
    for (const std::string& text : {std::string("a\nb"), std::string("a\r"), std::string("a\0b", 3),
                                    std::string("a\xFF"), std::string("\xD0")}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(registry.WriteString("", text), KeyStoreError);
        // The key exists but has no value yet, so an empty string here shows that no part of the
        // refused text was stored.
        EXPECT_EQ(registry.ReadString(""), "");
    }
}

TEST_F(UserStoreTest, ReadOnlyStoreRefusesFullAccess)
{
    // Permission bits do not stop root, so mode 0444 would refuse nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator may write any file";
    WriteBytes(m_file, std::string(kHeader) + kKey + "\n@=\",\"\n");
    ::chmod(m_file.c_str(), 0444);
    Registry registry(m_stores);
    // The key is in the file, so this false comes from the missing write permission: opening asks
    // for full access even when nothing is to be created. All three calls answer with false and
    // raise no error.
    EXPECT_FALSE(registry.OpenKey("Software\\Quillory", false));
    EXPECT_FALSE(registry.OpenKey("Software\\Quillory", true));
    EXPECT_FALSE(registry.DeleteKey("Software\\Quillory"));
}

// A well-formed store of exactly kMaxStoreFileSize bytes whose default value is ",.", padded
// with one long comment line.
std::string OneMiBStore()
{
    const std::string head = std::string(kHeader) + kKey + "\n@=\",.\"\n; ";
    // The 1 leaves room for the final line break. The head is 84 bytes long, so kMaxStoreFileSize
    // - 85 letters follow it and the total comes out exact.
    return head + std::string(kMaxStoreFileSize - head.size() - 1, 'x') + "\n";
}

TEST_F(UserStoreTest, StoreOfExactlyOneMiBIsReadButNeverGrownPastIt)
{
    const std::string full = OneMiBStore();
    ASSERT_EQ(full.size(), kMaxStoreFileSize);
    WriteBytes(m_file, full);
    EXPECT_EQ(ReadDefault(), ",.");
    EXPECT_EQ(StoredPunctuationChoice(m_stores), ",.");

    Registry registry(m_stores);
    ASSERT_TRUE(registry.OpenKey("Software\\Quillory", false));
    try {
        // One character more than the stored ",." would make the file one byte too long, so the
        // write is refused although the old file was at the limit and could be read.
        registry.WriteString("", ",.;");
        FAIL() << "a write that makes the store larger than it may be read must fail";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for ''");
    }
    EXPECT_EQ(ReadBytes(m_file), full);
    // The same Registry goes on working after the failed write, with its key still open. The value
    // is now one character shorter than ",.", so the file ends up one byte below the limit.
    registry.WriteString("", ";");
    EXPECT_EQ(ReadDefault(), ";") << "a write that keeps it within the limit is made";
}

// Every way the settings key is reached, one line each: "<operation>: <the error it raised>", or
// "<operation>: no error".
std::string TryEveryOperation(SystemKeyStores& stores)
{
    std::string outcomes;
    // Each operation is caught by itself, so one that fails does not keep the later ones from
    // being tried. The results are gathered as text because the caller runs this in a child
    // process and gets back a string.
    auto attempt = [&](const char* operation, const std::function<void()>& action) {
        outcomes += std::string(operation) + ": ";
        try {
            action();
            outcomes += "no error\n";
        } catch (const KeyStoreError& error) {
            outcomes += std::string(error.what()) + "\n";
        }
    };
    // The first five attempts go straight to the store; the last three take the way the settings
    // code uses, so both layers must pass on the same error.
    KeyStore& store = stores.Store(RootKey::CurrentUser);
    attempt("OpenKey", [&] { store.OpenKey(kSettingsKey, false); });
    attempt("OpenKey creating", [&] { store.OpenKey(kSettingsKey, true); });
    attempt("ReadValue", [&] { store.ReadValue(kSettingsKey, ""); });
    attempt("WriteString", [&] { store.WriteString(kSettingsKey, "", ","); });
    attempt("DeleteKey", [&] { store.DeleteKey(kSettingsKey); });
    attempt("StoredPunctuationChoice", [&] { StoredPunctuationChoice(stores); });
    // Starts on another root, as the window's load does; LoadPunctuationSet moves to the user's
    // keys by itself.
    Registry registry(stores, RootKey::ClassesRoot);
    attempt("LoadPunctuationSet", [&] { LoadPunctuationSet(registry); });
    std::string set;
    attempt("SavePunctuationChoice", [&] {
        SavePunctuationChoice(stores, {true, false, false, false, false, false}, set);
    });
    return outcomes;
}

// Each entry of a folder with what identifies its state on disk, so that any write shows.
std::string FolderState(const fs::path& folder)
{
    std::ostringstream state;
    for (const std::string& name : FolderNames(folder)) {
        const fs::path entry = folder / name;
        // Zeroed, so that a failed lstat yields the same text each time and not leftover memory.
        // lstat describes a link itself, where stat would describe its target.
        struct stat status
        {
        };
        ::lstat(entry.c_str(), &status);
        // The inode gives away a file replaced by one with equal contents, and the time in
        // nanoseconds gives away a rewrite in place.
        state << name << " inode " << status.st_ino << " mode " << std::oct << status.st_mode << std::dec
              << " size " << status.st_size << " mtime " << status.st_mtim.tv_sec << "."
              << status.st_mtim.tv_nsec;
        // Only regular files are opened for their contents. Opening a pipe without a writer would
        // block this very check, and a link is recorded by its target's path.
        if (S_ISLNK(status.st_mode))
            state << " -> " << fs::read_symlink(entry).string();
        else if (S_ISREG(status.st_mode))
            state << " bytes " << std::hash<std::string>{}(ReadBytes(entry));
        state << "\n";
    }
    return state.str();
}

struct RefusedCase
{
    std::string name;
    // Puts something at the store's path. The folder exists by then, and nothing else is in it.
    std::function<void(const fs::path& file)> makeStore;
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedStore : public UserStoreTest, public testing::WithParamInterface<RefusedCase>
{
};

// A store that exists but is no readable settings file stops every operation with the reason, is
// left exactly as it was, and never blocks the program or fills its memory.
TEST_P(RefusedStore, EveryOperationReportsItAndNothingIsWritten)
{
    const RefusedCase& c = GetParam();
    const fs::path folder = m_file.parent_path();
    // Needed because the makers use calls such as mkfifo, which do not create the folder above the
    // new entry.
    fs::create_directories(folder);
    c.makeStore(m_file);
    if (::geteuid() == 0) {
        // The operations run as 'nobody', for whom permission bits count; the store's folder is
        // theirs, so a write that should not happen could happen and would show.
        ::chmod(m_temp.Path().c_str(), 0755);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        // lchown changes a link itself. chown would follow it, handing /dev/zero to another user
        // in one case and failing on the link to itself in another.
        ASSERT_EQ(::lchown(m_file.c_str(), 65534, 65534), 0);
    }
    const std::string before = FolderState(folder);

    // Run in a child so that a read that blocks on the pipe or goes on without end in /dev/zero
    // cannot take the test program with it. No result means that the operations did not finish.
    const std::optional<std::string> outcomes = RunInChild([&] { return TryEveryOperation(m_stores); }, true);

    ASSERT_TRUE(outcomes.has_value()) << "the operations did not finish";
    const std::string expected = "Cannot read the settings file '" + m_file.string() + "': " + c.reason;
    std::istringstream lines(*outcomes);
    for (std::string line; std::getline(lines, line);) {
        // Cuts off the operation's name at the first ": ". The names contain none, while the
        // message has one of its own before the reason, so a search from the end would cut too
        // much. A line without the separator is compared whole and fails.
        const std::size_t colon = line.find(": ");
        EXPECT_EQ(colon == std::string::npos ? line : line.substr(colon + 2), expected) << line;
    }
    // With no lines the loop above would check nothing and pass.
    EXPECT_FALSE(outcomes->empty());
    EXPECT_EQ(FolderState(folder), before);
}

// /dev/zero reports a size of 0 and yet has no end, so a look at the size alone would not stop it.
// The store that is too large is well formed apart from one extra line break, so only its size can
// be the reason. The last two reasons are the system's own texts for a refused permission and for
// a link that leads back to itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStore,
    testing::Values(
        RefusedCase{"FifoWithoutWriter",
                    [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
                    "not a regular file"},
        RefusedCase{"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
                    "not a regular file"},
        RefusedCase{"Folder", [](const fs::path& file) { fs::create_directory(file); }, "not a regular file"},
        RefusedCase{"OneByteOverOneMiB", [](const fs::path& file) { WriteBytes(file, OneMiBStore() + "\n"); },
                    "larger than 1 MiB"},
        RefusedCase{"NotReadableForTheUser",
                    [](const fs::path& file) {
                        WriteBytes(file, std::string(kHeader) + kKey + "\n@=\",\"\n");
                        ::chmod(file.c_str(), 0);
                    },
                    "Permission denied"},
        RefusedCase{"LinkToItself", [](const fs::path& file) { fs::create_symlink(file, file); },
                    "Too many levels of symbolic links"}),
    CaseName());

TEST(UserStorePlace, FollowsXdgConfigHome)
{
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ(UserStoreFile(), fs::path("/somewhere/config/quillory/user.reg"));
    }
    // Outlives the loop below, so the fallback has a known home folder in both rounds.
    ScopedEnv home("HOME", "/home/someone");
    // The XDG rules treat an empty variable like one that is not set and ignore a relative path,
    // so both lead to .config under the home folder.
    for (const char* unusable : {"", "relative/config"}) {
        ScopedEnv config("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(UserStoreFile(), fs::path("/home/someone/.config/quillory/user.reg"));
    }
}

} // namespace
