#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillory {

/// The folder placeholder of a FileManager-Actions entry and of a Dolphin service menu: the path of
/// the folder the command was chosen for.
inline constexpr std::string_view kFilePlaceholder = "%f";
/// The folder placeholder of a Nemo action: the paths of the selection, which is one folder.
inline constexpr std::string_view kNemoPlaceholder = "%F";

/// Quotes one argument of a command line as the desktop entry syntax and the three menu formats
/// read it: the argument in double quotes, with `"`, backtick, `$` and `\` preceded by a backslash
/// and `%` doubled, so the file manager hands the program exactly `argument`. The result is a
/// command-line text; writing it into a file adds the string-value escapes (EscapeDesktopString).
std::string QuoteExecArgument(std::string_view argument);

/// Why `programPath` cannot stand in a menu command, or "" when it can: a path that is not UTF-8
/// (the files are UTF-8 text), that holds a control character other than tab (a command is one
/// line), or that holds a % (Dolphin cannot start it) cannot be written so that every file manager
/// runs exactly that program.
std::string UnsafeProgramPathReason(std::string_view programPath);

/// The command that starts `programPath` on the chosen folder: the quoted path, a space and the
/// format's `placeholder`.
std::string FolderCommand(std::string_view programPath, std::string_view placeholder);

/// The program of a command that FolderCommand makes with `placeholder` for a path it may write;
/// nothing for any other command (a hand-written one, another placeholder, more arguments, an
/// unsafe path).
std::optional<std::string> ProgramOfFolderCommand(std::string_view command, std::string_view placeholder);

/// The menu text and the command line, as the primary file keeps them.
struct FolderEntry
{
    std::string name;
    /// The Exec command line; nothing while the entry has no command.
    std::optional<std::string> exec;

    /// An entry with a menu text and a command; an incomplete one is written disabled, so no file
    /// manager offers it.
    bool IsComplete() const { return !name.empty() && exec && !exec->empty(); }
};

/// The primary file: a FileManager-Actions entry (Type=Action) whose one profile offers the command
/// for folders (MimeTypes inode/directory).
std::string FormatActionsEntry(const FolderEntry& entry);

/// Reads the menu text (Name) and the command (Exec of the first listed profile) of a
/// FileManager-Actions entry. Raises StoreSyntaxError for a text that is not one.
FolderEntry ParseActionsEntry(std::string_view text);

/// A Dolphin service menu (Type=Service) with one action for folders, for KDE 6
/// (kio/servicemenus) and KDE 5 (kservices5/ServiceMenus) alike.
std::string FormatServiceMenu(std::string_view name, std::string_view programPath);
/// Raises StoreSyntaxError unless `text` is a Dolphin service menu.
void CheckServiceMenu(std::string_view text);

/// A Nemo action for one selected folder.
std::string FormatNemoAction(std::string_view name, std::string_view programPath);
/// Raises StoreSyntaxError unless `text` is a Nemo action.
void CheckNemoAction(std::string_view text);

} // namespace quillory
