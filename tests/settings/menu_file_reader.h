#pragma once

// How the file managers read the folder menu files, written from their formats' rules and kept
// apart from the program's own reader, so that a fault shared by the program's writer and reader
// still shows: the desktop entry syntax with its string escapes, the quoting of an Exec command
// line, and what each format offers for one folder.

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The loader of Nautilus extensions that NautilusOffer runs; the settings tests name its place in
// the source tree, and other programs that include this file never call it.
#ifndef QUILLORY_NAUTILUS_OFFER_SCRIPT
#define QUILLORY_NAUTILUS_OFFER_SCRIPT "tests/settings/nautilus_offer.py"
#endif

namespace menu_reader {

// group -> key -> value, string escapes undone; the last of a repeated key counts.
using Groups = std::map<std::string, std::map<std::string, std::string>>;

inline std::string Unescape(const std::string& raw)
{
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            const char next = raw[++i];
            value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            value += raw[i];
        }
    }
    return value;
}

inline Groups ReadKeyFile(const std::string& text)
{
    Groups groups;
    std::string group;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']')
                throw std::runtime_error("bad group line: " + line);
            group = line.substr(1, line.size() - 2);
            if (groups.count(group))
                throw std::runtime_error("group twice: " + group);
            groups[group];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (group.empty() || equals == std::string::npos)
            throw std::runtime_error("bad line: " + line);
        groups[group][line.substr(0, equals)] = Unescape(line.substr(equals + 1));
    }
    return groups;
}

// The items of a list value ("a;b;").
inline std::vector<std::string> List(const std::string& value)
{
    std::vector<std::string> items;
    std::string item;
    for (char c : value) {
        if (c == ';') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

inline bool Contains(const std::vector<std::string>& items, const std::string& wanted)
{
    for (const std::string& item : items) {
        if (item == wanted)
            return true;
    }
    return false;
}

// The program and its arguments for an Exec command line (string escapes already undone) when the
// user picks `folder`: the line split into words with double quotes and their backslash escapes
// undone, a word that is exactly `placeholder` replaced by the folder, and %% as one %. A reserved
// shell character outside quotes or a lone % is an error: such a line would not run as written.
inline std::vector<std::string> LaunchArguments(const std::string& value, const std::string& placeholder,
                                                const std::string& folder)
{
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] == ' ') {
            ++i;
            continue;
        }
        std::string raw;
        if (value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size() &&
                    std::string("\"`$\\").find(value[i + 1]) != std::string::npos)
                    ++i;
                raw += value[i];
            }
            if (i == value.size())
                throw std::runtime_error("unterminated quote");
            ++i;
        } else {
            for (; i < value.size() && value[i] != ' '; ++i) {
                if (std::string("\"'\\><~|&;$*?#()`").find(value[i]) != std::string::npos)
                    throw std::runtime_error("reserved character outside quotes");
                raw += value[i];
            }
            if (raw == placeholder) {
                arguments.push_back(folder);
                continue;
            }
        }
        std::string argument;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '%') {
                if (k + 1 == raw.size() || raw[k + 1] != '%')
                    throw std::runtime_error("a lone % in an argument");
                ++k;
            }
            argument += raw[k];
        }
        arguments.push_back(argument);
    }
    return arguments;
}

// What a file manager offers in a folder's context menu: the text and what it runs.
struct Offer
{
    std::string text;
    std::vector<std::string> arguments;
};

inline std::string Get(const Groups& groups, const std::string& group, const std::string& key)
{
    const auto g = groups.find(group);
    if (g == groups.end())
        return "";
    const auto k = g->second.find(key);
    return k == g->second.end() ? "" : k->second;
}

// A localized string as a file manager shows it to a user of `language` ("" for the C locale):
// key[language] where the file has it, otherwise the key itself.
inline std::string GetLocalized(const Groups& groups, const std::string& group, const std::string& key,
                                const std::string& language)
{
    if (!language.empty()) {
        const auto g = groups.find(group);
        if (g != groups.end() && g->second.count(key + "[" + language + "]"))
            return g->second.at(key + "[" + language + "]");
    }
    return Get(groups, group, key);
}

// A FileManager-Actions entry: an enabled action whose first profile matches folders.
inline std::optional<Offer> ActionsOffer(const std::string& text, const std::string& folder,
                                         const std::string& language = "")
{
    const Groups groups = ReadKeyFile(text);
    const std::string type = Get(groups, "Desktop Entry", "Type");
    if (!groups.count("Desktop Entry") || (!type.empty() && type != "Action") ||
        Get(groups, "Desktop Entry", "Enabled") == "false" ||
        Get(groups, "Desktop Entry", "Hidden") == "true")
        return std::nullopt;
    const std::vector<std::string> profiles = List(Get(groups, "Desktop Entry", "Profiles"));
    if (profiles.empty())
        return std::nullopt;
    const std::string profile = "X-Action-Profile " + profiles.front();
    if (!Contains(List(Get(groups, profile, "MimeTypes")), "inode/directory"))
        return std::nullopt;
    return Offer{GetLocalized(groups, "Desktop Entry", "Name", language),
                 LaunchArguments(Get(groups, profile, "Exec"), "%f", folder)};
}

// A Dolphin service menu for folders; KDE 5 takes one only when it names the service type.
inline std::optional<Offer> ServiceMenuOffer(const std::string& text, const std::string& folder, bool kde5,
                                             const std::string& language)
{
    const Groups groups = ReadKeyFile(text);
    if (Get(groups, "Desktop Entry", "Type") != "Service" ||
        !Contains(List(Get(groups, "Desktop Entry", "MimeType")), "inode/directory") ||
        (kde5 && !Contains(List(Get(groups, "Desktop Entry", "ServiceTypes")), "KonqPopupMenu/Plugin")))
        return std::nullopt;
    const std::vector<std::string> actions = List(Get(groups, "Desktop Entry", "Actions"));
    if (actions.empty())
        return std::nullopt;
    const std::string action = "Desktop Action " + actions.front();
    return Offer{GetLocalized(groups, action, "Name", language),
                 LaunchArguments(Get(groups, action, "Exec"), "%f", folder)};
}

// A Nemo action offered for one selected folder; its text expands %-tokens, %% being one %.
inline std::optional<Offer> NemoOffer(const std::string& text, const std::string& folder,
                                      const std::string& language)
{
    const Groups groups = ReadKeyFile(text);
    const std::string group = "Nemo Action";
    if (!groups.count(group) || Get(groups, group, "Active") == "false" ||
        Get(groups, group, "Selection") != "s" || !Contains(List(Get(groups, group, "Extensions")), "dir"))
        return std::nullopt;
    std::string name;
    const std::string raw = GetLocalized(groups, group, "Name", language);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && (i + 1 == raw.size() || raw[++i] != '%'))
            throw std::runtime_error("a token in the menu text");
        name += raw[i];
    }
    return Offer{name, LaunchArguments(Get(groups, group, "Exec"), "%F", folder)};
}

// A Thunar "Send To" entry: an application entry, not hidden, for folders. It must stay out of the
// application menus (NoDisplay), so that it is no folder handler anywhere.
inline std::optional<Offer> SendToOffer(const std::string& text, const std::string& folder,
                                        const std::string& language)
{
    const Groups groups = ReadKeyFile(text);
    const std::string group = "Desktop Entry";
    if (Get(groups, group, "Type") != "Application" || Get(groups, group, "Hidden") == "true" ||
        Get(groups, group, "NoDisplay") != "true" ||
        !Contains(List(Get(groups, group, "MimeType")), "inode/directory"))
        return std::nullopt;
    return Offer{GetLocalized(groups, group, "Name", language),
                 LaunchArguments(Get(groups, group, "Exec"), "%f", folder)};
}

// What a nautilus-python extension offers, found by loading it in Python (nautilus_offer.py) with
// `mode` as that script names it, for a user of `language`.
inline std::optional<Offer> NautilusOffer(const std::string& text, const std::string& folder,
                                          const std::string& language, const std::string& mode = "file")
{
    const std::string python = "/usr/bin/python3";
    if (::access(python.c_str(), X_OK) != 0)
        throw std::runtime_error("/usr/bin/python3 is missing: install python3-gi");
    char extension[] = "/tmp/quillory-extension-XXXXXX.py";
    const int fd = ::mkstemps(extension, 3);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write the extension");
    ::close(fd);
    std::vector<std::string> arguments{python, QUILLORY_NAUTILUS_OFFER_SCRIPT, extension, folder, mode};
    std::vector<std::string> environment{"LC_ALL=" + (language.empty() ? std::string("C") : language)};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (!entry.starts_with("LANGUAGE=") && !entry.starts_with("LC_ALL=") && !entry.starts_with("LANG="))
            environment.push_back(entry);
    }
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (std::string& item : texts)
            out.push_back(item.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, python.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    ::unlink(extension);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the extension did not load (python3-gi is needed):\n" + text);
    if (output.empty())
        return std::nullopt;
    std::vector<std::string> fields;
    for (std::size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(output.substr(start, end - start));
    return Offer{fields.at(0), std::vector<std::string>(fields.begin() + 1, fields.end())};
}

// The files of the folder entry under the system data folder, the primary one first, each with
// what its file managers offer for a folder.
struct MenuFile
{
    using Reader = std::optional<Offer>(const std::string& text, const std::string& folder,
                                        const std::string& language);
    std::string path;
    std::function<Reader> read;

    // What the file offers for `folder` to a user of `language` ("" for the C locale).
    std::optional<Offer> offer(const std::string& text, const std::string& folder,
                               const std::string& language = "") const
    {
        return read(text, folder, language);
    }
};

inline const std::vector<MenuFile>& MenuFiles()
{
    static const std::vector<MenuFile> files = {
        {"file-manager/actions/quillory-folder.desktop",
         [](const std::string& text, const std::string& folder, const std::string& language) {
             return ActionsOffer(text, folder, language);
         }},
        {"kio/servicemenus/quillory-folder.desktop",
         [](const std::string& text, const std::string& folder, const std::string& language) {
             return ServiceMenuOffer(text, folder, false, language);
         }},
        {"kservices5/ServiceMenus/quillory-folder.desktop",
         [](const std::string& text, const std::string& folder, const std::string& language) {
             return ServiceMenuOffer(text, folder, true, language);
         }},
        {"nemo/actions/quillory-folder.nemo_action", NemoOffer},
        {"Thunar/sendto/quillory-folder.desktop", SendToOffer},
        {"nautilus-python/extensions/quillory-folder.py",
         [](const std::string& text, const std::string& folder, const std::string& language) {
             return NautilusOffer(text, folder, language);
         }},
    };
    return files;
}

} // namespace menu_reader
