// The folder menu files as the start-up check finds them: any bytes in the places of the entry's
// six files and of the folder handler that earlier versions wrote. The input is cut at its first
// six zero bytes into the texts of those places, in the order of Place; an empty part leaves its
// place empty. Checks:
// - the string escapes give back any string, also through a key line read by the program and by
//   the file managers' rules (tests/settings/menu_file_reader.h, kept apart from the program);
// - reading an entry allocates in proportion to its text, also when a line or the body is
//   repeated many times over;
// - a command is taken for the program's own only when it is exactly the one the program writes
//   for a path it may write, and every file manager then runs that program on the folder;
// - the files the program writes for a menu text and a program (those the entry names, and one
//   of the input's parts as both) read back to that text, command and program, by the program and
//   by the file managers, also with the menu text's translations; an entry is disabled exactly
//   when it is incomplete; an entry read from any file and written again reads back the same;
// - the start-up check over the files: a malformed entry is reported and nothing is changed; an
//   entry without a command is left alone; with a command, a start without rights unchecks the
//   box, deletes the entry and reports the failed repair, and an administrator's start leaves
//   exactly the program's own six files, or, when someone else's file stands in one of the
//   others' places, reports that file and leaves no set that offers a command the others lack;
//   someone else's file is never replaced nor removed; the old folder handler goes exactly when
//   it is byte for byte the one earlier versions wrote; no temporary file stays behind.
#include "fuzz/allocation_count.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_folder.h"
#include "settings/context_menu_entry.h"
#include "settings/folder_menu_files.h"
#include "settings/folder_menu_store.h"
#include "settings/key_file.h"
#include "settings/key_store_error.h"
#include "settings/registry.h"
#include "settings/store_syntax_error.h"
#include "settings/system_key_stores.h"
#include "tests/settings/menu_file_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace quillory;
using quillory::fuzz::AllocatesInProportion;
using quillory::fuzz::AllocationCount;
using quillory::fuzz::Check;
using quillory::fuzz::FileBytes;
using quillory::fuzz::Hash;
using quillory::fuzz::Repeated;
namespace fs = std::filesystem;

namespace {

// The folder the user picks: every character that the quoting of a command line must keep.
const std::string kFolder = "/home/me/a folder \"with\" $HOME `id` \\ 100% %f %F";

// The places under the data folder, in the order the input's parts fill them: the primary file,
// the KDE 6 and KDE 5 service menus, the Nemo action, the old folder handler, the Thunar "Send To"
// entry, the Nautilus extension.
enum Place { kPrimary, kServiceMenu6, kServiceMenu5, kNemo, kOldHandler, kSendTo, kNautilus, kPlaceCount };

const std::array<std::string, kPlaceCount>& PlacePaths()
{
    static const std::array<std::string, kPlaceCount> paths = {
        menu_reader::MenuFiles()[0].path,   menu_reader::MenuFiles()[1].path,
        menu_reader::MenuFiles()[2].path,   menu_reader::MenuFiles()[3].path,
        FolderMenuStore::kOldFolderHandler, menu_reader::MenuFiles()[4].path,
        menu_reader::MenuFiles()[5].path};
    return paths;
}

// The places that follow the primary file, and the test of each that a file there is of its kind.
constexpr Place kFollowers[] = {kServiceMenu6, kServiceMenu5, kNemo, kSendTo, kNautilus};

void CheckFormat(Place place, std::string_view text)
{
    switch (place) {
    case kNemo:
        return CheckNemoAction(text);
    case kSendTo:
        return CheckSendToEntry(text);
    case kNautilus:
        return CheckNautilusExtension(text);
    default:
        return CheckServiceMenu(text);
    }
}

// The catalogues' translations of a menu text, as the window hands them over.
const std::vector<LocalizedText> kTranslations = {{"de", "Quillory hier starten"},
                                                  {"en", "Open Quillory in 100% of this folder"}};

// The program paths the start-up check runs with: a plain one, spaces, every character the
// quoting escapes, and a path that cannot be written into a command at all.
const std::string kProgramPaths[] = {
    "/opt/quillory/bin/quillory",
    "/home/me/My Programs/Quillory 1.15/quillory",
    "/opt/it's \"quoted\"/$HOME/`id`/back\\slash/quillory",
    " /opt/\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B/tab\there;&|/quillory",
    "/opt/100%/quillory",
};

using Arguments = std::vector<std::string>;

// What a file manager runs for a command line; nothing for a line it would not run as written.
std::optional<Arguments> Launch(std::string_view command, std::string_view placeholder)
{
    try {
        return menu_reader::LaunchArguments(std::string(command), std::string(placeholder), kFolder);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

bool Offers(const std::optional<menu_reader::Offer>& offer, const std::string& name,
            const std::string& program)
{
    return offer && offer->text == name && offer->arguments == Arguments{program, kFolder};
}

// Reads a file as the file managers would, or nothing where their rules refuse it.
template <class Reader> std::optional<menu_reader::Offer> OfferOf(const std::string& text, Reader reader)
{
    try {
        return reader(text);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

void CheckEscapes(std::string_view text)
{
    const std::string escaped = EscapeDesktopString(text);
    Check(escaped.find_first_of("\n\r\t") == std::string::npos && !escaped.starts_with(' '),
          "an escaped string is one line that starts with no blank");
    Check(UnescapeDesktopString(escaped) == text, "unescaping gives back any escaped string");
    const std::string file = "[Group]\nKey=" + escaped + "\n";
    const KeyFile read = ParseKeyFile(file);
    Check(read.Group("Group") && read.Group("Group")->String("Key") == text,
          "a string written into a key line reads back");
    Check(menu_reader::ReadKeyFile(file)["Group"]["Key"] == text,
          "the file managers read back a string written into a key line");
}

// A command is the program's own only as the program writes it, and then the file managers run
// exactly that program on the folder.
void CheckCommand(std::string_view command, std::string_view placeholder)
{
    const std::optional<std::string> program = ProgramOfFolderCommand(command, placeholder);
    if (!program)
        return;
    Check(UnsafeProgramPathReason(*program).empty(), "a command's program is a path the program may write");
    Check(FolderCommand(*program, placeholder) == command,
          "a command is taken for the program's own only exactly");
    Check(Launch(command, placeholder) == Arguments{*program, kFolder},
          "the file managers run the program that a command is taken to start");
}

// Any path as a program: its command reads back to it when it may be written and is never taken
// for the program's own otherwise; quoted as an argument, it reaches the program as it is.
void CheckProgramPath(const std::string& path)
{
    const bool safe = UnsafeProgramPathReason(path).empty();
    for (const std::string_view placeholder : {kFilePlaceholder, kNemoPlaceholder}) {
        const std::string command = FolderCommand(path, placeholder);
        const std::optional<std::string> program = ProgramOfFolderCommand(command, placeholder);
        Check(program == (safe ? std::optional(path) : std::nullopt),
              "the program's command gives back exactly a path it may write");
        if (safe)
            Check(Launch(command, placeholder) == Arguments{path, kFolder},
                  "the file managers run exactly the program on the folder");
    }
    Check(Launch(QuoteExecArgument(path), kFilePlaceholder) == Arguments{path},
          "a quoted argument reaches the program as it is");
}

// The primary file written for `entry`, read back by the program and by the file managers.
void CheckWrittenEntry(const FolderEntry& entry)
{
    try {
        Check(ParseActionsEntry(FormatActionsEntry(entry, kTranslations)).name == entry.name,
              "an entry with its translations reads back as the program's own text");
    } catch (const StoreSyntaxError&) {
        Check(false, "the program reads the primary file it writes with translations");
    }
    const std::string text = FormatActionsEntry(entry, {});
    FolderEntry read;
    try {
        read = ParseActionsEntry(text);
    } catch (const StoreSyntaxError&) {
        Check(false, "the program reads the primary file it writes");
    }
    Check(read.name == entry.name && read.exec == entry.exec, "an entry reads back as written");
    Check(FormatActionsEntry(read, {}) == text, "an entry read back is written the same");
    const std::optional<std::string> enabled = ParseKeyFile(text).groups.front().String("Enabled");
    Check(enabled == (entry.IsComplete() ? std::nullopt : std::optional<std::string>("false")),
          "an entry is disabled exactly when it is incomplete");
    const std::optional<menu_reader::Offer> offer =
        OfferOf(text, [](const std::string& t) { return menu_reader::ActionsOffer(t, kFolder); });
    if (!entry.IsComplete())
        Check(!offer, "the file managers offer no incomplete entry");
    else if (const auto program = ProgramOfFolderCommand(*entry.exec, kFilePlaceholder))
        Check(Offers(offer, entry.name, *program), "the file managers offer the entry's text and program");
}

// The other files written for a menu text and a program: each is of its format and is read back,
// by the program and by the file managers, as that text and exactly that program.
void CheckWrittenFollowers(const std::string& name, const std::string& program)
{
    const std::string service = FormatServiceMenu({name, {}}, program);
    const std::string nemo = FormatNemoAction({name, {}}, program);
    const std::string sendTo = FormatSendToEntry({name, {}}, program);
    const std::string extension = FormatNautilusExtension({name, kTranslations}, program);
    try {
        CheckServiceMenu(service);
        CheckNemoAction(nemo);
        CheckSendToEntry(sendTo);
        CheckNautilusExtension(extension);
    } catch (const StoreSyntaxError&) {
        Check(false, "the program takes the files it writes for its own");
    }
    Check(ProgramOfServiceMenu(service) == program && ProgramOfNemoAction(nemo) == program &&
              ProgramOfSendToEntry(sendTo) == program && ProgramOfNautilusExtension(extension) == program,
          "the program of each file reads back as written");
    Check(
        Offers(OfferOf(sendTo, [](const std::string& t) { return menu_reader::SendToOffer(t, kFolder, ""); }),
               name, program),
        "Thunar offers the menu text and runs the program");
    const KeyFile serviceFile = ParseKeyFile(service);
    const KeyFileGroup* action = serviceFile.Group("Desktop Action openFolder");
    Check(action && action->String("Name") == name &&
              ProgramOfFolderCommand(action->String("Exec").value_or(""), kFilePlaceholder) == program,
          "a service menu reads back as written");
    const KeyFile nemoFile = ParseKeyFile(nemo);
    const KeyFileGroup* nemoAction = nemoFile.Group("Nemo Action");
    Check(nemoAction &&
              ProgramOfFolderCommand(nemoAction->String("Exec").value_or(""), kNemoPlaceholder) == program,
          "a Nemo action reads back as written");
    for (const bool kde5 : {false, true}) {
        Check(Offers(OfferOf(service,
                             [kde5](const std::string& t) {
                                 return menu_reader::ServiceMenuOffer(t, kFolder, kde5, "");
                             }),
                     name, program),
              "Dolphin offers the menu text and runs the program");
    }
    Check(Offers(OfferOf(nemo, [](const std::string& t) { return menu_reader::NemoOffer(t, kFolder, ""); }),
                 name, program),
          "Nemo offers the menu text and runs the program");
}

// Every file the program writes for a menu text and a program path, whole and incomplete.
void CheckWrittenFiles(const std::string& name, const std::string& program)
{
    CheckWrittenEntry({name, std::nullopt});
    CheckWrittenEntry({name, ""});
    CheckWrittenEntry({name, program});
    if (!UnsafeProgramPathReason(program).empty())
        return;
    CheckWrittenEntry({name, FolderCommand(program, kFilePlaceholder)});
    CheckWrittenFollowers(name, program);
}

struct Reading
{
    std::optional<FolderEntry> entry;
    std::size_t errorLine = 0;
    std::string error;
};

// Reads a primary file; what reading allocates stays in proportion to the text.
Reading ReadEntry(std::string_view text)
{
    Reading reading;
    const std::size_t allocated = AllocationCount::Of([&] {
        try {
            reading.entry = ParseActionsEntry(text);
        } catch (const StoreSyntaxError& error) {
            reading.errorLine = error.Line();
            reading.error = error.what();
        }
    });
    Check(AllocatesInProportion(allocated, text.size()), "reading allocates in proportion to the text");
    if (!reading.entry) {
        Check(!reading.error.empty(), "a refusal says why");
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        Check(reading.errorLine >= 1 && reading.errorLine <= lines, "a refusal names a line of the text");
    }
    return reading;
}

// The folder handler exactly as earlier versions wrote it, recognised line by line: fixed lines
// around a Name line and an optional Exec line, both written with the string escapes, and
// Hidden=true exactly when the name or the command was missing or empty.
bool IsOldFolderHandler(std::string_view text)
{
    constexpr std::string_view head = "[Desktop Entry]\nType=Application\nName=";
    constexpr std::string_view tail = "MimeType=inode/directory;\nNoDisplay=true\nTerminal=false\n";
    const auto takeLine = [&text]() -> std::optional<std::string_view> {
        const std::size_t end = text.find('\n');
        if (end == text.npos)
            return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        return line;
    };
    const auto written = [](std::string_view raw) {
        return EscapeDesktopString(UnescapeDesktopString(raw)) == raw;
    };
    if (!text.starts_with(head))
        return false;
    text.remove_prefix(head.size());
    const std::optional<std::string_view> name = takeLine();
    std::optional<std::string_view> exec;
    if (text.starts_with("Exec=")) {
        text.remove_prefix(5);
        exec = takeLine();
        if (!exec)
            return false;
    }
    if (!name || !text.starts_with(tail))
        return false;
    text.remove_prefix(tail.size());
    const bool incomplete = name->empty() || !exec || exec->empty();
    return text == (incomplete ? "Hidden=true\n" : "") && written(*name) && (!exec || written(*exec));
}

// Whether a text in one of the others' places is a file of that place's format, which the program
// takes for its own.
bool IsOfFormat(Place place, const std::string& text)
{
    try {
        CheckFormat(place, text);
        return true;
    } catch (const StoreSyntaxError&) {
        return false;
    }
}

using Files = std::array<std::optional<std::string>, kPlaceCount>;

const fs::path& ScratchPath()
{
    static const quillory::fuzz::ScratchFolder folder("quillory-folder-menu-fuzz");
    return folder.Path();
}

// The contents of the places; no other file may be under the data folder.
Files ReadPlaces(const fs::path& share)
{
    Files files;
    std::size_t found = 0;
    for (std::size_t place = 0; place < kPlaceCount; ++place) {
        if (fs::exists(share / PlacePaths()[place])) {
            files[place] = FileBytes(share / PlacePaths()[place]);
            ++found;
        }
    }
    std::size_t all = 0;
    for (const auto& entry : fs::recursive_directory_iterator(share))
        all += entry.is_directory() ? 0 : 1;
    Check(all == found, "no file but the entry's own stays in the data folder");
    return files;
}

struct Window
{
    struct Admin : AdminCheck
    {
        bool admin = false;
        bool IsUserAdmin() const override { return admin; }
        std::optional<UntrustedProgram> WhyProgramIsUntrusted(const std::string&) const override
        {
            return std::nullopt;
        }
    } admin;
    struct Program : ProgramLocation
    {
        std::string path;
        std::string ProgramFilePath() const override { return path; }
    } program;
    struct Box : CheckBox
    {
        bool checked = false;
        std::function<void()> onClick;
        bool Checked() const override { return checked; }
        void SetChecked(bool state) override
        {
            if (state == checked)
                return;
            checked = state;
            onClick();
        }
        void ShowChecked(bool state) override { checked = state; }
        void ShowUntrustedProgram(const std::optional<UntrustedProgram>&) override {}
    } box;
    struct Messages : MessageBoxes
    {
        std::vector<std::string> shown;
        void ShowConfirmation(const std::string& message) override { shown.push_back(message); }
        void ShowUntrustedProgram(const UntrustedProgram& untrusted) override
        {
            shown.push_back(untrusted.path);
        }
    } messages;
};

// Runs the start-up check over the input's files and checks what it leaves.
void CheckStartup(const Files& before, const Reading& primary, bool admin, const std::string& programPath)
{
    const fs::path share = ScratchPath() / "share";
    std::error_code ignored;
    fs::remove_all(share, ignored);
    fs::create_directories(share);
    for (std::size_t place = 0; place < kPlaceCount; ++place) {
        if (!before[place])
            continue;
        const fs::path file = share / PlacePaths()[place];
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << *before[place];
    }

    SystemKeyStores stores(ScratchPath() / "user.reg", share);
    Window window;
    window.admin.admin = admin;
    window.program.path = programPath;
    ContextMenuEntry entry(stores, window.admin, window.program, window.box, window.messages);
    window.box.onClick = [&entry] { entry.AutorunCheckBoxClick(); };
    Registry registry(stores);
    std::optional<std::string> error;
    try {
        entry.CheckAndRepair(registry);
    } catch (const KeyStoreError& raised) {
        error = raised.what();
    }
    const Files after = ReadPlaces(share);
    const auto path = [&share](Place place) { return (share / PlacePaths()[place]).string(); };

    const bool oldRemoved = admin && before[kOldHandler] && IsOldFolderHandler(*before[kOldHandler]);
    Check(after[kOldHandler] == (oldRemoved ? std::nullopt : before[kOldHandler]),
          "the old folder handler goes exactly when it is the one earlier versions wrote");
    std::optional<Place> foreign;
    for (const Place place : kFollowers) {
        if (before[place] && !IsOfFormat(place, *before[place])) {
            Check(after[place] == before[place], "someone else's file is never replaced nor removed");
            foreign = foreign.value_or(place);
        }
    }
    const auto unchanged = [&] {
        for (std::size_t place = 0; place < kPlaceCount; ++place) {
            if (place != kOldHandler && after[place] != before[place])
                return false;
        }
        return true;
    };

    const std::string unsafe = UnsafeProgramPathReason(programPath);
    if (!before[kPrimary] || (primary.entry && !primary.entry->exec)) {
        Check(!error && !window.box.checked && window.messages.shown.empty() && unchanged(),
              "without a command the start-up check unchecks the box and changes nothing");
    } else if (!primary.entry) {
        Check(error == KeyStoreError::Unreadable(path(kPrimary), primary.errorLine, primary.error).what(),
              "a malformed entry is reported with its file and line");
        Check(unchanged(), "a malformed entry is left as it is");
    } else if (!admin) {
        // The box is unchecked again, which deletes the entry; the repair then has no key to write.
        Check(!window.box.checked &&
                  window.messages.shown == std::vector<std::string>{std::string(kAdminRequiredMessage)},
              "without rights the box is unchecked and the user told");
        Check(error == (unsafe.empty() ? KeyStoreError::FailedToSetData("")
                                       : KeyStoreError::UnsafeProgramPath(programPath, unsafe))
                           .what(),
              "without rights the repair fails on the deleted entry");
        Check(!after[kPrimary], "without rights the entry is deleted");
        for (const Place place : kFollowers)
            Check(!after[place] || !IsOfFormat(place, *after[place]),
                  "deleting the entry deletes the others");
    } else if (!unsafe.empty()) {
        Check(error == KeyStoreError::UnsafeProgramPath(programPath, unsafe).what() && unchanged(),
              "a program path that cannot be written is refused before anything is written");
    } else if (foreign) {
        const std::string text = *before[*foreign];
        std::size_t line = 0;
        std::string reason;
        try {
            CheckFormat(*foreign, text);
        } catch (const StoreSyntaxError& syntax) {
            line = syntax.Line();
            reason = syntax.what();
        }
        Check(error == KeyStoreError::Unreadable(path(*foreign), line, reason).what(),
              "someone else's file in the others' place is reported");
        // The menu text may have been written with a command that the others cannot follow; a
        // command the others would have to offer is never written while they cannot.
        if (after[kPrimary] != before[kPrimary]) {
            Check(after[kPrimary].has_value(), "an administrator's start keeps the entry");
            const FolderEntry written = ParseActionsEntry(*after[kPrimary]);
            Check(!written.exec || !ProgramOfFolderCommand(*written.exec, kFilePlaceholder),
                  "no command is written that the others cannot offer");
            for (const Place place : kFollowers)
                Check(!after[place] || !IsOfFormat(place, *after[place]),
                      "without the program's command the others are removed");
        }
    } else {
        const std::string name(kMenuText);
        Check(!error && window.box.checked && window.messages.shown.empty(),
              "an administrator's start keeps the box checked without a message");
        Check(after[kPrimary] == FormatActionsEntry({name, ExpectedCommand(programPath)}, {}) &&
                  after[kServiceMenu6] == FormatServiceMenu({name, {}}, programPath) &&
                  after[kServiceMenu5] == FormatServiceMenu({name, {}}, programPath) &&
                  after[kNemo] == FormatNemoAction({name, {}}, programPath) &&
                  after[kSendTo] == FormatSendToEntry({name, {}}, programPath) &&
                  after[kNautilus] == FormatNautilusExtension({name, {}}, programPath),
              "an administrator's start leaves exactly the program's own files");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    AllocationCount::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::uint64_t hash = Hash(text);

    // The parts: each of the first places takes the text up to the next zero byte, the last place
    // the rest.
    Files files;
    std::string_view rest = text;
    for (std::size_t place = 0; place < kPlaceCount && !rest.empty(); ++place) {
        const std::size_t end = place + 1 < kPlaceCount ? rest.find('\0') : rest.npos;
        const std::string_view part = rest.substr(0, end);
        if (!part.empty())
            files[place] = std::string(part);
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    }

    CheckEscapes(text);
    UnescapeDesktopString(text);
    std::vector<std::string> parts;
    for (const auto& part : files) {
        if (!part)
            continue;
        CheckCommand(*part, kFilePlaceholder);
        CheckCommand(*part, kNemoPlaceholder);
        parts.push_back(*part);
    }
    // One part, as a menu text and as a program path: writing every file for every part would
    // take most of the run.
    std::vector<std::pair<std::string, std::string>> written;
    if (!parts.empty()) {
        const std::string& part = parts[(hash >> 24) % parts.size()];
        CheckProgramPath(part);
        written.emplace_back(part, part);
    }

    const Reading primary = ReadEntry(files[kPrimary].value_or(""));
    std::optional<std::string> ownProgram;
    if (primary.entry) {
        CheckWrittenEntry(*primary.entry);
        if (primary.entry->exec) {
            CheckCommand(*primary.entry->exec, kFilePlaceholder);
            ownProgram = ProgramOfFolderCommand(*primary.entry->exec, kFilePlaceholder);
            if (ownProgram)
                written.emplace_back(primary.entry->name, *ownProgram);
        }
    }
    for (const auto& [name, program] : written)
        CheckWrittenFiles(name, program);
    if (hash % 4 == 0 && files[kPrimary])
        ReadEntry(Repeated(*files[kPrimary], hash >> 2));

    // The start-up check, with or without rights, for one of the program paths or for the program
    // that the entry names, which finds its command current.
    const std::size_t choice = (hash >> 8) % (std::size(kProgramPaths) + 1);
    const std::string& programPath =
        choice < std::size(kProgramPaths) ? kProgramPaths[choice] : ownProgram.value_or(kProgramPaths[0]);
    CheckStartup(files, primary, (hash >> 16) % 4 != 0, programPath);
    return 0;
}
