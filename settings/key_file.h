#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

/// The escapes of a key file string value: `\` as `\\`, line feed, tab and carriage return as
/// `\n`, `\t`, `\r`, and a leading space as `\s`.
std::string EscapeDesktopString(std::string_view value);
/// Undoes EscapeDesktopString; an unknown escape is kept as written.
std::string UnescapeDesktopString(std::string_view value);

/// One `key=value` line; the value as written, escapes not undone.
struct KeyFileEntry
{
    std::string key;
    std::string value;
    std::size_t line = 0;
};

/// One `[name]` group with its lines in file order.
struct KeyFileGroup
{
    std::string name;
    std::size_t line = 0;
    std::vector<KeyFileEntry> entries;

    /// The last entry of `key` (compared exactly, so `Name[de]` is another key), or nothing.
    const KeyFileEntry* Find(std::string_view key) const;
    /// The string value of `key` with its escapes undone, or nothing.
    std::optional<std::string> String(std::string_view key) const;
    /// The items of a list value (`a;b;`), split at each `;` that is not escaped.
    std::vector<std::string> List(std::string_view key) const;
};

/// A file in the desktop entry syntax, which the file managers' menu formats share: comments,
/// `[group]` lines and `key=value` lines, LF or CRLF line ends.
struct KeyFile
{
    std::vector<KeyFileGroup> groups;

    /// The group of that name, or nullptr.
    const KeyFileGroup* Group(std::string_view name) const;
};

/// Reads the groups and keys of a key file. Raises StoreSyntaxError for a key before the first
/// group, a line that is neither a group, a key nor a comment, and a text without any group.
KeyFile ParseKeyFile(std::string_view text);

} // namespace quillory
