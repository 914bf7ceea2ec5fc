#include "settings/folder_menu_files.h"

#include "rules/text.h"

#include "settings/key_file.h"
#include "settings/store_syntax_error.h"

namespace quillory {
namespace {

std::string KeyLine(std::string_view key, std::string_view value)
{
    return std::string(key) + "=" + EscapeDesktopString(value) + "\n";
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

std::string UnsafeProgramPathReason(std::string_view programPath)
{
    if (!IsValidUtf8(programPath))
        return "it is not valid UTF-8";
    for (char c : programPath) {
        const auto byte = static_cast<unsigned char>(c);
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

std::optional<std::string> ProgramOfFolderCommand(std::string_view command, std::string_view placeholder)
{
    if (!command.starts_with('"'))
        return std::nullopt;
    std::string program;
    std::size_t i = 1;
    for (; i < command.size() && command[i] != '"'; ++i) {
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

std::string FormatActionsEntry(const FolderEntry& entry)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Action\n" +
                       KeyLine("Name", entry.name);
    if (!entry.IsComplete())
        text += "Enabled=false\n";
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
    entry.name = main.String("Name").value_or("");
    const std::vector<std::string> profiles = main.List("Profiles");
    if (!profiles.empty()) {
        if (const KeyFileGroup* profile = file.Group("X-Action-Profile " + profiles.front()))
            entry.exec = profile->String("Exec");
    }
    return entry;
}

std::string FormatServiceMenu(std::string_view name, std::string_view programPath)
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
           KeyLine("Name", name) + KeyLine("Exec", FolderCommand(programPath, kFilePlaceholder));
}

void CheckServiceMenu(std::string_view text)
{
    MainGroup(ParseKeyFile(text), "Service");
}

std::string FormatNemoAction(std::string_view name, std::string_view programPath)
{
    return "[Nemo Action]\n" + KeyLine("Name", DoublePercents(name)) +
           KeyLine("Exec", FolderCommand(programPath, kNemoPlaceholder)) +
           "Selection=s\n"
           "Extensions=dir;\n";
}

void CheckNemoAction(std::string_view text)
{
    const KeyFile file = ParseKeyFile(text);
    if (!file.Group("Nemo Action"))
        throw StoreSyntaxError(file.groups.front().line, "the file has no [Nemo Action] group");
}

} // namespace quillory
