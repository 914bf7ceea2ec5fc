/*
 * Reads text in the desktop entry syntax into groups of entries, and converts string values to and
 * from their escaped form. ParseKeyFile cuts the text into lines and adds each entry to the group
 * opened last, keeping the value raw. Escapes are undone only on lookup: String and List get the
 * entry through Find and pass its text to UnescapeDesktopString. List needs the raw value, because
 * an escaped semicolon differs from a separator only while its backslash is still there.
 */
#include "settings/key_file.h"

#include "settings/store_syntax_error.h"

namespace quillory {

std::string EscapeDesktopString(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ':
            // Only a leading space needs an escape, because ParseKeyFile strips the blanks in
            // front of a value; the spaces further on survive as they are.
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeDesktopString(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 's':
            out += ' ';
            break;
        default:
            out += value.substr(i, 2);
            break;
        }
        // Steps over the second character of the pair, so that two backslashes followed by n give
        // one backslash and an n, not a line feed.
        ++i;
    }
    return out;
}

const KeyFileEntry* KeyFileGroup::Find(std::string_view key) const
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->key == key)
            return &*it;
    }
    return nullptr;
}

std::optional<std::string> KeyFileGroup::String(std::string_view key) const
{
    const KeyFileEntry* entry = Find(key);
    if (!entry)
        return std::nullopt;
    return UnescapeDesktopString(entry->value);
}

std::vector<std::string> KeyFileGroup::List(std::string_view key) const
{
    std::vector<std::string> items;
    const KeyFileEntry* entry = Find(key);
    if (!entry)
        return items;
    std::string item;
    const std::string& value = entry->value;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (value[i] == '\\' && i + 1 < value.size()) {
            item += value.substr(i, 2);
            ++i;
        } else if (value[i] == ';') {
            items.push_back(UnescapeDesktopString(item));
            item.clear();
        } else {
            item += value[i];
        }
    }
    // The last separator is optional: a;b and a;b; both give two items, while a;;b has an empty
    // one in the middle.
    if (!item.empty())
        items.push_back(UnescapeDesktopString(item));
    return items;
}

const KeyFileGroup* KeyFile::Group(std::string_view name) const
{
    for (const KeyFileGroup& group : groups) {
        if (group.name == name)
            return &group;
    }
    return nullptr;
}

KeyFile ParseKeyFile(std::string_view text)
{
    KeyFile file;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == text.npos ? text.npos : newline - start);
        start = newline == text.npos ? text.size() : newline + 1;
        ++lineNumber;
        // The carriage return must go before the checks below, or a group line of a CRLF file
        // would not end in ']'.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == line.npos || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                throw StoreSyntaxError(lineNumber, "a group line must end with ']'");
            file.groups.push_back({std::string(line.substr(1, line.size() - 2)), lineNumber, {}});
            continue;
        }
        // The first '=' ends the key, so a=b=c gives the key a and the value b=c.
        const std::size_t equals = line.find('=');
        if (file.groups.empty() || equals == line.npos || equals == 0)
            throw StoreSyntaxError(lineNumber, "a line that is neither a group, a key nor a comment");
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        file.groups.back().entries.push_back({std::string(key), std::string(value), lineNumber});
    }
    if (file.groups.empty())
        throw StoreSyntaxError(lineNumber == 0 ? 1 : lineNumber, "the file has no group");
    return file;
}

} // namespace quillory
