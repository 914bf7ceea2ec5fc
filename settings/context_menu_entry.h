#pragma once

#include "settings/admin_check.h"
#include "settings/check_box.h"
#include "settings/key_store.h"
#include "settings/message_boxes.h"
#include "settings/program_location.h"
#include "settings/registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillory {

/// The key of the folder context-menu entry under HKEY_CLASSES_ROOT; its default value is the menu text.
inline constexpr const char* kMenuEntryKey = "Directory\\shell\\Quillory";
/// The entry's command key; its default value is the command line.
inline constexpr const char* kMenuCommandKey = "Directory\\shell\\Quillory\\command";
inline constexpr std::string_view kMenuText = "Запустить Quillory для этой папки";
inline constexpr std::string_view kAdminRequiredMessage =
    "Необходимо запустить Quillory от имени администратора.";

/// The entry's command line for a program file, as the primary menu file holds it: the path in
/// double quotes (see QuoteExecArgument), a space and the folder placeholder %f, which hands the
/// program the clicked folder as one argument. Raises KeyStoreError when the path cannot be written
/// safely (see UnsafeProgramPathReason).
std::string ExpectedCommand(std::string_view programPath);

/// The check box that adds the program to the file managers' context menu for folders, and the
/// start-up check that sets the box from the entry and repairs its command.
class ContextMenuEntry
{
public:
    /// `autorunBox` is AutorunCheckBox: its state changes made here run AutorunCheckBoxClick again.
    ContextMenuEntry(KeyStores& stores, const AdminCheck& admin, const ProgramLocation& program,
                     CheckBox& autorunBox, MessageBoxes& messages);

    /// The box's click handler, run on every change of its state. With administrator rights and a
    /// program that someone other than root could replace (AdminCheck::WhyProgramIsUntrusted), it
    /// writes and deletes nothing: the box shows whether the entry is there, beside it why it is
    /// left, and the reason is shown in a message box. Otherwise, unchecked: deletes the entry; when
    /// that fails without administrator rights and the entry is still there, the box shows it
    /// checked again and the confirmation box shows kAdminRequiredMessage (an administrator's
    /// failure is silent). Checked with administrator rights: writes the menu text and the
    /// command, raising KeyStoreError "Failed to set data for ''" when a key can be neither opened
    /// nor created, and the error of ExpectedCommand, before anything is written, for a program
    /// path that cannot be put into the command. Checked without: unchecks the box (which runs this
    /// handler again and deletes the entry where it may, silently), then shows the confirmation box
    /// with kAdminRequiredMessage.
    void AutorunCheckBoxClick();

    /// The start-up check and repair, on the shared registry object (its root becomes
    /// HKEY_CLASSES_ROOT). With administrator rights and a program that someone other than root
    /// could replace, it changes nothing: the box shows whether the command is there, and beside it
    /// why nothing is repaired. Otherwise, with administrator rights, it first removes what earlier
    /// versions left there (KeyStores::RemoveRetiredEntries); then, when the command key opens with
    /// full access, the box is checked (running the click handler) and a stored command other than
    /// the expected one is rewritten. Otherwise the box only shows whether the command is there,
    /// read without the right to change it (a present entry shows checked without running the
    /// handler; an absent one unchecks the box). Raises KeyStoreError as the registry object does.
    void CheckAndRepair(Registry& registry);

private:
    // With administrator rights, a program that someone else could replace changes nothing of the
    // entry, which every user's file manager runs: the box shows the entry as it is and why, and
    // the reason is returned. Nothing for a program that may change it, and without those rights.
    std::optional<UntrustedProgram> ProgramLeavesTheEntry();
    // Whether the command is stored, looked at without asking for the right to change it.
    bool CommandIsStored();

    KeyStores& m_stores;
    const AdminCheck& m_admin;
    const ProgramLocation& m_program;
    CheckBox& m_box;
    MessageBoxes& m_messages;
    // Set while a refused check unchecks the box, whose nested run then says nothing of its own.
    bool m_refusing = false;
};

} // namespace quillory
