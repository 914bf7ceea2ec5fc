/*
 * Tests the folder menu entry as it is kept in one desktop entry file below a temporary data
 * folder. AddEntry writes the menu text and the command through Registry keys, and the result is
 * then looked at from two sides: ReadDefault reads the keys back, while ExecLineOf and
 * LaunchArguments take the raw bytes apart as a launcher would. Other tests put their own bytes or
 * a special file in the entry's place, or break off a write, and check both what the keys report
 * and what is left on disk.
 */
#include "settings/context_menu_entry.h"
#include "settings/desktop_entry.h"
#include "settings/key_store_error.h"
#include "settings/registry.h"
#include "settings/system_key_stores.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

// What a launcher following the desktop entry rules runs for an Exec line (the text after "Exec="
// in the file) when the user picks `folder`: string escapes undone, then the command line split
// with its quoting undone, then the field codes expanded.
std::vector<std::string> LaunchArguments(const std::string& execLine, const std::string& folder)
{
    // The string escapes have to be undone before the quoting, because both layers use the
    // backslash. Four backslashes in the file become two here, and the quoted branch below turns
    // those two into one. A backslash at the very end has nothing to escape and is kept.
    std::string value;
    for (std::size_t i = 0; i < execLine.size(); ++i) {
        if (execLine[i] == '\\' && i + 1 < execLine.size()) {
            const char next = execLine[++i];
            value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            value += execLine[i];
        }
    }
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] == ' ') {
            ++i;
            continue;
        }
        std::string raw;
        // Inside quotes a backslash is dropped only before a double quote, backtick, dollar sign
        // or backslash; before any other character it stays part of the argument.
        if (value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size() &&
                    std::string("\"`$\\").find(value[i + 1]) != std::string::npos)
                    ++i;
                raw += value[i];
            }
            // Running off the end means the closing quote is absent. The exception fails the
            // calling test instead of returning a half-read argument.
            if (i == value.size())
                throw std::runtime_error("unterminated quote");
            ++i;
        } else {
            for (; i < value.size() && value[i] != ' '; ++i) {
                if (std::string("\"'\\><~|&;$*?#()`").find(value[i]) != std::string::npos)
                    throw std::runtime_error("reserved character outside quotes");
                raw += value[i];
            }
            // Only a bare %f stands for the folder. It is added as it is and skips the percent
            // check below, so a folder named "100%" comes through whole, while a quoted "%f" falls
            // through to that check and throws.
            if (raw == "%f") {
                arguments.push_back(folder);
                continue;
            }
        }
        std::string argument;
        // A doubled percent sign becomes a single one, so "100%%" gives "100%". A percent sign
        // followed by anything else would be a field code inside an argument and is rejected.
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '%') {
                if (k + 1 == raw.size() || raw[k + 1] != '%')
                    throw std::runtime_error("a lone % in an argument");
                ++k;
            }
            argument += raw[k];
        }
        arguments.push_back(argument);
    }
    return arguments;
}

std::string ExecLineOf(const std::string& file)
{
    // The newline in the search text ties the match to the start of a line, so "TryExec=" is not
    // mistaken for it. The 6 below is the length of the search text, newline included.
    const std::size_t at = file.find("\nExec=");
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + 6;
    // When no newline follows, find returns npos and the count is still far larger than the file,
    // so substr stops at the end of the text.
    return file.substr(start, file.find('\n', start) - start);
}

class FolderEntryTest : public testing::Test
{
protected:
    TempFolder m_temp;
    // Members are built from top to bottom: m_temp must exist before its path is used here, and
    // the variable is set before m_stores is built, which keeps the tests out of the real system
    // folder.
    ScopedEnv m_data{"QUILLORY_SYSTEM_DATA_DIR", (m_temp.Path() / "share").string()};
    SystemKeyStores m_stores;
    fs::path m_folder = m_temp.Path() / "share" / "applications";
    fs::path m_file = m_folder / "quillory-folder.desktop";

    // Writes the text first and the command second, each under its own key. The results of OpenKey
    // are not checked here; a refused write leaves this method as a KeyStoreError, which some
    // tests wait for.
    void AddEntry(const std::string& command)
    {
        Registry registry(m_stores, RootKey::ClassesRoot);
        registry.OpenKey(kMenuEntryKey, true);
        registry.WriteString("", std::string(kMenuText));
        registry.CloseKey();
        registry.OpenKey(kMenuCommandKey, true);
        registry.WriteString("", command);
    }
    std::string ReadDefault(const char* key)
    {
        Registry registry(m_stores, RootKey::ClassesRoot);
        // EXPECT is used because ASSERT can only return from a function without a result. The key
        // is opened without creating it, so reading cannot make an entry by accident.
        EXPECT_TRUE(registry.OpenKey(key, false)) << key;
        return registry.ReadString("");
    }
};

TEST(ExpectedCommand, QuotesThePathForTheExecLine)
{
    struct Case
    {
        std::string path, command;
    };
    // The double quote, backtick, dollar sign and backslash get a backslash in front, and a
    // percent sign is doubled, so "q%f" in a path turns into "q%%f" and is not taken for a field
    // code. The last case shows characters that the surrounding quotes already cover.
    const Case cases[] = {
        {"/opt/quillory/quillory", "\"/opt/quillory/quillory\" %f"},
        {"/home/me/My Apps/quillory", "\"/home/me/My Apps/quillory\" %f"},
        {"/a\"b/`c`/$d/e\\f", "\"/a\\\"b/\\`c\\`/\\$d/e\\\\f\" %f"},
        {"/opt/100%/q%f", "\"/opt/100%%/q%%f\" %f"},
        {"/opt/it's (new); #1 & <more>", "\"/opt/it's (new); #1 & <more>\" %f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExpectedCommand(c.path), c.command);
    }
}

TEST(DesktopString, EscapesRoundTrip)
{
    for (const std::string value :
         {"", " lead", "a\\b", "tab\there", "line\nbreak\r", "\\s literal", "trail "}) {
        SCOPED_TRACE(value);
        const std::string escaped = EscapeDesktopString(value);
        EXPECT_EQ(escaped.find_first_of("\n\r\t"), std::string::npos);
        // The reader drops blanks after the equals sign, as HandWrittenEntryIsRead shows, so a
        // leading space left bare would be lost on the way back.
        EXPECT_FALSE(escaped.starts_with(' '));
        EXPECT_EQ(UnescapeDesktopString(escaped), value);
    }
}

class NastyProgramPath : public FolderEntryTest, public testing::WithParamInterface<std::string>
{
};

TEST_P(NastyProgramPath, ReachesTheProgramUnchanged)
{
    const std::string path = GetParam();
    const std::string folder = "/home/me/a folder with \"quotes\" $and `ticks` 100%";
    AddEntry(ExpectedCommand(path));

    EXPECT_EQ(ReadDefault(kMenuCommandKey), ExpectedCommand(path)) << "the command must read back as written";
    EXPECT_EQ(ReadDefault(kMenuEntryKey), kMenuText);
    const std::string text = ReadBytes(m_file);
    EXPECT_EQ(LaunchArguments(ExecLineOf(text), folder), (std::vector<std::string>{path, folder})) << text;
    EXPECT_EQ(text.find("Hidden="), std::string::npos) << "a complete entry is offered";

    // The validator is an extra check. The skip comes after the launcher checks above, so those
    // count on machines without the tool as well.
    const auto validator = FindProgram("desktop-file-validate");
    if (!validator)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const fs::path report = m_temp.Path() / "validate.txt";
    // Single quotes keep the paths in one piece for the shell, and both output streams go to the
    // report, so a failure can show what the validator said.
    const int status = std::system(
        (validator->string() + " '" + m_file.string() + "' > '" + report.string() + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << ReadBytes(report) << text;
    EXPECT_EQ(ReadBytes(report).find("error"), std::string::npos) << ReadBytes(report) << text;
}

INSTANTIATE_TEST_SUITE_P(Paths, NastyProgramPath,
                         testing::Values("/opt/quillory/bin/quillory",
                                         "/home/me/My Programs/Quillory 1.15/quillory",
                                         "/opt/it's \"quoted\"/quillory", "/opt/$HOME/${PATH}/quillory",
                                         "/opt/`id`/$(id)/quillory", "/opt/back\\slash\\\\/quillory",
                                         "/opt/100%/%f %u %%/quillory", "/opt/Программы/quillory",
                                         "/opt/semi;colon &amp <x> | ~ * ? #/quillory",
                                         "/opt/tab\there/quillory"));

TEST_F(FolderEntryTest, BackslashIsWrittenFourFold)
{
    AddEntry(ExpectedCommand("/opt/a\\b"));
    // The path holds one backslash. Quoting it for the command makes two, and escaping the command
    // as a desktop string doubles them again to four.
    EXPECT_EQ(ExecLineOf(ReadBytes(m_file)), "\"/opt/a\\\\\\\\b\" %f");
}

TEST_F(FolderEntryTest, EntryFileOffersTheProgramForFolders)
{
    AddEntry(ExpectedCommand("/opt/quillory"));
    // The whole file is compared byte for byte, so the order of the lines and the final newline
    // count too.
    EXPECT_EQ(ReadBytes(m_file), "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=Запустить Quillory для этой папки\n"
                                 "Exec=\"/opt/quillory\" %f\n"
                                 "MimeType=inode/directory;\n"
                                 "NoDisplay=true\n"
                                 "Terminal=false\n");
    if (FindProgram("update-desktop-database")) {
        EXPECT_NE(ReadBytes(m_folder / "mimeinfo.cache").find("inode/directory=quillory-folder.desktop;"),
                  std::string::npos)
            << "the MIME cache must be refreshed after a change";
    }
}

TEST_F(FolderEntryTest, KeysMapOntoTheEntryFile)
{
    Registry registry(m_stores, RootKey::ClassesRoot);
    EXPECT_FALSE(registry.OpenKey(kMenuEntryKey, false));
    EXPECT_FALSE(registry.OpenKey(kMenuCommandKey, false));
    // Asking for keys that do not exist must leave no trace on disk, not even the folder.
    EXPECT_FALSE(fs::exists(m_folder));
    EXPECT_FALSE(registry.OpenKey("Directory\\shell\\Other", true));
    EXPECT_FALSE(fs::exists(m_folder)) << "only the entry's own keys can be created";

    // A half-made entry exists as a key but stays hidden from the file managers.
    ASSERT_TRUE(registry.OpenKey(kMenuEntryKey, true));
    EXPECT_NE(ReadBytes(m_file).find("\nHidden=true\n"), std::string::npos);
    EXPECT_EQ(registry.ReadString(""), "");
    EXPECT_FALSE(registry.OpenKey(kMenuCommandKey, false));
    ASSERT_TRUE(registry.OpenKey(kMenuCommandKey, true));
    EXPECT_EQ(registry.ReadString(""), "");
    EXPECT_THROW(registry.WriteString("Icon", "x"), KeyStoreError) << "no named values live here";
    registry.WriteString("", ExpectedCommand("/opt/q"));
    // Reading an unknown named value gives an empty string, whereas writing one throws.
    EXPECT_EQ(registry.ReadString("Icon"), "");
    registry.CloseKey();
    EXPECT_NE(ReadBytes(m_file).find("\nHidden=true\n"), std::string::npos)
        << "the menu text is still missing";
    ASSERT_TRUE(registry.OpenKey("directory\\SHELL\\quillory", false)) << "key names ignore letter case";
    registry.WriteString("", std::string(kMenuText));
    EXPECT_EQ(ReadBytes(m_file).find("Hidden"), std::string::npos);

    // Deleting the command alone leaves a hidden entry; deleting the entry removes the file.
    EXPECT_TRUE(registry.DeleteKey(kMenuCommandKey));
    EXPECT_FALSE(registry.OpenKey(kMenuCommandKey, false));
    // ReadDefault works through a second Registry on the same stores, so it shows that the text
    // outlived the command for other users of the key too.
    EXPECT_EQ(ReadDefault(kMenuEntryKey), kMenuText);
    EXPECT_NE(ReadBytes(m_file).find("\nHidden=true\n"), std::string::npos);
    EXPECT_TRUE(registry.DeleteKey(kMenuEntryKey));
    EXPECT_FALSE(fs::exists(m_file));
    EXPECT_FALSE(registry.DeleteKey(kMenuEntryKey));
}

TEST_F(FolderEntryTest, CommandThatIsNotUtf8IsRefused)
{
    AddEntry(ExpectedCommand("/opt/good"));
    const std::string before = ReadBytes(m_file);
    // The four paths are broken in different ways: a lone Latin-1 byte, an overlong form of the
    // slash, an encoded surrogate, and a three-byte character cut off after two bytes.
    for (const std::string path :
         {"/opt/caf\xE9", "/opt/\xC0\xAF", "/opt/\xED\xA0\x80", "/opt/trunc\xE2\x82"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(AddEntry(ExpectedCommand(path)), KeyStoreError);
        EXPECT_EQ(ReadBytes(m_file), before);
    }
}

TEST_F(FolderEntryTest, HandWrittenEntryIsRead)
{
    // Mixes what a person may write: a comment ahead of the group, CRLF line ends, spaces around
    // the equals sign, a translated name, and a second group whose Exec must not replace the first
    // one.
    WriteBytes(m_file,
               "# mine\r\n[Desktop Entry]\r\nName = Open here\r\nName[de]=Hier\r\nExec=\"/opt/x y\" %f\r\n"
               "[Desktop Action New]\r\nExec=other\r\n");
    EXPECT_EQ(ReadDefault(kMenuEntryKey), "Open here");
    EXPECT_EQ(ReadDefault(kMenuCommandKey), "\"/opt/x y\" %f");
}

TEST_F(FolderEntryTest, UnreadableEntryIsReportedAndLeftAlone)
{
    for (const std::string text : {"Name=x\n", "[Other]\nName=x\n", "[Desktop Entry]\nnonsense\n", ""}) {
        SCOPED_TRACE(text);
        WriteBytes(m_file, text);
        Registry registry(m_stores, RootKey::ClassesRoot);
        EXPECT_THROW(registry.OpenKey(kMenuCommandKey, false), KeyStoreError);
        // Permission to create does not help: a file that cannot be understood is reported rather
        // than overwritten with a new entry.
        EXPECT_THROW(registry.OpenKey(kMenuEntryKey, true), KeyStoreError);
        EXPECT_EQ(ReadBytes(m_file), text);
        // Unchecking the box still takes the program's own entry away.
        EXPECT_TRUE(registry.DeleteKey(kMenuEntryKey));
        EXPECT_FALSE(fs::exists(m_file));
    }
}

// Something other than a regular file in the entry's place is an entry that does not open, found
// without blocking on a FIFO or reading a device without end.
TEST_F(FolderEntryTest, SpecialFileInTheEntrysPlaceDoesNotOpen)
{
    struct Case
    {
        std::string name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"FifoWithoutWriter", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"Folder", [](const fs::path& file) { fs::create_directory(file); }},
    };
    // The cases make only the last path component, so the folder has to be there first.
    fs::create_directories(m_folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(m_file);
        const std::optional<std::string> outcome = RunInChild([&] {
            Registry registry(m_stores, RootKey::ClassesRoot);
            const bool opens =
                registry.OpenKey(kMenuEntryKey, false) || registry.OpenKey(kMenuCommandKey, false);
            // Asks the store directly, since a Registry whose OpenKey failed has no open key to
            // read from.
            const bool hasValue = m_stores.ClassesRoot().ReadValue(kMenuEntryKey, "").has_value();
            return std::string(opens ? "opens" : "does not open") + (hasValue ? ", has a value" : "");
        });
        EXPECT_EQ(outcome, "does not open") << "nothing means the reads did not finish";
        // Removes the link itself and not its target, and also an empty folder, so the next case
        // finds the place free.
        fs::remove(m_file);
    }
}

TEST_F(FolderEntryTest, InterruptedWriteLeavesTheOldEntryWhole)
{
    AddEntry(ExpectedCommand("/opt/old"));
    const std::string before = ReadBytes(m_file);
    // A hook that returns false stops the change just before the new file would take the old one's
    // place.
    m_stores.ClassesRoot().SetBeforeReplaceHook([] { return false; });
    EXPECT_THROW(AddEntry(ExpectedCommand("/opt/new")), KeyStoreError);
    EXPECT_EQ(ReadBytes(m_file), before);
    for (const std::string& name : FolderNames(m_folder))
        EXPECT_FALSE(name.starts_with(".")) << "temporary file left behind: " << name;
}

TEST(FolderEntryPlace, FollowsTheDataFolderVariable)
{
    {
        ScopedEnv data("QUILLORY_SYSTEM_DATA_DIR", "/tmp/data");
        EXPECT_EQ(SystemApplicationsFolder(), fs::path("/tmp/data/applications"));
    }
    ScopedEnv data("QUILLORY_SYSTEM_DATA_DIR", "");
    EXPECT_EQ(SystemApplicationsFolder(), fs::path("/usr/local/share/applications"));
}

} // namespace
