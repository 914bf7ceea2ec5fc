/*
 * Turns a FolderEntry into the text of a desktop entry file and back. Two layers of escaping meet
 * in the Exec line: QuoteExecArgument builds the command-line text, and FormatFolderEntry then
 * passes that text through EscapeDesktopString. ParseFolderEntry undoes just the outer layer, so
 * exec holds the quoted command line and not the bare path. A single backslash in a path therefore
 * stands as two in exec and as four in the file.
 */
#include "settings/desktop_entry.h"

#include "settings/store_syntax_error.h"

namespace quillory {

std::string QuoteExecArgument(std::string_view argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    return out + '"';
}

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
            // The parser strips blanks after '=', so a leading space must be written as \s to
            // survive; later spaces can stand as they are.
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
        // A lone backslash at the very end has nothing to pair with and is kept.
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
        // Skips the second character of the pair, so an escaped backslash followed by n yields a
        // backslash and an n, not a line feed.
        ++i;
    }
    return out;
}

std::string FormatFolderEntry(const FolderEntry& entry)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=" +
                       EscapeDesktopString(entry.name) + "\n";
    // An empty command still gets its Exec line, so a reread tells it from no command; both are
    // written hidden.
    if (entry.exec)
        text += "Exec=" + EscapeDesktopString(*entry.exec) + "\n";
    text += "MimeType=inode/directory;\n"
            "NoDisplay=true\n"
            "Terminal=false\n";
    if (!entry.IsComplete())
        text += "Hidden=true\n";
    return text;
}

FolderEntry ParseFolderEntry(std::string_view text)
{
    FolderEntry entry;
    bool inMainGroup = false;
    bool seenGroup = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == text.npos ? text.npos : newline - start);
        start = newline == text.npos ? text.size() : newline + 1;
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == line.npos || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                throw StoreSyntaxError(lineNumber, "a group line must end with ']'");
            if (!seenGroup && line != "[Desktop Entry]")
                throw StoreSyntaxError(lineNumber, "the first group must be [Desktop Entry]");
            seenGroup = true;
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!seenGroup || equals == line.npos || equals == 0)
            throw StoreSyntaxError(lineNumber, "a line that is neither a group, a key nor a comment");
        // Lines of other groups have had their syntax checked but are not kept, so
        // FormatFolderEntry cannot write them again.
        if (!inMainGroup)
            continue;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        // A repeated key overwrites the earlier value, so the last one counts.
        if (key == "Name")
            entry.name = UnescapeDesktopString(value);
        else if (key == "Exec")
            entry.exec = UnescapeDesktopString(value);
    }
    if (!seenGroup)
        throw StoreSyntaxError(lineNumber == 0 ? 1 : lineNumber, "the file has no [Desktop Entry] group");
    return entry;
}

} // namespace quillory
