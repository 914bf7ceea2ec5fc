/*
 * Writes and reads back the folder menu entry in the formats of several file managers: an action
 * file, a KDE service menu, a Nemo action, an application entry and a Nautilus extension in
 * Python. The Format functions build whole files from a menu name and a program path or command;
 * the Check functions raise StoreSyntaxError for a text of another kind. The ProgramOf functions
 * recover the program path, and only when the command or literal is exactly what the writing side
 * would produce. FolderCommand and ProgramOfFolderCommand are that pair for commands, PythonString
 * and ParsePythonString for the extension.
 */
#include "settings/folder_menu_files.h"

#include "rules/text.h"

#include "settings/key_file.h"
#include "settings/store_syntax_error.h"

#include <charconv>

namespace quillory {
namespace {

// Adds the file's string escapes on top of the quoting a value already has, so a $ in a program
// path, quoted as \$, is written as \\$ here.
std::string KeyLine(std::string_view key, std::string_view value)
{
    return std::string(key) + "=" + EscapeDesktopString(value) + "\n";
}

// An empty locale marks the fallback text: it gives plain Name, while de gives Name[de].
std::string LocalizedKey(std::string_view key, const LocalizedText& variant)
{
    return variant.locale.empty() ? std::string(key) : std::string(key) + "[" + variant.locale + "]";
}

// The Name lines of a menu text, each value passed through `adapt` first.
std::string NameLines(const MenuName& name, std::string (*adapt)(std::string_view) = nullptr)
{
    std::string lines;
    for (const LocalizedText& variant : MenuNameVariants(name))
        lines += KeyLine(LocalizedKey("Name", variant), adapt ? adapt(variant.text) : variant.text);
    return lines;
}

// Nemo expands its %-tokens in the menu text too; a doubled % stands for itself.
std::string DoublePercents(std::string_view text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

// A Python string literal for any UTF-8 text: quotes, backslashes and control characters escaped.
std::string PythonString(std::string_view text)
{
    constexpr char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative values below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            // In a Python string \x names a code point, which equals the byte just for ASCII. A
            // line feed becomes \x0a, which also keeps the literal on one line for
            // ProgramOfNautilusExtension.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Undoes PythonString for a literal it could have made; nothing for any other text.
std::optional<std::string> ParsePythonString(std::string_view literal)
{
    if (literal.size() < 2 || !literal.starts_with('\'') || !literal.ends_with('\''))
        return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        if (literal[i] != '\\') {
            text += literal[i];
            continue;
        }
        // The bound keeps the closing quote out of the escape: '\' has three characters, so at i =
        // 1 the test 3 < 3 fails and the literal is refused.
        if (i + 2 < literal.size() && (literal[i + 1] == '\\' || literal[i + 1] == '\'')) {
            text += literal[++i];
        } else if (unsigned byte = 0;
                   i + 4 < literal.size() && literal[i + 1] == 'x' &&
                   std::from_chars(&literal[i + 2], &literal[i + 4], byte, 16).ptr == &literal[i + 4]) {
            text += static_cast<char>(byte);
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    // Only the exact text PythonString makes counts.
    if (PythonString(text) != literal)
        return std::nullopt;
    return text;
}

// CheckNautilusExtension compares a file's start with this text byte for byte, so changing it
// makes extensions written before the change unrecognised.
constexpr const char* kNautilusExtensionHead =
    "# The folder menu entry of Quillory for Nautilus (nautilus-python). Quillory writes this file\n"
    "# when its folder menu box is ticked and removes it when the box is unticked.\n"
    "import gi\n"
    "\n"
    "try:\n"
    "    gi.require_version('Nautilus', '4.0')\n"
    "except ValueError:\n"
    "    gi.require_version('Nautilus', '3.0')\n"
    "from gi.repository import GLib, GObject, Nautilus\n"
    "\n";
// ProgramOfNautilusExtension takes the first line that begins with this text, so no line of the
// head may begin with it.
constexpr const char* kNautilusProgramLine = "PROGRAM = ";
// PROGRAM and NAMES come from FormatNautilusExtension. The lookup of NAMES[''] relies on
// MenuNameVariants, whose first variant has the empty locale. Several selected files, an item that
// is not local or one that is no folder yield None and thus no menu item.
constexpr const char* kNautilusExtensionBody =
    "\n"
    "\n"
    "def menu_text():\n"
    "    for language in GLib.get_language_names():\n"
    "        if language in NAMES:\n"
    "            return NAMES[language]\n"
    "    return NAMES['']\n"
    "\n"
    "\n"
    "def local_folder(item):\n"
    "    if item.get_uri_scheme() != 'file' or not item.is_directory():\n"
    "        return None\n"
    "    return item.get_location().get_path()\n"
    "\n"
    "\n"
    "class QuilloryFolderMenu(GObject.GObject, Nautilus.MenuProvider):\n"
    "    def items(self, name, folder):\n"
    "        if folder is None:\n"
    "            return []\n"
    "        item = Nautilus.MenuItem(name='QuilloryFolderMenu::' + name, label=menu_text())\n"
    "        # The folder is the program's one argument; no shell reads it.\n"
    "        item.connect('activate', lambda _item: GLib.spawn_async([PROGRAM, folder]))\n"
    "        return [item]\n"
    "\n"
    "    # Nautilus 43 and later pass the files alone, earlier versions the window first.\n"
    "    def get_file_items(self, *arguments):\n"
    "        files = arguments[-1]\n"
    "        return self.items('OpenFolder', local_folder(files[0]) if len(files) == 1 else None)\n"
    "\n"
    "    def get_background_items(self, *arguments):\n"
    "        return self.items('OpenBackground', local_folder(arguments[-1]))\n";

// The program of the Exec command of `group` in a key file, when it is one FolderCommand makes.
std::optional<std::string> ProgramOfExec(std::string_view text, std::string_view group,
                                         std::string_view placeholder)
{
    try {
        const KeyFile file = ParseKeyFile(text);
        const KeyFileGroup* found = file.Group(group);
        const std::optional<std::string> exec = found ? found->String("Exec") : std::nullopt;
        return exec ? ProgramOfFolderCommand(*exec, placeholder) : std::nullopt;
    } catch (const StoreSyntaxError&) {
        return std::nullopt; // not a key file, so not one of ours
    }
}

// Returns a reference into the key file, which must outlive it and hold at least one group. A
// missing Type line is accepted; a different type is refused at its own line.
const KeyFileGroup& MainGroup(const KeyFile& file, std::string_view type)
{
    const KeyFileGroup& main = file.groups.front();
    if (main.name != "Desktop Entry")
        throw StoreSyntaxError(main.line, "the first group must be [Desktop Entry]");
    const KeyFileEntry* entry = main.Find("Type");
    if (entry && entry->value != type)
        throw StoreSyntaxError(entry->line, "the type must be " + std::string(type));
    return main;
}

} // namespace

// Puts the fallback text first, with the empty locale: the English translation when there is one,
// otherwise the name's own text. For a text T with translations en "Open" and de "Öffnen" the
// result is "Open" without a locale, T under kSourceLocale and "Öffnen" under de.
std::vector<LocalizedText> MenuNameVariants(const MenuName& name)
{
    std::vector<LocalizedText> variants{{"", name.text}};
    for (const LocalizedText& translation : name.translations) {
        if (translation.locale == "en")
            variants.front().text = translation.text;
    }
    // The source text needs its own line only when a different English text took the fallback
    // place; MenuTextOf therefore looks for that line first.
    if (variants.front().text != name.text)
        variants.push_back({std::string(kSourceLocale), name.text});
    for (const LocalizedText& translation : name.translations) {
        // These locales are covered by the variants above and would give duplicate keys.
        if (translation.locale != "en" && translation.locale != kSourceLocale && !translation.locale.empty())
            variants.push_back(translation);
    }
    return variants;
}

std::optional<std::string> MenuTextOf(const KeyFileGroup& group)
{
    if (std::optional<std::string> own = group.String("Name[" + std::string(kSourceLocale) + "]"))
        return own;
    return group.String("Name");
}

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

// Returns why a path cannot go into a menu command, or an empty text when it can. ExpectedCommand
// raises an error on a reason, while the functions that read a program back return nothing.
std::string UnsafeProgramPathReason(std::string_view programPath)
{
    if (!IsValidUtf8(programPath))
        return "it is not valid UTF-8";
    for (char c : programPath) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab passes because the writers can escape it: as \t in key files and as \x09 in
        // Python.
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return "it holds a line break or another control character";
    }
    // Dolphin looks for the program before it turns %% back into %, so it cannot start such a
    // path, and a single % would be taken for a placeholder.
    if (programPath.find('%') != std::string_view::npos)
        return "it holds a %, which Dolphin cannot start";
    return "";
}

std::string FolderCommand(std::string_view programPath, std::string_view placeholder)
{
    return QuoteExecArgument(programPath) + " " + std::string(placeholder);
}

// Reads the path up to the first unescaped quote, then rebuilds the command and compares. With the
// placeholder %f, "/opt/a\$b" %f gives /opt/a$b; the same command with an extra option rebuilds
// differently and gives nothing.
std::optional<std::string> ProgramOfFolderCommand(std::string_view command, std::string_view placeholder)
{
    if (!command.starts_with('"'))
        return std::nullopt;
    std::string program;
    std::size_t i = 1;
    for (; i < command.size() && command[i] != '"'; ++i) {
        // Takes the character after a backslash or percent sign literally, so an escaped quote
        // does not end the path.
        if ((command[i] == '\\' || command[i] == '%') && i + 1 < command.size())
            ++i;
        program += command[i];
    }
    // Only the exact text FolderCommand makes for a path it may write counts, so nothing of a
    // hand-made command is lost and no file manager is handed a path it cannot start.
    if (FolderCommand(program, placeholder) != command || !UnsafeProgramPathReason(program).empty())
        return std::nullopt;
    return program;
}

std::string FormatActionsEntry(const FolderEntry& entry, const std::vector<LocalizedText>& translations)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Action\n" +
                       NameLines({entry.name, translations});
    if (!entry.IsComplete())
        text += "Enabled=false\n";
    // A missing command leaves out the profile altogether, while an empty one still writes the
    // profile with a bare Exec= line.
    if (!entry.exec)
        return text;
    text += "Profiles=open-folder;\n"
            "\n"
            "[X-Action-Profile open-folder]\n"
            "MimeTypes=inode/directory;\n" +
            KeyLine("Exec", *entry.exec);
    return text;
}

FolderEntry ParseActionsEntry(std::string_view text)
{
    const KeyFile file = ParseKeyFile(text);
    const KeyFileGroup& main = MainGroup(file, "Action");
    FolderEntry entry;
    entry.name = MenuTextOf(main).value_or("");
    // The command comes from the first listed profile, whose name leads to its X-Action-Profile
    // group; without a list the entry has no command.
    const std::vector<std::string> profiles = main.List("Profiles");
    if (!profiles.empty()) {
        if (const KeyFileGroup* profile = file.Group("X-Action-Profile " + profiles.front()))
            entry.exec = profile->String("Exec");
    }
    return entry;
}

// The name after Actions= and the Desktop Action group must agree, and ProgramOfServiceMenu looks
// for the same group, so a rename has to change all three.
std::string FormatServiceMenu(const MenuName& name, std::string_view programPath)
{
    // KDE 5 reads kservices5/ServiceMenus only for files that name this service type; KDE 6 ignores
    // it, and a file of the same name in both folders is offered once.
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "ServiceTypes=KonqPopupMenu/Plugin\n"
           "MimeType=inode/directory;\n"
           "Actions=openFolder;\n"
           "\n"
           "[Desktop Action openFolder]\n" +
           NameLines(name) + KeyLine("Exec", FolderCommand(programPath, kFilePlaceholder));
}

void CheckServiceMenu(std::string_view text)
{
    // The returned reference is dropped at once, so a temporary key file is enough;
    // CheckSendToEntry keeps its file in a local because it goes on using the group.
    MainGroup(ParseKeyFile(text), "Service");
}

std::optional<std::string> ProgramOfServiceMenu(std::string_view text)
{
    return ProgramOfExec(text, "Desktop Action openFolder", kFilePlaceholder);
}

std::string FormatNemoAction(const MenuName& name, std::string_view programPath)
{
    // Percent signs are doubled here in the name alone: FolderCommand doubles those of the path
    // itself and must leave the placeholder single. Selection and Extensions limit the action to
    // one selected folder.
    return "[Nemo Action]\n" + NameLines(name, DoublePercents) +
           KeyLine("Exec", FolderCommand(programPath, kNemoPlaceholder)) +
           "Selection=s\n"
           "Extensions=dir;\n";
}

// Unlike MainGroup, this accepts the group at any position in the file.
void CheckNemoAction(std::string_view text)
{
    const KeyFile file = ParseKeyFile(text);
    if (!file.Group("Nemo Action"))
        throw StoreSyntaxError(file.groups.front().line, "the file has no [Nemo Action] group");
}

std::optional<std::string> ProgramOfNemoAction(std::string_view text)
{
    return ProgramOfExec(text, "Nemo Action", kNemoPlaceholder);
}

std::string FormatSendToEntry(const MenuName& name, std::string_view programPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n" +
           NameLines(name) + KeyLine("Exec", FolderCommand(programPath, kFilePlaceholder)) +
           "MimeType=inode/directory;\n"
           "NoDisplay=true\n";
}

void CheckSendToEntry(std::string_view text)
{
    // Any application entry has this type; only one that starts a program on the folder is ours.
    const KeyFile file = ParseKeyFile(text);
    const KeyFileGroup& main = MainGroup(file, "Application");
    const std::optional<std::string> exec = main.String("Exec");
    // A missing Exec line is reported at the group's own line, a foreign command at the line that
    // holds it.
    if (!exec || !ProgramOfFolderCommand(*exec, kFilePlaceholder))
        throw StoreSyntaxError(main.Find("Exec") ? main.Find("Exec")->line : main.line,
                               "the entry does not start a program on the folder");
}

std::optional<std::string> ProgramOfSendToEntry(std::string_view text)
{
    return ProgramOfExec(text, "Desktop Entry", kFilePlaceholder);
}

std::string FormatNautilusExtension(const MenuName& name, std::string_view programPath)
{
    std::string names;
    for (const LocalizedText& variant : MenuNameVariants(name))
        names += "    " + PythonString(variant.locale) + ": " + PythonString(variant.text) + ",\n";
    return std::string(kNautilusExtensionHead) + kNautilusProgramLine + PythonString(programPath) +
           "\nNAMES = {\n" + names + "}\n" + kNautilusExtensionBody;
}

void CheckNautilusExtension(std::string_view text)
{
    if (!text.starts_with(kNautilusExtensionHead))
        throw StoreSyntaxError(1, "the file is not a Quillory extension");
}

std::optional<std::string> ProgramOfNautilusExtension(std::string_view text)
{
    // The leading line feed ties the match to the start of a line, which passes over the use of
    // PROGRAM inside the Python code.
    const std::size_t at = text.find(std::string("\n") + kNautilusProgramLine);
    if (at == std::string_view::npos)
        return std::nullopt;
    // Steps over that line feed and the prefix. If no line feed follows, npos minus start is still
    // a huge length, which substr cuts to the end of the text.
    const std::size_t start = at + 1 + std::string_view(kNautilusProgramLine).size();
    std::optional<std::string> program =
        ParsePythonString(text.substr(start, text.find('\n', start) - start));
    // A literal can hold a path that the menu commands may not, such as one with a percent sign,
    // so the same rule is applied here.
    if (!program || !UnsafeProgramPathReason(*program).empty())
        return std::nullopt;
    return program;
}

} // namespace quillory
