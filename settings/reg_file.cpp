/*
 * Reads, edits and writes registry text files while keeping the lines it does not touch as they
 * were. Parse splits the bytes into lines with their line breaks, and Reindex derives the sections
 * and entries, which refer to m_lines by index. Lookups use only these sections. AddKey, SetString
 * and RemoveKey change m_lines and then call Reindex, since the old positions no longer fit;
 * Serialize joins the lines again. Names compare ignoring ASCII letter case, and a line that
 * cannot be understood raises StoreSyntaxError rather than being skipped.
 */
#include "settings/reg_file.h"

#include "rules/text.h"

#include <algorithm>

namespace quillory {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// True when `path` is `key` itself or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view key)
{
    // The empty path stands for the root itself, which has all paths below it.
    if (key.empty())
        return true;
    if (path.size() < key.size() || !SameName(path.substr(0, key.size()), key))
        return false;
    // A longer path must go on with a backslash, so Software\Ab does not count as below
    // Software\A.
    return path.size() == key.size() || path[key.size()] == '\\';
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// Reads a quoted string at the start of `s` (which begins with '"'); advances `s` past it. A zero
// character or bytes that are not UTF-8 make the line unreadable: a string read whole or not at
// all, never one cut at its zero or with bytes dropped.
std::string ReadQuoted(std::string_view& s, std::size_t lineNumber)
{
    std::string out;
    std::size_t i = 1;
    for (;; ++i) {
        if (i >= s.size())
            throw StoreSyntaxError(lineNumber, "a string without its closing quote");
        const char c = s[i];
        if (c == '"')
            break;
        if (c == '\0')
            throw StoreSyntaxError(lineNumber, "a zero character in a string");
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                throw StoreSyntaxError(lineNumber, "a backslash must be written as \\\\ and a quote as \\\"");
            // Only a backslash or a quote gets here; it is taken as it is, so an escaped quote
            // does not end the string.
            out += s[++i];
        } else {
            out += c;
        }
    }
    if (!IsValidUtf8(out))
        throw StoreSyntaxError(lineNumber, "a string that is not UTF-8");
    s.remove_prefix(i + 1);
    return out;
}

// Turns hex numbers of one or two digits, separated by commas, into raw bytes: "1,ff" gives 0x01
// and 0xFF. Blank text gives no bytes, but an empty place between commas or after the last one is
// an error.
std::string ParseHexBytes(std::string_view text, std::size_t lineNumber)
{
    std::string bytes;
    text = TrimLeft(TrimRight(text));
    if (text.empty())
        return bytes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view token = TrimLeft(
            TrimRight(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start)));
        if (token.empty() || token.size() > 2 || HexDigitValue(token[0]) < 0 ||
            (token.size() == 2 && HexDigitValue(token[1]) < 0))
            throw StoreSyntaxError(lineNumber, "a bad hex byte '" + std::string(token) + "'");
        int byte = HexDigitValue(token[0]);
        if (token.size() == 2)
            byte = byte * 16 + HexDigitValue(token[1]);
        bytes += static_cast<char>(byte);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return bytes;
}

// Parses the data after '=' of a value.
std::optional<StoredValue> ParseData(std::string_view data, std::size_t lineNumber)
{
    data = TrimLeft(data);
    if (!data.empty() && data.front() == '"') {
        StoredValue value{kTypeString, ReadQuoted(data, lineNumber), true};
        if (!TrimRight(data).empty())
            throw StoreSyntaxError(lineNumber, "unexpected text after the string");
        return value;
    }
    data = TrimRight(data);
    // The mark for a deleted value. Its entry is kept without a value and so hides earlier entries
    // of the same name.
    if (data == "-")
        return std::nullopt;
    // Sixteen characters are enough for the prefixes tested below and spare a lowercase copy of
    // long binary data.
    std::string lower(data.substr(0, std::min<std::size_t>(data.size(), 16)));
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    if (lower.starts_with("dword:")) {
        const std::string_view digits = data.substr(6);
        if (digits.empty() || digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigitValue(c) >= 0; }))
            throw StoreSyntaxError(lineNumber, "a dword needs one to eight hex digits");
        std::uint32_t number = 0;
        for (char c : digits)
            number = number * 16 + static_cast<std::uint32_t>(HexDigitValue(c));
        // The bytes are stored lowest first: dword:00000102 gives 02 01 00 00.
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
        return StoredValue{kTypeDword, bytes, false};
    }
    if (lower.starts_with("hex:"))
        return StoredValue{kTypeBinary, ParseHexBytes(data.substr(4), lineNumber), false};
    if (lower.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        std::uint32_t type = 0;
        // Without "):" the digits stay empty and the check below raises the error, so close is a
        // real position where it is used again. For hex(2): it is 5, which leaves the one digit 2.
        const std::string_view digits = close == data.npos ? std::string_view() : data.substr(4, close - 4);
        if (digits.empty() || digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigitValue(c) >= 0; }))
            throw StoreSyntaxError(lineNumber, "a value type must be written as hex(N):");
        for (char c : digits)
            type = type * 16 + static_cast<std::uint32_t>(HexDigitValue(c));
        return StoredValue{type, ParseHexBytes(data.substr(close + 2), lineNumber), false};
    }
    throw StoreSyntaxError(lineNumber, "a value must be a \"string\", hex:, hex(N): or dword:");
}

// The reverse of ReadQuoted: a backslash goes before each backslash and quote, so C:\a is written
// as "C:\\a".
std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Whether the text form can carry `text` so that it reads back as it is.
bool CarriesInTextForm(std::string_view text)
{
    // The length 3 is given because the literal would otherwise end at its zero character. A line
    // break would split the entry's line, and ReadQuoted refuses zeros and text that is not UTF-8.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == text.npos && IsValidUtf8(text);
}

} // namespace

RegFileDocument RegFileDocument::Parse(std::string_view bytes)
{
    RegFileDocument document;
    if (bytes.starts_with(kBom)) {
        document.m_bom = true;
        bytes.remove_prefix(kBom.size());
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        std::string_view text = bytes.substr(start, newline == bytes.npos ? bytes.npos : newline - start);
        // Stays empty for a last line without a line break, so that Serialize does not add one.
        std::string eol;
        if (newline != bytes.npos) {
            eol = "\n";
            if (text.ends_with('\r')) {
                text.remove_suffix(1);
                eol = "\r\n";
            }
        }
        document.m_lines.push_back({std::string(text), eol});
        start = newline == bytes.npos ? bytes.size() : newline + 1;
    }
    // No bytes at all make a valid empty document; a byte order mark alone does not, as the header
    // line is missing.
    if (document.m_lines.empty() && !document.m_bom)
        return document;
    if (document.m_lines.empty() || TrimRight(document.m_lines[0].text) != kHeader)
        throw StoreSyntaxError(1, "the first line must be \"" + std::string(kHeader) + "\"");
    document.Reindex();
    return document;
}

// Rebuilds m_sections from m_lines, starting after the header line. Pointers to sections or
// entries taken earlier are invalid afterwards. Errors count lines from 1, so the line at index i
// is reported as i + 1.
void RegFileDocument::Reindex()
{
    m_sections.clear();
    for (std::size_t i = 1; i < m_lines.size(); ++i) {
        const std::size_t lineNumber = i + 1;
        const std::string_view text = TrimLeft(TrimRight(m_lines[i].text));
        if (text.empty() || text.front() == ';')
            continue;
        if (text.front() == '[') {
            if (text.back() != ']')
                throw StoreSyntaxError(lineNumber, "a key line must end with ']'");
            // A section reaches up to the next key line, so comments and blank lines in between
            // belong to the section above them and are erased with it by RemoveKey.
            if (!m_sections.empty())
                m_sections.back().endLine = i;
            Section section;
            std::string_view full = text.substr(1, text.size() - 2);
            // A minus after the bracket marks a key to be removed; lookups and edits pass over
            // such sections.
            if (full.starts_with('-')) {
                section.removal = true;
                full.remove_prefix(1);
            }
            // [HKEY_CURRENT_USER\Software\A] gives the root HKEY_CURRENT_USER and the path
            // Software\A; without a backslash the path is empty.
            const std::size_t slash = full.find('\\');
            section.root = std::string(full.substr(0, slash));
            section.path = slash == full.npos ? std::string() : std::string(full.substr(slash + 1));
            section.headerLine = i;
            m_sections.push_back(std::move(section));
            continue;
        }
        if (text.front() != '@' && text.front() != '"')
            throw StoreSyntaxError(lineNumber, "a line that is neither a key, a value nor a comment");
        if (m_sections.empty())
            throw StoreSyntaxError(lineNumber, "a value before the first key");
        Entry entry;
        entry.firstLine = i;
        std::string_view rest = text;
        // '@' stands for the default value, whose name stays empty.
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            entry.name = ReadQuoted(rest, lineNumber);
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=')
            throw StoreSyntaxError(lineNumber, "a value name must be followed by '='");
        rest.remove_prefix(1);
        // Binary data may continue over several lines, each but the last ending in a backslash.
        // The data is only ever cut and extended at its end, in place, and starts with no space:
        // a value continued over many lines is read in time and memory linear in its size.
        std::string data(TrimLeft(rest));
        std::size_t last = i;
        while (!data.starts_with('"') && TrimRight(data).ends_with('\\')) {
            data.resize(TrimRight(data).size() - 1);
            if (++last >= m_lines.size())
                throw StoreSyntaxError(lineNumber, "the file ends inside a value continued with '\\'");
            data += TrimLeft(m_lines[last].text);
        }
        entry.value = ParseData(data, lineNumber);
        entry.lastLine = last;
        i = last;
        m_sections.back().entries.push_back(std::move(entry));
    }
    if (!m_sections.empty())
        m_sections.back().endLine = m_lines.size();
}

bool RegFileDocument::HasKey(std::string_view root, std::string_view path) const
{
    // A key also exists as the parent of a deeper one: if the file has only a section for A\B, A
    // is found too.
    return std::any_of(m_sections.begin(), m_sections.end(), [&](const Section& s) {
        return !s.removal && SameName(s.root, root) && IsAtOrBelow(s.path, path);
    });
}

const RegFileDocument::Entry* RegFileDocument::EntryInForce(std::string_view root, std::string_view path,
                                                            std::string_view name) const
{
    // The search goes on after a match, because later entries override earlier ones, even across
    // repeated sections of the same key. The pointer leads into m_sections and is valid only until
    // the next Reindex.
    const Entry* found = nullptr;
    for (const Section& section : m_sections) {
        if (section.removal || !SameName(section.root, root) || !SameName(section.path, path))
            continue;
        for (const Entry& entry : section.entries) {
            if (SameName(entry.name, name))
                found = &entry;
        }
    }
    return found;
}

std::optional<StoredValue> RegFileDocument::Value(std::string_view root, std::string_view path,
                                                  std::string_view name) const
{
    const Entry* entry = EntryInForce(root, path, name);
    // An entry marked as deleted holds no value, so it reads like a missing one.
    return entry ? entry->value : std::nullopt;
}

std::string RegFileDocument::LineBreak() const
{
    // The header line decides the style of new lines; a document without lines, or whose header
    // has no line break, gets LF.
    return !m_lines.empty() && m_lines[0].eol == "\r\n" ? "\r\n" : "\n";
}

void RegFileDocument::AddKey(std::string_view root, std::string_view path)
{
    if (HasKey(root, path))
        return;
    const std::string eol = LineBreak();
    if (m_lines.empty())
        m_lines.push_back({std::string(kHeader), eol});
    // Without this line break the new text would run on from the last line.
    if (m_lines.back().eol.empty())
        m_lines.back().eol = eol;
    if (!TrimRight(m_lines.back().text).empty())
        m_lines.push_back({"", eol});
    std::string header = "[" + std::string(root);
    if (!path.empty())
        header += "\\" + std::string(path);
    m_lines.push_back({header + "]", eol});
    Reindex();
}

bool RegFileDocument::SetString(std::string_view root, std::string_view path, std::string_view name,
                                std::string_view value)
{
    // Nothing has been changed up to here, so a false result leaves the document as it was.
    if (!HasKey(root, path) || !CarriesInTextForm(value) || !CarriesInTextForm(name))
        return false;
    const std::string line = (name.empty() ? std::string("@") : Quote(name)) + "=" + Quote(value);
    // The entry in force is replaced where it stands, together with its continuation lines. Its
    // last line break is reused, so a file that ended without one still does. The pointer stays
    // valid while m_lines changes, because only Reindex touches m_sections.
    if (const Entry* entry = EntryInForce(root, path, name)) {
        const std::string eol = m_lines[entry->lastLine].eol;
        const auto first = m_lines.begin() + static_cast<std::ptrdiff_t>(entry->firstLine);
        m_lines.erase(first, m_lines.begin() + static_cast<std::ptrdiff_t>(entry->lastLine + 1));
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(entry->firstLine), {line, eol});
        Reindex();
        return true;
    }
    const auto exact = [&](const Section& s) {
        return !s.removal && SameName(s.root, root) && SameName(s.path, path);
    };
    auto section = std::find_if(m_sections.rbegin(), m_sections.rend(), exact);
    if (section == m_sections.rend()) {
        // The key exists only as the parent of other keys; give it a section of its own.
        const std::string eol = LineBreak();
        if (m_lines.back().eol.empty())
            m_lines.back().eol = eol;
        if (!TrimRight(m_lines.back().text).empty())
            m_lines.push_back({"", eol});
        std::string header = "[" + std::string(root) + (path.empty() ? "" : "\\" + std::string(path)) + "]";
        m_lines.push_back({header, eol});
        m_lines.push_back({line, eol});
        Reindex();
        return true;
    }
    // The new line goes right after the section's last value, or after its header when it has
    // none, and so before the comments and blank lines at its end. With the header at index 2 and
    // one value at 3, it goes to 4.
    const std::size_t at =
        (section->entries.empty() ? section->headerLine : section->entries.back().lastLine) + 1;
    if (m_lines[at - 1].eol.empty())
        m_lines[at - 1].eol = LineBreak();
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), {line, LineBreak()});
    Reindex();
    return true;
}

bool RegFileDocument::RemoveKey(std::string_view root, std::string_view path)
{
    bool removed = false;
    // Works from the last section to the first: erasing lines shifts only those behind them, so
    // the positions of the sections still to be visited stay right.
    for (auto section = m_sections.rbegin(); section != m_sections.rend(); ++section) {
        if (section->removal || !SameName(section->root, root) || !IsAtOrBelow(section->path, path))
            continue;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(section->headerLine),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(section->endLine));
        removed = true;
    }
    if (removed)
        Reindex();
    return removed;
}

std::string RegFileDocument::Serialize() const
{
    std::string out = m_bom ? std::string(kBom) : std::string();
    // A document without lines is still written with its header, which Parse demands of any text
    // that is not empty.
    if (m_lines.empty())
        return out + std::string(kHeader) + "\n";
    for (const Line& line : m_lines)
        out += line.text + line.eol;
    return out;
}

} // namespace quillory
