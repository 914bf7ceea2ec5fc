#include "settings/context_menu_entry.h"

#include "settings/desktop_entry.h"

namespace quillory {

std::string ExpectedCommand(std::string_view programPath)
{
    return QuoteExecArgument(programPath) + " %f";
}

ContextMenuEntry::ContextMenuEntry(KeyStores& stores, const AdminCheck& admin, const ProgramLocation& program,
                                   CheckBox& autorunBox, MessageBoxes& messages)
    : m_stores(stores), m_admin(admin), m_program(program), m_box(autorunBox), m_messages(messages)
{
}

void ContextMenuEntry::AutorunCheckBoxClick()
{
    Registry registry(m_stores, RootKey::ClassesRoot);
    if (!m_box.Checked()) {
        registry.DeleteKey(kMenuEntryKey);
        return;
    }
    if (m_admin.IsUserAdmin()) {
        // The open results are not looked at: a key that could not be opened shows as the write's error.
        registry.OpenKey(kMenuEntryKey, true);
        registry.WriteString("", std::string(kMenuText));
        registry.CloseKey();
        registry.OpenKey(kMenuCommandKey, true);
        registry.WriteString("", ExpectedCommand(m_program.ProgramFilePath()));
        registry.CloseKey();
        return;
    }
    // Unchecking runs this handler again, which removes the entry where the user may.
    m_box.SetChecked(false);
    m_messages.ShowConfirmation(std::string(kAdminRequiredMessage));
}

void ContextMenuEntry::CheckAndRepair(Registry& registry)
{
    registry.SetRootKey(RootKey::ClassesRoot);
    if (!registry.OpenKey(kMenuCommandKey, false)) {
        m_box.SetChecked(false);
        return;
    }
    m_box.SetChecked(true);
    const std::string expected = ExpectedCommand(m_program.ProgramFilePath());
    if (registry.ReadString("") != expected)
        registry.WriteString("", expected);
    registry.CloseKey();
}

} // namespace quillory
