#include "settings/context_menu_entry.h"
#include "settings/key_store_error.h"
#include "settings/startup_settings.h"
#include "settings/system_key_stores.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

const std::string kConfirm = "confirm:" + std::string(kAdminRequiredMessage);

// The window's side of the check box: the box, its click handler and the message box, with every
// click, handler end and message recorded in order.
struct Window
{
    explicit Window(KeyStores& stores) : entry(stores, admin, program, box, messages)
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
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_temp.Path() / "config").string()};
    ScopedEnv m_data{"QUILLORY_SYSTEM_DATA_DIR", (m_temp.Path() / "share").string()};
    SystemKeyStores m_stores;
    Window m_window{m_stores};
    fs::path m_entryFile = m_temp.Path() / "share" / "applications" / "quillory-folder.desktop";
    fs::path m_userFile = m_temp.Path() / "config" / "quillory" / "user.reg";

    void WriteEntry(const std::string& name, const std::string& exec)
    {
        WriteBytes(m_entryFile, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                                    "\nMimeType=inode/directory;\n");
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

    m_window.box.SetChecked(false);
    EXPECT_FALSE(fs::exists(m_entryFile)) << "unchecking removes the entry with its command";
    EXPECT_EQ(m_window.log.back(), "done");
}

TEST_F(ContextMenuTest, CheckingTheBoxWithoutRightsIsRefused)
{
    m_window.box.SetChecked(true);
    EXPECT_FALSE(m_window.box.Checked());
    // The handler unchecks the box, whose nested run ends before the message is shown.
    EXPECT_EQ(m_window.log, (EventLog{"click:checked", "click:unchecked", "done", kConfirm, "done"}));
    EXPECT_FALSE(fs::exists(m_entryFile.parent_path())) << "nothing may be written";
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.log.clear();
        m_window.box.SetChecked(false);
        m_window.log.clear();
        WriteEntry(c.storedName, c.storedExec);
        StorePunctuation(".");
        int writes = 0;
        m_stores.ClassesRoot().SetBeforeReplaceHook([&] { return ++writes > 0; });

        EXPECT_EQ(RunStartupRegistrySteps(m_stores, m_window.entry), ".");
        m_stores.ClassesRoot().SetBeforeReplaceHook({});
        EXPECT_TRUE(m_window.box.Checked());
        EXPECT_EQ(m_window.log, (EventLog{"click:checked", "done"})) << "no message is shown";
        EXPECT_EQ(MenuText(), kMenuText);
        EXPECT_EQ(Command(), ExpectedCommand(m_window.program.path));
        EXPECT_EQ(writes, 2) << "the handler writes both values; the repair then finds the command current";
    }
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

TEST_F(ContextMenuTest, StartupReportsAnUnreadableEntry)
{
    WriteBytes(m_entryFile, "not a desktop entry\n");
    EXPECT_THROW(RunStartupRegistrySteps(m_stores, m_window.entry), KeyStoreError);
    EXPECT_TRUE(m_window.log.empty());
    EXPECT_EQ(ReadBytes(m_entryFile), "not a desktop entry\n");
}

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

TEST_F(RefusedContextMenuTest, EntryWithoutFullAccessLeavesTheBoxUnchecked)
{
    m_stores.classesRoot.fullAccess = false;
    EXPECT_EQ(RunStartupRegistrySteps(m_stores, m_window.entry), ";");
    EXPECT_FALSE(m_window.box.Checked());
    EXPECT_TRUE(m_window.log.empty());
    EXPECT_EQ(m_stores.classesRoot.keys[kMenuCommandKey][""].data, "\"/old/quillory\" %f");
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

TEST(SystemServices, AdminCheckAndProgramPath)
{
    EXPECT_EQ(SystemAdminCheck().IsUserAdmin(), ::geteuid() == 0);
    const std::string path = SystemProgramLocation().ProgramFilePath();
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

} // namespace
