#include "settings/context_menu_entry.h"

#include "settings/folder_menu_files.h"
#include "settings/key_store_error.h"

namespace quillory {

std::string ExpectedCommand(std::string_view programPath)
{
    if (const std::string reason = UnsafeProgramPathReason(programPath); !reason.empty())
        throw KeyStoreError::UnsafeProgramPath(std::string(programPath), reason);
    return FolderCommand(programPath, kFilePlaceholder);
}

ContextMenuEntry::ContextMenuEntry(KeyStores& stores, const AdminCheck& admin, const ProgramLocation& program,
                                   CheckBox& autorunBox, MessageBoxes& messages)
    : m_stores(stores), m_admin(admin), m_program(program), m_box(autorunBox), m_messages(messages)
{
}

void ContextMenuEntry::AutorunCheckBoxClick()
{
    if (const std::optional<UntrustedProgram> untrusted = ProgramLeavesTheEntry()) {
        m_messages.ShowUntrustedProgram(*untrusted);
        return;
    }
    Registry registry(m_stores, RootKey::ClassesRoot);
    if (!m_box.Checked()) {
        if (registry.DeleteKey(kMenuEntryKey) || m_refusing || m_admin.IsUserAdmin() || !CommandIsStored())
            return;
        // The entry stays for everyone: only an administrator may take it away.
        m_box.ShowChecked(true);
        m_messages.ShowConfirmation(std::string(kAdminRequiredMessage));
        return;
    }
    if (m_admin.IsUserAdmin()) {
        // A path that cannot be written is refused before anything is written.
        const std::string command = ExpectedCommand(m_program.ProgramFilePath());
        // The open results are not looked at: a key that could not be opened shows as the write's error.
        registry.OpenKey(kMenuEntryKey, true);
        registry.WriteString("", std::string(kMenuText));
        registry.CloseKey();
        registry.OpenKey(kMenuCommandKey, true);
        registry.WriteString("", command);
        registry.CloseKey();
        return;
    }
    // Unchecking runs this handler again, which removes the entry where the user may.
    m_refusing = true;
    try {
        m_box.SetChecked(false);
    } catch (...) {
        m_refusing = false;
        throw;
    }
    m_refusing = false;
    m_messages.ShowConfirmation(std::string(kAdminRequiredMessage));
}

void ContextMenuEntry::CheckAndRepair(Registry& registry)
{
    registry.SetRootKey(RootKey::ClassesRoot);
    if (ProgramLeavesTheEntry())
        return;
    if (m_admin.IsUserAdmin())
        m_stores.RemoveRetiredEntries();
    if (!registry.OpenKey(kMenuCommandKey, false)) {
        // Without the right to change it, the entry is still shown as it is.
        if (CommandIsStored())
            m_box.ShowChecked(true);
        else
            m_box.SetChecked(false);
        return;
    }
    m_box.SetChecked(true);
    const std::string expected = ExpectedCommand(m_program.ProgramFilePath());
    if (registry.ReadString("") != expected)
        registry.WriteString("", expected);
    registry.CloseKey();
}

std::optional<UntrustedProgram> ContextMenuEntry::ProgramLeavesTheEntry()
{
    if (!m_admin.IsUserAdmin())
        return std::nullopt;
    std::optional<UntrustedProgram> untrusted = m_admin.WhyProgramIsUntrusted(m_program.ProgramFilePath());
    m_box.ShowUntrustedProgram(untrusted);
    if (untrusted)
        m_box.ShowChecked(CommandIsStored());
    return untrusted;
}

bool ContextMenuEntry::CommandIsStored()
{
    return m_stores.Store(RootKey::ClassesRoot).ReadValue(kMenuCommandKey, "").has_value();
}

} // namespace quillory
