#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillory {

/// Quotes one argument of a desktop entry's Exec command line: the argument in double quotes, with
/// `"`, backtick, `$` and `\` preceded by a backslash and `%` doubled, so the file manager hands the
/// program exactly `argument`. The result is a command-line text; writing it into the file adds the
/// string-value escapes (EscapeDesktopString).
std::string QuoteExecArgument(std::string_view argument);

/// The escapes of a desktop entry string value: `\` as `\\`, line feed, tab and carriage return as
/// `\n`, `\t`, `\r`, and a leading space as `\s`.
std::string EscapeDesktopString(std::string_view value);
/// Undoes EscapeDesktopString; an unknown escape is kept as written.
std::string UnescapeDesktopString(std::string_view value);

/// The parts of the folder entry that the program keeps: the menu text and the command line.
struct FolderEntry
{
    std::string name;
    /// The Exec command line; nothing while the entry has no command.
    std::optional<std::string> exec;

    /// An entry with a menu text and a command; an incomplete one is written hidden, so no file
    /// manager offers it.
    bool IsComplete() const { return !name.empty() && exec && !exec->empty(); }
};

/// The whole desktop entry file: an application for folders (MimeType inode/directory) that the
/// file managers offer for a folder, kept out of the application menus (NoDisplay).
std::string FormatFolderEntry(const FolderEntry& entry);

/// Reads Name and Exec from the [Desktop Entry] group. Raises StoreSyntaxError for a text that is
/// not a desktop entry.
FolderEntry ParseFolderEntry(std::string_view text);

} // namespace quillory
