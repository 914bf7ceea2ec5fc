#pragma once

#include "settings/store_syntax_error.h"
#include "settings/stored_value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

/// A registry export text ("Windows Registry Editor Version 5.00", UTF-8, LF or CRLF) that can be
/// queried and edited in place: an edit touches only the lines of what it changes, so comments,
/// unknown keys, other roots, values of other types and hand-made spellings are kept byte for byte.
///
/// Values: `"text"` (type string, `\\` and `\"` escaped, UTF-8 without a zero character, as are
/// quoted value names), `hex:` (binary), `hex(N):` (type N, comma-separated bytes, a line ending
/// in `\` continues on the next), `dword:` (eight hex digits), `-` (a removed value, read as
/// missing). A value given twice in a key, or a key given in several sections, counts as the last
/// one given, as an import of the file would leave it.
/// Key and value names compare ignoring ASCII letter case. A section whose path begins with "-"
/// (a key removal in an import file) is kept as written and otherwise ignored.
class RegFileDocument
{
public:
    static constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

    /// An empty store, written as the header line alone.
    RegFileDocument() = default;
    /// Parses a whole file; a zero-byte file is an empty store. Raises StoreSyntaxError.
    static RegFileDocument Parse(std::string_view bytes);

    /// True when a section names the key or one of its subkeys.
    bool HasKey(std::string_view root, std::string_view path) const;
    /// The key's value, or nothing when the key or the value is missing.
    std::optional<StoredValue> Value(std::string_view root, std::string_view path,
                                     std::string_view name) const;

    /// Adds a section for the key unless it exists already.
    void AddKey(std::string_view root, std::string_view path);
    /// Writes a string value into an existing key: replaces the line of the value in force, or adds
    /// a line to the key's section. False when the key is missing or the text holds a line break,
    /// a zero character or bytes that are not UTF-8, which the text form cannot carry.
    bool SetString(std::string_view root, std::string_view path, std::string_view name,
                   std::string_view value);
    /// Removes the sections of the key and all its subkeys; true when there were any.
    bool RemoveKey(std::string_view root, std::string_view path);

    /// The whole text.
    std::string Serialize() const;

private:
    struct Line
    {
        std::string text;
        std::string eol; // "\n", "\r\n", or "" for a last line without a line break
    };
    struct Entry
    {
        std::string name;
        std::optional<StoredValue> value; // nothing for a removed value ("name"=-)
        std::size_t firstLine = 0, lastLine = 0;
    };
    struct Section
    {
        std::string root, path;
        bool removal = false;
        std::size_t headerLine = 0, endLine = 0; // the section's lines: [headerLine, endLine)
        std::vector<Entry> entries;
    };

    const Entry* EntryInForce(std::string_view root, std::string_view path, std::string_view name) const;
    void Reindex();
    std::string LineBreak() const;

    bool m_bom = false;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
};

} // namespace quillory
