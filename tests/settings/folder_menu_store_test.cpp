/*
 * Tests the folder menu entry when it is written as a set of files, one for each format that
 * MenuFiles lists, with the first as the primary file that the Registry keys are read from.
 * AddEntry writes through the keys, and the menu_reader functions then work out from the raw bytes
 * which text and arguments a file manager would offer. The tests cover translation, broken-off
 * changes, foreign files and the removal of the program's own files. Much of the checking rests on
 * the order of the set: the primary file is replaced last and deleted first.
 */
#include "menu_file_reader.h"
#include "settings/context_menu_entry.h"
#include "settings/folder_menu_files.h"
#include "settings/key_file.h"
#include "settings/key_store_error.h"
#include "settings/registry.h"
#include "settings/system_key_stores.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

using menu_reader::MenuFile;
using menu_reader::MenuFiles;

std::string ExecLineOf(const std::string& file)
{
    const std::size_t at = file.find("\nExec=");
    if (at == std::string::npos)
        return "";
    // Skips the six characters of the search text, newline included. Without a later newline the
    // count stays huge and substr takes the rest of the file.
    const std::size_t start = at + 6;
    return file.substr(start, file.find('\n', start) - start);
}

// The names of the files under `folder`, temporary ones included, relative to it.
std::vector<std::string> FilesUnder(const fs::path& folder)
{
    std::vector<std::string> names;
    // Walking a missing folder would throw, and several tests ask before the first write or after
    // the last file is gone, so that case gives an empty list.
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // Folders are left out, so an emptied folder does not show here; the removal test
            // looks for those with FolderNames.
            if (!entry.is_directory())
                names.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    // A directory walk has no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

class FolderMenuTest : public testing::Test
{
protected:
    TempFolder m_temp;
    // The order of the members matters: the temporary folder comes first, then the variable that
    // points into it, then the stores, and m_primary is put together from m_share.
    ScopedEnv m_data{"QUILLORY_SYSTEM_DATA_DIR", m_temp / "share"};
    SystemKeyStores m_stores;
    fs::path m_share = m_temp / "share";
    fs::path m_primary = m_share / MenuFiles().front().path;

    // Makes two separate changes, the text and then the command, so a single call can replace the
    // files more than once. A KeyStoreError from either change passes through to the test.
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
        // A key that does not open is recorded as a failure, but the read goes on, since ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(registry.OpenKey(key, false)) << key;
        return registry.ReadString("");
    }
    // What each file manager offers for `folder`, file by file; "" for a file that offers nothing.
    std::vector<std::string> Offers(const std::string& folder = "/home/me/photos")
    {
        std::vector<std::string> offers;
        for (const MenuFile& file : MenuFiles()) {
            // A missing file and a file that offers nothing both give an empty string. An offer is
            // written as the text, a colon and each argument in brackets, as in "text: [/opt/q]
            // [/home/me/photos]", so a path split at a space would show up as two brackets.
            const fs::path path = m_share / file.path;
            std::optional<menu_reader::Offer> offer;
            if (fs::exists(path))
                offer = file.offer(ReadBytes(path), folder);
            std::string text;
            if (offer) {
                text = offer->text + ":";
                for (const std::string& argument : offer->arguments)
                    text += " [" + argument + "]";
            }
            offers.push_back(text);
        }
        return offers;
    }
};

TEST(ExpectedCommand, QuotesThePathForTheExecLine)
{
    struct Case
    {
        std::string path, command;
    };
    const Case cases[] = {
        {"/opt/quillory/quillory", "\"/opt/quillory/quillory\" %f"},
        {"/home/me/My Apps/quillory", "\"/home/me/My Apps/quillory\" %f"},
        {"/a\"b/`c`/$d/e\\f", "\"/a\\\"b/\\`c\\`/\\$d/e\\\\f\" %f"},
        {"/opt/it's (new); #1 & <more>", "\"/opt/it's (new); #1 & <more>\" %f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExpectedCommand(c.path), c.command);
        // Reading the program back out of the command must undo the quoting exactly, because the
        // files in other formats are made from that path.
        EXPECT_EQ(ProgramOfFolderCommand(c.command, kFilePlaceholder), c.path);
    }
}

// A path that some file manager could not run exactly as written is refused with its reason.
TEST(ExpectedCommand, RefusesAPathThatCannotBeWrittenSafely)
{
    struct Case
    {
        std::string path, reason;
    };
    // Three reasons are covered: bytes that are not UTF-8 (a lone Latin-1 byte, an overlong slash,
    // an encoded surrogate, a character cut short), control characters including DEL at 0x7F, and
    // a percent sign, whether or not it looks like a field code.
    const Case cases[] = {
        {"/opt/caf\xE9/quillory", "it is not valid UTF-8"},
        {"/opt/\xC0\xAF/quillory", "it is not valid UTF-8"},
        {"/opt/\xED\xA0\x80/quillory", "it is not valid UTF-8"},
        {"/opt/trunc\xE2\x82", "it is not valid UTF-8"},
        {"/opt/line\nbreak/quillory", "it holds a line break or another control character"},
        {"/opt/return\r/quillory", "it holds a line break or another control character"},
        {"/opt/bell\a/quillory", "it holds a line break or another control character"},
        {"/opt/del\x7F/quillory", "it holds a line break or another control character"},
        {"/opt/100%/quillory", "it holds a %, which Dolphin cannot start"},
        {"/opt/%f %F %u %%/quillory", "it holds a %, which Dolphin cannot start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The exception is caught by hand because EXPECT_THROW checks only the type, and here the
        // whole message counts. Reaching the line after the call means nothing was thrown.
        try {
            ExpectedCommand(c.path);
            ADD_FAILURE() << "the path must be refused";
        } catch (const KeyStoreError& error) {
            EXPECT_EQ(error.what(), "The program's path '" + c.path +
                                        "' cannot be put into the folder menu command: " + c.reason);
        }
    }
}

// Only a command exactly as the program writes it is translated into the other formats.
TEST(ExpectedCommand, OtherCommandsHaveNoProgram)
{
    // Each command differs a little from the written form: no quotes, %F for %f, an extra
    // argument, two spaces, a single percent sign in the path, a needless escape, a quoted %f, or
    // no closing quote. The last one is quoted properly but names a path with a percent sign,
    // which ExpectedCommand would refuse to write.
    for (const std::string command :
         {"", "/opt/q %f", "\"/opt/q\" %F", "\"/opt/q\" %f --new", "\"/opt/q\"  %f", "\"/opt/q%\" %f",
          "\"/opt/\\q\" %f", "\"/opt/q\" \"%f\"", "\"/opt/q %f", "\"/opt/100%%/q\" %f"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ProgramOfFolderCommand(command, kFilePlaceholder), std::nullopt);
    }
}

TEST(DesktopString, EscapesRoundTrip)
{
    for (const std::string value :
         {"", " lead", "a\\b", "tab\there", "line\nbreak\r", "\\s literal", "trail "}) {
        SCOPED_TRACE(value);
        // The escaped form must fit on one line and must not start with a space. The value "\s
        // literal" holds a real backslash and must not come back with a space in its place.
        const std::string escaped = EscapeDesktopString(value);
        EXPECT_EQ(escaped.find_first_of("\n\r\t"), std::string::npos);
        EXPECT_FALSE(escaped.starts_with(' '));
        EXPECT_EQ(UnescapeDesktopString(escaped), value);
    }
}

class NastyProgramPath : public FolderMenuTest, public testing::WithParamInterface<std::string>
{
};

TEST_P(NastyProgramPath, EveryFileManagerRunsExactlyTheProgramOnTheFolder)
{
    const std::string path = GetParam();
    // The folder's name holds quotes, shell characters and even "%f". Each reader must hand it
    // over as one argument, which would fail if the name were expanded or split a second time.
    const std::string folder = "/home/me/a folder with \"quotes\" $and `ticks` 100% %f";
    AddEntry(ExpectedCommand(path));

    EXPECT_EQ(ReadDefault(kMenuCommandKey), ExpectedCommand(path)) << "the command must read back as written";
    EXPECT_EQ(ReadDefault(kMenuEntryKey), kMenuText);
    for (const MenuFile& file : MenuFiles()) {
        SCOPED_TRACE(file.path);
        const std::string text = ReadBytes(m_share / file.path);
        const std::optional<menu_reader::Offer> offer = file.offer(text, folder);
        // ASSERT ends the test here, because the lines below look inside the offer.
        ASSERT_TRUE(offer) << "the command is not offered for folders:\n" << text;
        EXPECT_EQ(offer->text, kMenuText) << text;
        EXPECT_EQ(offer->arguments, (std::vector<std::string>{path, folder})) << text;
    }
}

// No path holds a percent sign, since ExpectedCommand refuses those. The one with a leading space
// checks that the blank inside the quotes is not trimmed away.
INSTANTIATE_TEST_SUITE_P(Paths, NastyProgramPath,
                         testing::Values("/opt/quillory/bin/quillory",
                                         "/home/me/My Programs/Quillory 1.15/quillory",
                                         "/opt/it's \"quoted\"/quillory", "/opt/$HOME/${PATH}/quillory",
                                         "/opt/`id`/$(id)/quillory", "/opt/back\\slash\\\\/quillory",
                                         "/opt/Программы/quillory",
                                         "/opt/semi;colon &amp <x> | ~ * ? #/quillory",
                                         "/opt/tab\there/quillory", " /opt/leading space/quillory"));

TEST_F(FolderMenuTest, BackslashIsWrittenFourFold)
{
    AddEntry(ExpectedCommand("/opt/a\\b"));
    for (const MenuFile& file : MenuFiles()) {
        if (file.path.ends_with(".py"))
            continue; // no Exec line: the program is a Python string there
        SCOPED_TRACE(file.path);
        // One backslash in the path becomes two through the quoting and four through the string
        // escape. The comparison stops after the percent sign, so the formats are free to use
        // different field codes.
        EXPECT_TRUE(ExecLineOf(ReadBytes(m_share / file.path)).starts_with("\"/opt/a\\\\\\\\b\" %"));
    }
}

// The file managers run as the users, not as the administrator who wrote the files, whose umask
// may keep everything private.
TEST_F(FolderMenuTest, EveryUserCanReadTheFilesWhateverTheUmask)
{
    // The folder around the files has to be open to others too, or the child could not reach them
    // whatever their own permissions are.
    fs::permissions(m_temp.Path(), fs::perms(0755));
    // With this mask a file asked for as 0644 would come out as 0600, readable by its owner alone.
    const mode_t saved = ::umask(077);
    // Catches a failure instead of letting it escape, so the mask is put back on the next line
    // before other tests run.
    EXPECT_NO_THROW(AddEntry(ExpectedCommand("/opt/q")));
    ::umask(saved);
    // The child reports one word per file. An empty read counts as unreadable, which works because
    // a written menu file has content.
    const std::optional<std::string> outcome = RunInChild(
        [&] {
            std::string seen;
            for (const MenuFile& file : MenuFiles())
                seen += ReadBytes(m_share / file.path).empty() ? "unreadable " : "read ";
            return seen;
        },
        true);
    std::string everyFileRead;
    for (std::size_t i = 0; i < MenuFiles().size(); ++i)
        everyFileRead += "read ";
    EXPECT_EQ(outcome, everyFileRead);
}

TEST_F(FolderMenuTest, KeysMapOntoTheMenuFiles)
{
    Registry registry(m_stores, RootKey::ClassesRoot);
    EXPECT_FALSE(registry.OpenKey(kMenuEntryKey, false));
    EXPECT_FALSE(registry.OpenKey(kMenuCommandKey, false));
    // Looking for keys, or asking for one that does not belong to the entry, must not create even
    // the data folder.
    EXPECT_FALSE(fs::exists(m_share));
    EXPECT_FALSE(registry.OpenKey("Directory\\shell\\Other", true));
    EXPECT_FALSE(fs::exists(m_share)) << "only the entry's own keys can be created";

    // A half-made entry exists as a key, but only as the primary file, which no file manager offers.
    const std::vector<std::string> nothingOffered(MenuFiles().size(), "");
    ASSERT_TRUE(registry.OpenKey(kMenuEntryKey, true));
    EXPECT_EQ(FilesUnder(m_share), std::vector<std::string>{MenuFiles().front().path});
    EXPECT_EQ(Offers(), nothingOffered);
    EXPECT_EQ(registry.ReadString(""), "");
    // Making the entry key does not make the command key; that one has to be created on its own.
    EXPECT_FALSE(registry.OpenKey(kMenuCommandKey, false));
    ASSERT_TRUE(registry.OpenKey(kMenuCommandKey, true));
    EXPECT_EQ(registry.ReadString(""), "");
    EXPECT_THROW(registry.WriteString("Icon", "x"), KeyStoreError) << "no named values live here";
    registry.WriteString("", ExpectedCommand("/opt/q"));
    EXPECT_EQ(registry.ReadString("Icon"), "");
    registry.CloseKey();
    EXPECT_EQ(Offers(), nothingOffered) << "the menu text is still missing";
    ASSERT_TRUE(registry.OpenKey("directory\\SHELL\\quillory", false)) << "key names ignore letter case";
    registry.WriteString("", std::string(kMenuText));
    const std::string offered = std::string(kMenuText) + ": [/opt/q] [/home/me/photos]";
    // The text arrives after the command here, the reverse of AddEntry. The offer appears in each
    // file once both values are there, so the order in which they are written does not matter.
    EXPECT_EQ(Offers(), std::vector<std::string>(MenuFiles().size(), offered));

    // Deleting the command alone leaves a disabled primary file; deleting the entry removes it.
    EXPECT_TRUE(registry.DeleteKey(kMenuCommandKey));
    EXPECT_FALSE(registry.OpenKey(kMenuCommandKey, false));
    EXPECT_EQ(ReadDefault(kMenuEntryKey), kMenuText);
    // Losing the command takes the other files away, as they have no way to show a half-made
    // entry.
    EXPECT_EQ(FilesUnder(m_share), std::vector<std::string>{MenuFiles().front().path});
    EXPECT_EQ(Offers(), nothingOffered);
    EXPECT_TRUE(registry.DeleteKey(kMenuEntryKey));
    EXPECT_EQ(FilesUnder(m_share), std::vector<std::string>{});
    EXPECT_FALSE(registry.DeleteKey(kMenuEntryKey));
}

// A command other than the program's own (a hand-edited one) stays in the primary file, where the
// start-up check finds and repairs it; the other formats cannot follow it and are removed.
TEST_F(FolderMenuTest, HandMadeCommandIsKeptInThePrimaryFileOnly)
{
    AddEntry(ExpectedCommand("/opt/q"));
    // The extra argument means ProgramOfFolderCommand finds no program in the command, so there is
    // nothing to write into the other formats.
    AddEntry("\"/opt/q\" --new-window %f");
    EXPECT_EQ(ReadDefault(kMenuCommandKey), "\"/opt/q\" --new-window %f");
    EXPECT_EQ(FilesUnder(m_share), std::vector<std::string>{MenuFiles().front().path});
    // Writing the program's own command again brings the whole set back without deleting the entry
    // first.
    AddEntry(ExpectedCommand("/opt/q"));
    EXPECT_EQ(FilesUnder(m_share).size(), MenuFiles().size());
}

TEST_F(FolderMenuTest, CommandThatIsNotUtf8IsRefused)
{
    AddEntry(ExpectedCommand("/opt/good"));
    const std::string before = ReadBytes(m_primary);
    // The commands are spelt out because ExpectedCommand would itself throw on these paths. This
    // way the store's own check is what refuses them.
    for (const std::string command : {"\"/opt/caf\xE9\" %f", "\"/opt/\xC0\xAF\" %f",
                                      "\"/opt/\xED\xA0\x80\" %f", "\"/opt/trunc\xE2\x82\" %f"}) {
        SCOPED_TRACE(command);
        EXPECT_THROW(AddEntry(command), KeyStoreError);
        EXPECT_EQ(ReadBytes(m_primary), before);
    }
}

TEST_F(FolderMenuTest, HandWrittenEntryIsRead)
{
    // The Profiles line decides which command counts: it names "second" first, so that group's
    // Exec is read although the group called "first" stands earlier in the file.
    WriteBytes(m_primary, "# mine\r\n[Desktop Entry]\r\nName = Open here\r\nName[de]=Hier\r\n"
                          "Profiles=second;first;\r\n\r\n"
                          "[X-Action-Profile first]\r\nExec=other\r\n"
                          "[X-Action-Profile second]\r\nExec=\"/opt/x y\" %f\r\n");
    EXPECT_EQ(ReadDefault(kMenuEntryKey), "Open here");
    EXPECT_EQ(ReadDefault(kMenuCommandKey), "\"/opt/x y\" %f");
}

TEST_F(FolderMenuTest, UnreadableEntryIsReportedAndLeftAlone)
{
    // The last text is a well-formed desktop entry, but it describes an application and has no
    // action profile, so it is refused in the primary file's place like the broken ones.
    for (const std::string text :
         {"Name=x\n", "[Other]\nName=x\n", "[Desktop Entry]\nnonsense\n", "",
          "[Desktop Entry]\nType=Application\nName=x\nExec=x %f\nMimeType=inode/directory;\n"}) {
        SCOPED_TRACE(text);
        WriteBytes(m_primary, text);
        Registry registry(m_stores, RootKey::ClassesRoot);
        EXPECT_THROW(registry.OpenKey(kMenuCommandKey, false), KeyStoreError);
        // Asking to create the key must not turn into overwriting a file that could not be
        // understood.
        EXPECT_THROW(registry.OpenKey(kMenuEntryKey, true), KeyStoreError);
        EXPECT_EQ(ReadBytes(m_primary), text);
        // Unchecking the box still takes the program's own entry away.
        EXPECT_TRUE(registry.DeleteKey(kMenuEntryKey));
        EXPECT_FALSE(fs::exists(m_primary));
    }
}

// A file of another kind in the place of one of the other files is not replaced: adding the entry
// fails with the file's name, and the primary file never offers a command the others lack.
TEST_F(FolderMenuTest, ForeignFileInTheOthersPlaceIsLeftAlone)
{
    // Starts at 1 because entry 0 is the primary file, which the tests above cover.
    for (std::size_t i = 1; i < MenuFiles().size(); ++i) {
        const fs::path foreign = m_share / MenuFiles()[i].path;
        SCOPED_TRACE(foreign.string());
        WriteBytes(foreign, "[Desktop Entry]\nType=Application\nExec=someone-else\n");
        try {
            AddEntry(ExpectedCommand("/opt/q"));
            ADD_FAILURE() << "the foreign file must stop the change";
        } catch (const KeyStoreError& error) {
            EXPECT_NE(std::string(error.what()).find(foreign.string()), std::string::npos) << error.what();
        }
        EXPECT_EQ(ReadBytes(foreign), "[Desktop Entry]\nType=Application\nExec=someone-else\n");
        // ReadDefault also checks that the key opens, so the command key was made but its value
        // was not stored when the change failed.
        EXPECT_EQ(ReadDefault(kMenuCommandKey), "");
        EXPECT_EQ(menu_reader::ActionsOffer(ReadBytes(m_primary), "/x"), std::nullopt);
        // Clears the whole tree, so the next round meets a foreign file in one place only.
        fs::remove_all(m_share);
    }
}

// Something other than a regular file in the entry's place is an entry that does not open, found
// without blocking on a FIFO or reading a device without end.
TEST_F(FolderMenuTest, SpecialFileInTheEntrysPlaceDoesNotOpen)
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
    // The cases create only the file itself, so its folder must already exist.
    fs::create_directories(m_primary.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(m_primary);
        // The reads run in a child process, so one that blocks on the FIFO or keeps reading from
        // the device cannot hang the test run.
        const std::optional<std::string> outcome = RunInChild([&] {
            Registry registry(m_stores, RootKey::ClassesRoot);
            const bool opens =
                registry.OpenKey(kMenuEntryKey, false) || registry.OpenKey(kMenuCommandKey, false);
            // Goes past Registry to the store, because after a failed OpenKey there is no open key
            // to read through.
            const bool hasValue = m_stores.ClassesRoot().ReadValue(kMenuEntryKey, "").has_value();
            return std::string(opens ? "opens" : "does not open") + (hasValue ? ", has a value" : "");
        });
        EXPECT_EQ(outcome, "does not open") << "nothing means the reads did not finish";
        fs::remove(m_primary);
    }
}

// The other files are replaced first and the primary file last, so a change cut off anywhere
// leaves the primary file as it was, each file whole, and no temporary file behind.
TEST_F(FolderMenuTest, InterruptedChangeLeavesThePrimaryFileAsItWas)
{
    AddEntry(ExpectedCommand("/opt/old"));
    const std::string before = ReadBytes(m_primary);
    std::vector<fs::path> replaced;
    // This hook only records the order and lets each replacement go ahead by returning true.
    m_stores.ClassesRoot().SetBeforeReplaceHook([&](const fs::path& file) {
        replaced.push_back(file);
        return true;
    });
    AddEntry(ExpectedCommand("/opt/new"));
    // AddEntry makes two changes, so more files may be recorded than the set holds. Only the last
    // stretch, one entry per file, belongs to the change that stores the command.
    ASSERT_GE(replaced.size(), MenuFiles().size());
    const std::vector<fs::path> lastChange(replaced.end() - std::ptrdiff_t(MenuFiles().size()),
                                           replaced.end());
    EXPECT_EQ(lastChange.back(), m_primary) << "the primary file comes last";
    for (const MenuFile& file : MenuFiles())
        EXPECT_EQ(std::count(lastChange.begin(), lastChange.end(), m_share / file.path), 1) << file.path;

    // Repeats the change and cuts it off one step later each time, so each replacement recorded
    // above is once the one that fails.
    for (std::size_t stop = 1; stop <= replaced.size(); ++stop) {
        SCOPED_TRACE("stopped at file " + std::to_string(stop) + " of " + std::to_string(replaced.size()));
        // The counting hook from the round before would stop this write too, so it is taken out
        // until the old entry is back.
        m_stores.ClassesRoot().SetBeforeReplaceHook({});
        AddEntry(ExpectedCommand("/opt/old"));
        std::size_t count = 0;
        // Returns false at the replacement numbered by stop: with stop at 3, the counts 1 and 2
        // pass and the third is refused.
        m_stores.ClassesRoot().SetBeforeReplaceHook([&](const fs::path&) { return ++count < stop; });
        EXPECT_THROW(AddEntry(ExpectedCommand("/opt/new")), KeyStoreError);
        // The bytes match even when the cut comes during the second change, because the first one
        // only repeats the old menu text beside the old command.
        EXPECT_EQ(ReadBytes(m_primary), before);
        for (const std::string& name : FilesUnder(m_share))
            EXPECT_FALSE(fs::path(name).filename().string().starts_with("."))
                << "temporary file left: " << name;
    }
}

TEST_F(FolderMenuTest, DeletionTakesThePrimaryFileFirst)
{
    // Left over from a change cut off before its primary file: deleting the entry clears them.
    AddEntry(ExpectedCommand("/opt/q"));
    fs::remove(m_primary);
    Registry registry(m_stores, RootKey::ClassesRoot);
    // The result is false because there was no primary file to delete, yet the leftovers are
    // cleared all the same.
    EXPECT_FALSE(registry.DeleteKey(kMenuEntryKey));
    EXPECT_EQ(FilesUnder(m_share), std::vector<std::string>{});

    // A primary file that cannot be deleted keeps the others, so the set still matches it.
    AddEntry(ExpectedCommand("/opt/q"));
    const std::vector<std::string> whole = FilesUnder(m_share);
    fs::remove(m_primary);
    // A folder with something in it cannot be deleted like a file, so it stands in for a primary
    // file that refuses to go.
    fs::create_directories(m_primary / "in the way");
    EXPECT_FALSE(registry.DeleteKey(kMenuEntryKey));
    fs::remove_all(m_primary);
    // Only the primary file is gone from the list, and it was the test that took it away; the
    // failed deletion kept the rest.
    EXPECT_EQ(FilesUnder(m_share).size(), whole.size() - 1);
}

// The catalogues as the window hands them over: English and German, in the order of their files.
std::vector<LocalizedText> TwoCatalogues(std::string_view text)
{
    // An empty list says that the catalogues do not know the text, which is then written without
    // variants.
    if (text != kMenuText)
        return {};
    // The percent sign in the English text shows that a menu text reaches the user unchanged and
    // is not read as a field code.
    return {{"de", "Quillory für diesen Ordner starten"}, {"en", "Open Quillory in 100% of this folder"}};
}

// Each file manager shows the entry in the user's language: English where the files hold no
// variant for it, the program's own text in Russian, and every catalogue's language.
TEST_F(FolderMenuTest, EveryFileNamesTheEntryInEachLanguageOfTheCatalogues)
{
    struct Case
    {
        std::string language, text;
    };
    // English appears both when no language is given and for French, which has no catalogue.
    // Russian needs its own variant, as it would otherwise fall back to English too.
    const Case cases[] = {
        {"", "Open Quillory in 100% of this folder"},
        {"ru", std::string(kMenuText)},
        {"de", "Quillory für diesen Ordner starten"},
        {"fr", "Open Quillory in 100% of this folder"},
    };
    // The translator must be set before the write, since the languages go into the files at that
    // moment and not when a key is read.
    m_stores.ClassesRoot().SetMenuTextTranslator(TwoCatalogues);
    AddEntry(ExpectedCommand("/opt/q"));
    EXPECT_EQ(ReadDefault(kMenuEntryKey), kMenuText) << "the value read back is the program's own text";
    for (const MenuFile& file : MenuFiles()) {
        const std::string text = ReadBytes(m_share / file.path);
        for (const Case& c : cases) {
            SCOPED_TRACE(file.path + " for '" + c.language + "'");
            const std::optional<menu_reader::Offer> offer = file.offer(text, "/srv/x", c.language);
            ASSERT_TRUE(offer) << text;
            EXPECT_EQ(offer->text, c.text) << text;
            EXPECT_EQ(offer->arguments, (std::vector<std::string>{"/opt/q", "/srv/x"}));
        }
    }

    // A text the catalogues do not know is written alone, in every file.
    Registry registry(m_stores, RootKey::ClassesRoot);
    ASSERT_TRUE(registry.OpenKey(kMenuEntryKey, false));
    // Writing the text alone is enough to rewrite the set, because the command is already stored.
    registry.WriteString("", "Mein Eintrag");
    for (const MenuFile& file : MenuFiles()) {
        SCOPED_TRACE(file.path);
        const std::string text = ReadBytes(m_share / file.path);
        // Variants from the earlier write must be gone as well, or some users would go on seeing
        // the old text.
        EXPECT_EQ(text.find("Name["), std::string::npos) << text;
        EXPECT_EQ(file.offer(text, "/srv/x", "ru")->text, "Mein Eintrag");
    }
}

// The primary file of an earlier version names the entry in Russian alone; it reads as the same
// entry, and the next write gives it every language.
TEST_F(FolderMenuTest, EntryOfAnEarlierVersionIsReadAndRewrittenInEveryLanguage)
{
    // No translator is set yet, so the menu text is written as the plain name, just as the earlier
    // form has it.
    AddEntry(ExpectedCommand("/opt/q"));
    const std::string earlier = ReadBytes(m_primary);
    ASSERT_NE(earlier.find("Name=" + std::string(kMenuText) + "\n"), std::string::npos) << earlier;
    // Setting the translator does not touch the files. The two reads below still see the old form,
    // and only the AddEntry after them adds the languages.
    m_stores.ClassesRoot().SetMenuTextTranslator(TwoCatalogues);
    EXPECT_EQ(ReadDefault(kMenuEntryKey), kMenuText);
    EXPECT_EQ(ReadDefault(kMenuCommandKey), ExpectedCommand("/opt/q"));
    AddEntry(ExpectedCommand("/opt/q"));
    // With no language given, the offer changes from the Russian text to the English one, so the
    // Russian text must now be found under its own language.
    EXPECT_EQ(menu_reader::ActionsOffer(ReadBytes(m_primary), "/x", "")->text,
              "Open Quillory in 100% of this folder");
    EXPECT_EQ(menu_reader::ActionsOffer(ReadBytes(m_primary), "/x", "ru")->text, kMenuText);
}

// The Nautilus extension offers the entry for one local folder, selected or open, and starts the
// program with the folder as its one argument whatever the folder's name holds.
TEST_F(FolderMenuTest, NautilusExtensionOffersTheEntryForOneLocalFolder)
{
    struct Case
    {
        std::string mode, folder;
        bool offered;
    };
    // The folder names hold shell characters, field codes and line breaks, none of which may alter
    // the argument. The modes "two" and "remote" must give no offer even though their folder is an
    // ordinary one.
    const Case cases[] = {
        {"file", "/home/me/photos", true},
        {"background", "/home/me/photos", true},
        {"file", "/home/me/it's \"a\" $(id) `id` \\ ; & | * ? %f %% {}", true},
        {"background", "/home/me/new\nline\ttab", true},
        {"two", "/home/me/photos", false},
        {"remote", "/home/me/photos", false},
    };
    m_stores.ClassesRoot().SetMenuTextTranslator(TwoCatalogues);
    // The path holds a real backslash followed by "x41". If it went into the Python string
    // unescaped, Python would read it as the letter A and start a different path.
    const std::string program = "/opt/it's \"quoted\"/\\x41/tab\there/Программы/quillory";
    AddEntry(ExpectedCommand(program));
    // The extension is the last file of the set, just as the primary file is the first.
    const std::string text = ReadBytes(m_share / MenuFiles().back().path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.folder);
        const std::optional<menu_reader::Offer> offer =
            menu_reader::NautilusOffer(text, c.folder, "de", c.mode);
        // Compares whether there is an offer at all before looking inside, so the modes without
        // one end here.
        ASSERT_EQ(offer.has_value(), c.offered) << text;
        if (offer) {
            EXPECT_EQ(offer->text, "Quillory für diesen Ordner starten");
            EXPECT_EQ(offer->arguments, (std::vector<std::string>{program, c.folder}));
        }
    }
}

// The removal that the package runs: the files exactly as the program writes them go, with the
// folders they leave empty; anything else stays.
class FolderMenuRemovalTest : public FolderMenuTest
{
protected:
    fs::path m_program = m_temp / "bin/quillory";

    void SetUp() override
    {
        // The program must exist on disk, because the removal treats files that name another
        // existing program differently from files whose program is gone.
        WriteBytes(m_program, "#!/bin/sh\n");
        m_stores.ClassesRoot().SetMenuTextTranslator(TwoCatalogues);
    }
    // Writes the entry as a program at `program` does, with the catalogues or without them.
    void WriteAs(const std::string& program, bool translated)
    {
        // Both branches need a common type, so the function is wrapped by hand; nullptr then
        // becomes an empty translator.
        m_stores.ClassesRoot().SetMenuTextTranslator(translated ? MenuTextTranslator(TwoCatalogues)
                                                                : nullptr);
        AddEntry(ExpectedCommand(program));
        // Puts the catalogues back, so the removal runs with them even when the files were written
        // without them.
        m_stores.ClassesRoot().SetMenuTextTranslator(TwoCatalogues);
    }
    std::vector<std::string> Remove()
    {
        std::vector<std::string> removed;
        // The paths come back absolute. They are made relative to the share folder and sorted, so
        // they can be compared with FilesUnder and AllFiles.
        for (const fs::path& file : m_stores.ClassesRoot().RemoveOwnFiles(kMenuText, m_program))
            removed.push_back(fs::relative(file, m_share).string());
        std::sort(removed.begin(), removed.end());
        return removed;
    }
    static std::vector<std::string> AllFiles()
    {
        std::vector<std::string> files;
        for (const MenuFile& file : MenuFiles())
            files.push_back(file.path);
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(FolderMenuRemovalTest, RemovesTheProgramsOwnFilesAndTheirFolders)
{
    struct Case
    {
        std::string name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"ThisVersion", [&] { WriteAs(m_program, true); }},
        {"EarlierVersion", [&] { WriteAs(m_program, false); }},
        {"ProgramThatIsGone", [&] { WriteAs("/opt/gone/quillory", true); }},
        {"HalfMadeEntry",
         [&] {
             // Creates the command key and stores nothing, so what is left on disk has neither a
             // text nor a command.
             Registry registry(m_stores, RootKey::ClassesRoot);
             registry.OpenKey(kMenuCommandKey, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        // Listed before the two extra files are added. The names returned by Remove are therefore
        // expected without the old folder handler, although that file has to disappear as well.
        const std::vector<std::string> written = FilesUnder(m_share);
        WriteBytes(m_share / "applications/quillory-folder.desktop",
                   "[Desktop Entry]\nType=Application\nName=" + std::string(kMenuText) +
                       "\nExec=\"/opt/q\" %f\nMimeType=inode/directory;\nNoDisplay=true\nTerminal=false\n");
        // Someone else's file keeps the applications folder from becoming empty, so that folder
        // has to stay while the emptied ones go.
        WriteBytes(m_share / "applications/other.desktop", "[Desktop Entry]\n");
        EXPECT_EQ(Remove(), written);
        EXPECT_EQ(FilesUnder(m_share), std::vector<std::string>{"applications/other.desktop"})
            << "the old folder handler goes too; other files stay";
        EXPECT_EQ(FolderNames(m_share), std::vector<std::string>{"applications"}) << "emptied folders go";
        fs::remove_all(m_share);
    }
}

TEST_F(FolderMenuRemovalTest, LeavesEveryFileThatIsNotExactlyItsOwn)
{
    struct Case
    {
        std::string name;
        std::function<std::string(const std::string& text)> change; // what becomes of a file
        bool forAnotherProgram;
    };
    // The changes are small on purpose: an added line, one other word, different line ends. In the
    // last case the text is untouched, and only the program it names keeps the files in place.
    const Case cases[] = {
        {"LineAdded", [](const std::string& text) { return text + "# mine\n"; }, false},
        {"OtherWording",
         [](const std::string& text) {
             std::string changed = text;
             // Swaps the four letters of "Open" for "Run". This relies on the English text being
             // in each file, as replace throws when the search finds nothing.
             changed.replace(changed.find("Open Quillory"), 4, "Run");
             return changed;
         },
         false},
        {"LineEndsChanged",
         [](const std::string& text) {
             std::string changed;
             for (char c : text)
                 changed += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return changed;
         },
         false},
        {"AnotherProgramThatExists", [](const std::string& text) { return text; }, true},
    };
    const fs::path other = m_temp / "other/quillory";
    // Created for real, which sets this case apart from ProgramThatIsGone above: there the named
    // program does not exist and the files go.
    WriteBytes(other, "#!/bin/sh\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAs(c.forAnotherProgram ? other.string() : m_program.string(), true);
        std::map<std::string, std::string> before;
        for (const MenuFile& file : MenuFiles()) {
            const fs::path path = m_share / file.path;
            WriteBytes(path, c.change(ReadBytes(path)));
            // Read back after the change, so the later comparison is against the edited bytes and
            // not the ones first written.
            before[file.path] = ReadBytes(path);
        }
        EXPECT_EQ(Remove(), std::vector<std::string>{});
        for (const MenuFile& file : MenuFiles())
            EXPECT_EQ(ReadBytes(m_share / file.path), before[file.path]) << file.path;
        fs::remove_all(m_share);
    }

    // One edited file stays; the others, still the program's own, go.
    WriteAs(m_program, true);
    // Any file but the primary one would do; index 2 lies behind it in the set. One added newline
    // is enough to make the file no longer the program's own.
    const fs::path edited = m_share / MenuFiles()[2].path;
    WriteBytes(edited, ReadBytes(edited) + "\n");
    std::vector<std::string> others = AllFiles();
    others.erase(std::find(others.begin(), others.end(), MenuFiles()[2].path));
    // Files are judged one at a time: an edited one does not protect its neighbours, and the
    // untouched ones do not take it along.
    EXPECT_EQ(Remove(), others);
    EXPECT_EQ(FilesUnder(m_share), std::vector<std::string>{MenuFiles()[2].path});
}

TEST(FolderMenuPlace, FollowsTheDataFolderVariable)
{
    {
        ScopedEnv data("QUILLORY_SYSTEM_DATA_DIR", "/tmp/data");
        EXPECT_EQ(SystemDataFolder(), fs::path("/tmp/data"));
    }
    ScopedEnv data("QUILLORY_SYSTEM_DATA_DIR", "");
    EXPECT_EQ(SystemDataFolder(), fs::path("/usr/local/share"));
}

} // namespace
