#include "menu_file_reader.h"
#include "settings/admin_check.h"
#include "settings/context_menu_entry.h"
#include "settings/key_store_error.h"
#include "settings/startup_settings.h"
#include "settings/system_key_stores.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPrimaryFile = "file-manager/actions/quillory-folder.desktop";

// The folder handler as the previous version wrote it, whole and half-made.
std::string OldFolderHandler(const std::string& exec)
{
    return "[Desktop Entry]\nType=Application\nName=Запустить Quillory для этой папки\nExec=" + exec +
           "\nMimeType=inode/directory;\nNoDisplay=true\nTerminal=false\n";
}
const std::string kOldHalfMadeHandler =
    "[Desktop Entry]\nType=Application\nName=\n"
    "MimeType=inode/directory;\nNoDisplay=true\nTerminal=false\nHidden=true\n";

const std::string kConfirm = "confirm:" + std::string(kAdminRequiredMessage);

// The window's side of the check box: the box, its click handler and the message box, with every
// click, handler end and message recorded in order.
struct Window
{
    explicit Window(KeyStores& stores) : Window(stores, nullptr) {}
    // With `machine`, the machine's own answers (root's rights, the trust of the program's place)
    // stand in for the fake's.
    Window(KeyStores& stores, const AdminCheck* machine)
        : entry(stores, machine ? *machine : admin, program, box, messages)
    {
        box.BindClick([this] {
            entry.AutorunCheckBoxClick();
            log.push_back("done");
        });
    }
    EventLog log;
    FakeCheckBox box{log};
    RecordingMessageBoxes messages{log};
    FakeAdminCheck admin;
    FakeProgramLocation program;
    ContextMenuEntry entry;
};

// Both stores on disk in temporary folders, as the program finds them through the environment.
class ContextMenuTest : public testing::Test
{
protected:
    TempFolder m_temp;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp / "config"};
    ScopedEnv m_data{"QUILLORY_SYSTEM_DATA_DIR", m_temp / "share"};
    SystemKeyStores m_stores;
    Window m_window{m_stores};
    fs::path m_share = m_temp / "share";
    fs::path m_entryFile = m_share / kPrimaryFile;
    fs::path m_oldHandler = m_share / "applications" / "quillory-folder.desktop";
    fs::path m_userFile = m_temp / "config/quillory/user.reg";

    void WriteEntry(const std::string& name, const std::string& exec)
    {
        WriteBytes(m_entryFile,
                   "[Desktop Entry]\nType=Action\nName=" + name +
                       "\nProfiles=p;\n\n[X-Action-Profile p]\nMimeTypes=inode/directory;\nExec=" + exec +
                       "\n");
    }
    // Each file replaced from now on goes into the window's log, relative to the data folder.
    void LogReplacedFiles()
    {
        m_stores.ClassesRoot().SetBeforeReplaceHook([this](const fs::path& file) {
            m_window.log.push_back("replace " + fs::relative(file, m_share).string());
            return true;
        });
    }
    // The offers of the four files for a folder, as their file managers read them.
    std::vector<std::string> Offers(const std::string& folder)
    {
        std::vector<std::string> offers;
        for (const menu_reader::MenuFile& file : menu_reader::MenuFiles()) {
            const fs::path path = m_share / file.path;
            const auto found = fs::exists(path) ? file.offer(ReadBytes(path), folder) : std::nullopt;
            offers.push_back(
                found ? found->text + " -> " + found->arguments.at(0) + " " + found->arguments.at(1) : "");
        }
        return offers;
    }
    void StorePunctuation(const std::string& set)
    {
        WriteBytes(m_userFile,
                   "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n@=\"" +
                       set + "\"\n");
    }
    std::string Command()
    {
        Registry registry(m_stores, RootKey::ClassesRoot);
        return registry.OpenKey(kMenuCommandKey, false) ? registry.ReadString("") : "<no command key>";
    }
    std::string MenuText()
    {
        Registry registry(m_stores, RootKey::ClassesRoot);
        return registry.OpenKey(kMenuEntryKey, false) ? registry.ReadString("") : "<no entry>";
    }
};

TEST_F(ContextMenuTest, CheckingTheBoxAsAdministratorAddsTheEntry)
{
    m_window.admin.admin = true;
    m_window.program.path = "/home/me/My Apps/quillory";
    m_window.box.SetChecked(true);
    EXPECT_TRUE(m_window.box.Checked());
    EXPECT_EQ(m_window.log, (EventLog{"click:checked", "done"}));
    EXPECT_EQ(MenuText(), kMenuText);
    EXPECT_EQ(Command(), "\"/home/me/My Apps/quillory\" %f");
    const std::string offer = std::string(kMenuText) + " -> /home/me/My Apps/quillory /home/me/x";
    EXPECT_EQ(Offers("/home/me/x"), std::vector<std::string>(menu_reader::MenuFiles().size(), offer));

    m_window.box.SetChecked(false);
    EXPECT_EQ(Offers("/home/me/x"), std::vector<std::string>(menu_reader::MenuFiles().size(), ""))
        << "unchecking removes every file of the entry";
    EXPECT_EQ(m_window.log.back(), "done");
}

TEST_F(ContextMenuTest, CheckingTheBoxWithoutRightsIsRefused)
{
    m_window.box.SetChecked(true);
    EXPECT_FALSE(m_window.box.Checked());
    // The handler unchecks the box, whose nested run ends before the message is shown.
    EXPECT_EQ(m_window.log, (EventLog{"click:checked", "click:unchecked", "done", kConfirm, "done"}));
    EXPECT_FALSE(fs::exists(m_share)) << "nothing may be written";
}

// A program path that some file manager could not run as written is refused before any file is
// written, and the error says why.
TEST_F(ContextMenuTest, ProgramPathThatCannotBeWrittenIsRefusedBeforeAnyWrite)
{
    m_window.admin.admin = true;
    m_window.program.path = "/opt/new\nline/quillory";
    try {
        m_window.box.SetChecked(true);
        FAIL() << "expected the refusal";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(),
                     "The program's path '/opt/new\nline/quillory' cannot be put into the folder "
                     "menu command: it holds a line break or another control character");
    }
    EXPECT_FALSE(fs::exists(m_share)) << "nothing may be written";
}

TEST_F(ContextMenuTest, StartupWithoutEntryLeavesTheBoxAndLoadsTheSet)
{
    StorePunctuation(",!");
    EXPECT_EQ(RunStartupRegistrySteps(m_stores, m_window.entry), ",!");
    EXPECT_FALSE(m_window.box.Checked());
    EXPECT_TRUE(m_window.log.empty());
    EXPECT_FALSE(fs::exists(m_entryFile));
    EXPECT_EQ(RunStartupRegistrySteps(m_stores, m_window.entry), ",!") << "a second start reads the same";
}

TEST_F(ContextMenuTest, StartupAsAdministratorRepairsAMovedProgram)
{
    struct Case
    {
        std::string name, storedName, storedExec;
    };
    const Case cases[] = {
        {"MovedProgram", "Old text", "\"/old/place/quillory\" %f"},
        {"PathDiffersInLetterCase", std::string(kMenuText), "\"/OPT/quillory/bin/quillory\" %f"},
        {"EmptyCommand", std::string(kMenuText), ""},
        {"AlreadyCurrent", std::string(kMenuText), "\"/opt/quillory/bin/quillory\" %f"},
    };
    m_window.admin.admin = true;
    const std::string offer = std::string(kMenuText) + " -> /opt/quillory/bin/quillory /srv/x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.box.SetChecked(false);
        m_window.log.clear();
        WriteEntry(c.storedName, c.storedExec);
        StorePunctuation(".");
        LogReplacedFiles();

        EXPECT_EQ(RunStartupRegistrySteps(m_stores, m_window.entry), ".");
        m_stores.ClassesRoot().SetBeforeReplaceHook({});
        EXPECT_TRUE(m_window.box.Checked());
        EXPECT_EQ(m_window.log.front(), "click:checked");
        // The handler's command write rewrites every file, the primary one last; the repair then
        // finds the command current and writes nothing more. No message is shown.
        EventLog expectedTail;
        for (std::size_t i = 1; i < menu_reader::MenuFiles().size(); ++i)
            expectedTail.push_back("replace " + menu_reader::MenuFiles()[i].path);
        expectedTail.push_back("replace " + std::string(kPrimaryFile));
        expectedTail.push_back("done");
        const EventLog tail(m_window.log.end() - std::ptrdiff_t(expectedTail.size()), m_window.log.end());
        EXPECT_EQ(tail, expectedTail);
        EXPECT_EQ(MenuText(), kMenuText);
        EXPECT_EQ(Command(), ExpectedCommand(m_window.program.path));
        EXPECT_EQ(Offers("/srv/x"), std::vector<std::string>(menu_reader::MenuFiles().size(), offer));
    }
}

// A start-up repair cut off after some of the files leaves the primary file as it was; the next
// start with administrator rights finds its command out of date and rewrites every file.
TEST_F(ContextMenuTest, InterruptedRepairIsFinishedAtTheNextStart)
{
    auto startUp = [this](const std::string& program) {
        Window window(m_stores);
        window.admin.admin = true;
        window.program.path = program;
        RunStartupRegistrySteps(m_stores, window.entry);
    };
    const std::string oldOffer = std::string(kMenuText) + " -> /opt/old/quillory /srv/x";
    const std::string newOffer = std::string(kMenuText) + " -> /opt/new/quillory /srv/x";
    WriteEntry(std::string(kMenuText), ExpectedCommand("/opt/old/quillory"));
    startUp("/opt/old/quillory");
    ASSERT_EQ(Offers("/srv/x"), std::vector<std::string>(menu_reader::MenuFiles().size(), oldOffer));
    // The handler writes the menu text, then the command, each through every file.
    for (std::size_t stop = 1; stop <= 2 * menu_reader::MenuFiles().size(); ++stop) {
        SCOPED_TRACE("stopped at file " + std::to_string(stop));
        std::size_t count = 0;
        m_stores.ClassesRoot().SetBeforeReplaceHook([&](const fs::path&) { return ++count < stop; });
        EXPECT_THROW(startUp("/opt/new/quillory"), KeyStoreError);
        EXPECT_EQ(Command(), ExpectedCommand("/opt/old/quillory")) << "the primary file must be the old one";

        m_stores.ClassesRoot().SetBeforeReplaceHook({});
        startUp("/opt/new/quillory");
        EXPECT_EQ(Offers("/srv/x"), std::vector<std::string>(menu_reader::MenuFiles().size(), newOffer));
        startUp("/opt/old/quillory");
    }
}

TEST_F(ContextMenuTest, AdministratorsStartupRemovesTheOldFolderHandler)
{
    struct Case
    {
        std::string name, text;
        bool admin, removed;
    };
    const Case cases[] = {
        {"Whole", OldFolderHandler("\"/opt/quillory/bin/quillory\" %f"), true, true},
        {"OtherProgram", OldFolderHandler("\"/usr/bin/some where/quillory\" %f"), true, true},
        {"HalfMade", kOldHalfMadeHandler, true, true},
        {"WithoutRights", OldFolderHandler("\"/opt/quillory/bin/quillory\" %f"), false, false},
        {"EditedByHand", OldFolderHandler("\"/opt/quillory/bin/quillory\" %f") + "Icon=mine\n", true, false},
        {"SomeoneElses", "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %f\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(m_oldHandler, c.text);
        m_window.admin.admin = c.admin;
        RunStartupRegistrySteps(m_stores, m_window.entry);
        EXPECT_EQ(fs::exists(m_oldHandler), !c.removed);
        EXPECT_FALSE(m_window.box.Checked()) << "the old handler is no menu entry";
        EXPECT_FALSE(fs::exists(m_entryFile)) << "and it is not turned into one";
        fs::remove(m_oldHandler);
    }
}

// Where the folder's MIME cache lists the old handler, the cache is rebuilt without it.
TEST_F(ContextMenuTest, RemovedOldHandlerLeavesTheMimeCache)
{
    if (::access("/usr/bin/update-desktop-database", X_OK) != 0)
        GTEST_SKIP() << "update-desktop-database is not installed (desktop-file-utils)";
    const fs::path cache = m_oldHandler.parent_path() / "mimeinfo.cache";
    WriteBytes(m_oldHandler, OldFolderHandler("\"/opt/quillory/bin/quillory\" %f"));
    WriteBytes(cache, "[MIME Cache]\ninode/directory=quillory-folder.desktop;\n");
    m_window.admin.admin = true;
    RunStartupRegistrySteps(m_stores, m_window.entry);
    EXPECT_FALSE(fs::exists(m_oldHandler));
    EXPECT_EQ(ReadBytes(cache).find("quillory-folder"), std::string::npos) << ReadBytes(cache);
}

// Root rebuilds the cache with the system's own tool: a program of that name in a folder that comes
// first in PATH, which its owner may have put there, is never run.
TEST_F(ContextMenuTest, MimeCacheToolIsNeverFoundThroughPath)
{
    const fs::path decoy = fs::path(m_temp.Path()) / "bin";
    const fs::path ran = fs::path(m_temp.Path()) / "decoy-ran";
    fs::create_directories(decoy);
    WriteBytes(decoy / "update-desktop-database", "#!/bin/sh\n: > '" + ran.string() + "'\n");
    fs::permissions(decoy / "update-desktop-database", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    ::setenv("PATH", (decoy.string() + ":" + oldPath).c_str(), 1);
    WriteBytes(m_oldHandler, OldFolderHandler("\"/opt/quillory/bin/quillory\" %f"));
    WriteBytes(m_oldHandler.parent_path() / "mimeinfo.cache",
               "[MIME Cache]\ninode/directory=quillory-folder.desktop;\n");
    m_window.admin.admin = true;
    RunStartupRegistrySteps(m_stores, m_window.entry);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(fs::exists(m_oldHandler));
    EXPECT_FALSE(fs::exists(ran)) << "the program found through PATH ran";
}

TEST_F(ContextMenuTest, StartupWithoutRightsOnAWritableEntryDeletesItAndFailsTheRepair)
{
    WriteEntry(std::string(kMenuText), "\"/opt/quillory/bin/quillory\" %f");
    StorePunctuation(",");
    try {
        RunStartupRegistrySteps(m_stores, m_window.entry);
        FAIL() << "the repair write must fail on the deleted key";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for ''");
    }
    EXPECT_EQ(m_window.log, (EventLog{"click:checked", "click:unchecked", "done", kConfirm, "done"}));
    EXPECT_FALSE(m_window.box.Checked());
    EXPECT_FALSE(fs::exists(m_entryFile));
}

// An entry that root wrote is shown to every user, who cannot change it: the box is ticked, the
// files stay, and unticking it asks for administrator rights.
TEST_F(ContextMenuTest, OrdinaryUserSeesTheEntryThatRootWrote)
{
    m_window.admin.admin = true;
    m_window.box.SetChecked(true);
    ASSERT_TRUE(fs::exists(m_entryFile));
    // The data folder as an ordinary user finds /usr/local/share: not theirs to write.
    fs::permissions(m_temp.Path(), fs::perms(0755));
    for (const auto& entry : fs::recursive_directory_iterator(m_share))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0555) : fs::perms(0444));
    fs::permissions(m_share, fs::perms(0555));
    const std::string before = ReadBytes(m_entryFile);

    const std::optional<std::string> seen = RunInChild(
        [&] {
            ScopedEnv config("XDG_CONFIG_HOME", "/nonexistent");
            SystemKeyStores stores;
            Window window(stores);
            RunStartupRegistrySteps(stores, window.entry);
            std::string shown = window.box.Checked() ? "ticked" : "unticked";
            window.box.SetChecked(false);
            for (const std::string& event : window.log)
                shown += ", " + event;
            return shown + (window.box.Checked() ? "; ticked" : "; unticked");
        },
        true);
    EXPECT_EQ(seen, "ticked, shown:checked, click:unchecked, shown:checked, " + kConfirm + ", done; ticked");
    EXPECT_EQ(ReadBytes(m_entryFile), before);
    fs::permissions(m_share, fs::perms(0755));
    for (const auto& entry : fs::recursive_directory_iterator(m_share))
        fs::permissions(entry.path(), fs::perms(0755));
}

TEST_F(ContextMenuTest, StartupReportsAnUnreadableEntry)
{
    WriteBytes(m_entryFile, "not a desktop entry\n");
    EXPECT_THROW(RunStartupRegistrySteps(m_stores, m_window.entry), KeyStoreError);
    EXPECT_TRUE(m_window.log.empty());
    EXPECT_EQ(ReadBytes(m_entryFile), "not a desktop entry\n");
}

// Root running a copy of the program that someone else could replace: the machine's own check
// of rights and of the program's place, a real program file, the entry's files on disk.
struct ProgramPlace
{
    std::string name;
    std::string folder; // the program's folder, in a folder of root's that no one else may write
    mode_t mode;
    uid_t owner;
    bool trusted;
};

class ProgramPlaceTest : public testing::TestWithParam<ProgramPlace>
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root writes the machine-wide files";
        ASSERT_FALSE(m_trusted.Path().empty()) << "cannot make a folder in /run";
        const fs::path folder = m_trusted / GetParam().folder;
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), GetParam().owner, GetParam().owner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), GetParam().mode), 0);
        WriteBytes(m_program, "#!/bin/sh\n");
        ASSERT_EQ(::chmod(m_program.c_str(), 0755), 0);
        m_window.program.path = m_program;
    }
    // Every file under the data folder with its bytes.
    std::map<std::string, std::string> Files()
    {
        std::map<std::string, std::string> files;
        if (fs::exists(m_share)) {
            for (const auto& entry : fs::recursive_directory_iterator(m_share)) {
                if (entry.is_regular_file())
                    files[fs::relative(entry.path(), m_share).string()] = ReadBytes(entry.path());
            }
        }
        return files;
    }
    // The whole entry for another program and the old folder handler, as earlier runs left them.
    void StoreEntryOfAnotherProgram()
    {
        Window writer(m_stores);
        writer.admin.admin = true;
        writer.program.path = "/opt/other/quillory";
        writer.box.SetChecked(true);
        WriteBytes(m_share / "applications/quillory-folder.desktop",
                   OldFolderHandler(ExpectedCommand("/opt/other/quillory")));
    }
    std::optional<UntrustedProgram> Fault() const
    {
        if (GetParam().trusted)
            return std::nullopt;
        return UntrustedProgram{GetParam().owner == 0 ? UntrustedProgram::Reason::WritableByOthers
                                                      : UntrustedProgram::Reason::NotOwnedByRoot,
                                (m_trusted / GetParam().folder).string()};
    }

    TempFolder m_temp;
    TrustedFolder m_trusted;
    fs::path m_program = m_trusted / (GetParam().folder + "/quillory");
    fs::path m_share = m_temp / "share";
    SystemKeyStores m_stores{m_temp / "config/quillory/user.reg", m_share};
    SystemAdminCheck m_machine;
    Window m_window{m_stores, &m_machine};
};

const ProgramPlace kProgramPlaces[] = {
    {"RootsFolder", "bin", 0755, 0, true},
    {"FolderOfAnotherUser", "build", 0755, kNobody, false},
    {"FolderWritableByGroup", "bin", 0775, 0, false},
};

TEST_P(ProgramPlaceTest, StartupRepairsOnlyForATrustedProgram)
{
    StoreEntryOfAnotherProgram();
    const std::map<std::string, std::string> before = Files();

    RunStartupRegistrySteps(m_stores, m_window.entry);

    EXPECT_TRUE(m_window.box.Checked());
    EXPECT_EQ(m_window.box.note, Fault());
    if (GetParam().trusted) {
        Registry registry(m_stores, RootKey::ClassesRoot);
        ASSERT_TRUE(registry.OpenKey(kMenuCommandKey, false));
        EXPECT_EQ(registry.ReadString(""), ExpectedCommand(m_program.string()));
        EXPECT_FALSE(fs::exists(m_share / "applications/quillory-folder.desktop"));
    } else {
        EXPECT_EQ(Files(), before) << "nothing written, nothing removed";
        EXPECT_EQ(m_window.log, (EventLog{"shown:checked"})) << "no handler runs and no box is shown";
    }
}

TEST_P(ProgramPlaceTest, TheBoxChangesTheEntryOnlyForATrustedProgram)
{
    // Unticking an entry of another program.
    StoreEntryOfAnotherProgram();
    RunStartupRegistrySteps(m_stores, m_window.entry);
    std::map<std::string, std::string> before = Files();
    m_window.log.clear();
    m_window.box.SetChecked(false);
    if (GetParam().trusted) {
        EXPECT_FALSE(m_window.box.Checked());
        EXPECT_EQ(Files(), (std::map<std::string, std::string>{})) << "the entry is removed";
    } else {
        EXPECT_TRUE(m_window.box.Checked()) << "the entry is still there";
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(m_window.log,
                  (EventLog{"click:unchecked", "shown:checked", "untrusted:" + Fault()->path, "done"}));
    }

    // Ticking the box where there is no entry.
    fs::remove_all(m_share);
    m_window.box.ShowChecked(false);
    m_window.log.clear();
    m_window.box.SetChecked(true);
    EXPECT_EQ(m_window.box.note, Fault());
    if (GetParam().trusted) {
        EXPECT_TRUE(m_window.box.Checked());
        Registry registry(m_stores, RootKey::ClassesRoot);
        ASSERT_TRUE(registry.OpenKey(kMenuCommandKey, false));
        EXPECT_EQ(registry.ReadString(""), ExpectedCommand(m_program.string()));
        EXPECT_EQ(Files().size(), menu_reader::MenuFiles().size());
    } else {
        EXPECT_FALSE(m_window.box.Checked());
        EXPECT_EQ(Files(), (std::map<std::string, std::string>{})) << "nothing may be written";
        EXPECT_EQ(m_window.log,
                  (EventLog{"click:checked", "shown:unchecked", "untrusted:" + Fault()->path, "done"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ProgramPlaceTest, testing::ValuesIn(kProgramPlaces), CaseName());

// Refusals that a real store shows only to a user without root rights, on keys in memory.
class RefusedContextMenuTest : public testing::Test
{
protected:
    RefusedContextMenuTest()
    {
        m_stores.classesRoot.keys[kMenuEntryKey][""] = StoredValue{kTypeString, std::string(kMenuText), true};
        m_stores.classesRoot.keys[kMenuCommandKey][""] =
            StoredValue{kTypeString, "\"/old/quillory\" %f", true};
        m_stores.currentUser.keys["Software\\Quillory"][""] = StoredValue{kTypeString, ";", true};
    }
    MemoryKeyStores m_stores;
    Window m_window{m_stores};
};

// Without the right to change the entry, the box still shows it; only unticking it asks for the
// rights, and the entry stays.
TEST_F(RefusedContextMenuTest, EntryWithoutFullAccessIsShownAndKept)
{
    m_stores.classesRoot.fullAccess = false;
    EXPECT_EQ(RunStartupRegistrySteps(m_stores, m_window.entry), ";");
    EXPECT_TRUE(m_window.box.Checked());
    EXPECT_EQ(m_window.log, (EventLog{"shown:checked"})) << "showing the state runs no handler";

    m_window.log.clear();
    m_window.box.SetChecked(false);
    EXPECT_EQ(m_window.log, (EventLog{"click:unchecked", "shown:checked", kConfirm, "done"}));
    EXPECT_TRUE(m_window.box.Checked());
    EXPECT_EQ(m_stores.classesRoot.keys[kMenuCommandKey][""].data, "\"/old/quillory\" %f");

    // Without an entry there is nothing to show.
    m_stores.classesRoot.keys.erase(kMenuCommandKey);
    Window fresh(m_stores);
    RunStartupRegistrySteps(m_stores, fresh.entry);
    EXPECT_FALSE(fresh.box.Checked());
    EXPECT_TRUE(fresh.log.empty());
}

TEST_F(RefusedContextMenuTest, FailedDeletionWithoutRightsRepairsThroughTheOpenKey)
{
    m_stores.classesRoot.deletable = false;
    EXPECT_EQ(RunStartupRegistrySteps(m_stores, m_window.entry), ";");
    EXPECT_EQ(m_window.log, (EventLog{"click:checked", "click:unchecked", "done", kConfirm, "done"}));
    EXPECT_FALSE(m_window.box.Checked());
    EXPECT_EQ(m_stores.classesRoot.keys[kMenuCommandKey][""].data, ExpectedCommand(m_window.program.path));
}

TEST_F(RefusedContextMenuTest, CommandOfAnotherTypeStopsTheStartup)
{
    m_stores.classesRoot.deletable = false;
    m_stores.classesRoot.keys[kMenuCommandKey][""] = StoredValue{kTypeDword, std::string(4, '\0'), false};
    try {
        RunStartupRegistrySteps(m_stores, m_window.entry);
        FAIL() << "expected the registry error";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for ''");
    }
}

TEST_F(RefusedContextMenuTest, AdministratorWhoCannotWriteGetsTheErrorAndTheBoxStaysChecked)
{
    m_stores.classesRoot.fullAccess = false;
    m_window.admin.admin = true;
    try {
        m_window.box.SetChecked(true);
        FAIL() << "expected the registry error";
    } catch (const KeyStoreError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for ''");
    }
    EXPECT_TRUE(m_window.box.Checked());
    EXPECT_EQ(m_window.log, (EventLog{"click:checked"}));
}

// The desktop as GLib sees it: the system data folder first, then a file manager's own data with
// its launcher for folders, and the user's folders empty, all in temporary folders.
class DefaultFolderHandlerTest : public testing::Test
{
protected:
    TempFolder m_temp;
    fs::path m_share = m_temp / "share";
    fs::path m_fileManager = m_temp / "file manager";
    ScopedEnv m_data{"QUILLORY_SYSTEM_DATA_DIR", m_share.string()};
    ScopedEnv m_dataDirs{"XDG_DATA_DIRS", m_share.string() + ":" + m_fileManager.string()};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_temp / "data home"};
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_temp / "config home"};
    ScopedEnv m_configDirs{"XDG_CONFIG_DIRS", m_temp / "config dirs"};
    SystemKeyStores m_stores;
    Window m_window{m_stores};

    void SetUp() override
    {
        // GLib offers only launchers whose program exists.
        for (const fs::path& program : {m_fileManager / "bin" / "files", fs::path(m_temp / "bin/quillory")}) {
            WriteBytes(program, "#!/bin/sh\n");
            fs::permissions(program, fs::perms(0755));
        }
        WriteBytes(m_fileManager / "applications" / "fake-files.desktop",
                   "[Desktop Entry]\nType=Application\nName=Files\nExec=\"" +
                       (m_fileManager / "bin" / "files").string() + "\" %U\nMimeType=inode/directory;\n");
        // GLib finds the applications of a MIME type through each folder's cache of them.
        WriteBytes(m_fileManager / "applications" / "mimeinfo.cache",
                   "[MIME Cache]\ninode/directory=fake-files.desktop;\n");
        m_window.admin.admin = true;
        m_window.program.path = m_temp / "bin/quillory";
    }

    // What `gio mime inode/directory` says: the default application for folders and the others.
    std::string GioAnswer()
    {
        const auto gio = FindProgram("gio");
        if (!gio) {
            ADD_FAILURE() << "gio is missing: install libglib2.0-bin (scripts/install-deps.sh does)";
            return "";
        }
        const fs::path output = m_temp / "gio.txt";
        const int status =
            std::system((gio->string() + " mime inode/directory > '" + output.string() + "' 2>&1").c_str());
        return "exit " + std::to_string(status) + "\n" + ReadBytes(output);
    }
};

TEST_F(DefaultFolderHandlerTest, CheckingTheBoxLeavesTheFileManagerTheDefault)
{
    const std::string before = GioAnswer();
    EXPECT_NE(before.find("fake-files.desktop"), std::string::npos) << before;

    m_window.box.SetChecked(true);
    // Every file is in place, Thunar's application entry among them.
    for (const menu_reader::MenuFile& file : menu_reader::MenuFiles())
        ASSERT_TRUE(fs::exists(m_share / file.path)) << file.path;
    EXPECT_EQ(GioAnswer(), before);
}

// The folder handler of the previous version took over folders; an administrator's start gives
// them back.
TEST_F(DefaultFolderHandlerTest, StartupEndsTheOldTakeover)
{
    const std::string before = GioAnswer();
    // As the previous version left it, with the folder's cache refreshed.
    WriteBytes(m_share / "applications" / "quillory-folder.desktop",
               OldFolderHandler(ExpectedCommand(m_window.program.path)));
    WriteBytes(m_share / "applications" / "mimeinfo.cache",
               "[MIME Cache]\ninode/directory=quillory-folder.desktop;\n");
    const std::string takenOver = GioAnswer();
    EXPECT_NE(takenOver.find("quillory-folder.desktop"), std::string::npos) << takenOver;

    RunStartupRegistrySteps(m_stores, m_window.entry);
    EXPECT_EQ(GioAnswer(), before);
}

TEST(SystemServices, AdminCheckAndProgramPath)
{
    EXPECT_EQ(SystemAdminCheck().IsUserAdmin(), ::geteuid() == 0);
    const std::string path = SystemProgramLocation().ProgramFilePath();
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

} // namespace
