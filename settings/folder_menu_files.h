#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

struct KeyFileGroup;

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

/// A text in one language: `locale` as a key's [locale] suffix names it ("en", "pt_BR"); "" for the
/// text that stands without a suffix.
struct LocalizedText
{
    std::string locale;
    std::string text;

    bool operator==(const LocalizedText&) const = default;
};

/// The language of the program's own texts, which the translations are made from.
inline constexpr std::string_view kSourceLocale = "ru";

/// The translations of one of the program's own texts, one for each catalogue that has it; none
/// for a text that no catalogue knows.
using MenuTextTranslator = std::function<std::vector<LocalizedText>(std::string_view text)>;

/// A menu text as the files offer it: the program's own text and its translations.
struct MenuName
{
    std::string text;
    std::vector<LocalizedText> translations;
};

/// The variants of a menu text the files hold, the one without a suffix first: the English
/// translation when there is one (a file manager shows it where no variant names the user's
/// language), otherwise the text itself; then the text under kSourceLocale unless it already stands
/// without a suffix, then each other translation in the order given.
std::vector<LocalizedText> MenuNameVariants(const MenuName& name);

/// The menu text of a group in any of these files: the kSourceLocale variant when there is one,
/// otherwise the one without a suffix. Files of earlier versions hold only the latter, in the
/// program's language.
std::optional<std::string> MenuTextOf(const KeyFileGroup& group);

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
/// for folders (MimeTypes inode/directory); its menu text in the languages of `translations`.
std::string FormatActionsEntry(const FolderEntry& entry, const std::vector<LocalizedText>& translations);

/// Reads the menu text (MenuTextOf) and the command (Exec of the first listed profile) of a
/// FileManager-Actions entry. Raises StoreSyntaxError for a text that is not one.
FolderEntry ParseActionsEntry(std::string_view text);

/// A Dolphin service menu (Type=Service) with one action for folders, for KDE 6
/// (kio/servicemenus) and KDE 5 (kservices5/ServiceMenus) alike.
std::string FormatServiceMenu(const MenuName& name, std::string_view programPath);
/// Raises StoreSyntaxError unless `text` is a Dolphin service menu.
void CheckServiceMenu(std::string_view text);
/// The program of a service menu's first action, when its command is one FolderCommand makes.
std::optional<std::string> ProgramOfServiceMenu(std::string_view text);

/// A Nemo action for one selected folder.
std::string FormatNemoAction(const MenuName& name, std::string_view programPath);
/// Raises StoreSyntaxError unless `text` is a Nemo action.
void CheckNemoAction(std::string_view text);
/// The program of a Nemo action, when its command is one FolderCommand makes.
std::optional<std::string> ProgramOfNemoAction(std::string_view text);

/// A Thunar "Send To" entry for folders: an application entry that Thunar offers in that submenu
/// for the types it lists. It lies outside the folders of applications, and NoDisplay keeps it out
/// of application menus, so it never becomes a handler that opens folders.
std::string FormatSendToEntry(const MenuName& name, std::string_view programPath);
/// Raises StoreSyntaxError unless `text` is an application entry that starts a program on the folder
/// as FolderCommand writes it.
void CheckSendToEntry(std::string_view text);
/// The program of a "Send To" entry, when its command is one FolderCommand makes.
std::optional<std::string> ProgramOfSendToEntry(std::string_view text);

/// A nautilus-python extension that adds the entry to the menu of one selected local folder and
/// of the open folder's background. It starts the program with the folder as its one argument,
/// without a shell, and shows the variant of the menu text for the user's languages (GLib's order).
std::string FormatNautilusExtension(const MenuName& name, std::string_view programPath);
/// Raises StoreSyntaxError unless `text` begins as FormatNautilusExtension writes it.
void CheckNautilusExtension(std::string_view text);
/// The program of an extension as FormatNautilusExtension writes it.
std::optional<std::string> ProgramOfNautilusExtension(std::string_view text);

} // namespace quillory
