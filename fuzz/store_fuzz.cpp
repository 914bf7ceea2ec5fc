// The settings store as users and other programs leave it: any bytes as the file user.reg. Checks
// that a well-formed file written back unchanged is byte for byte the file read; that one edit
// (a string written into an existing key) changes only the lines of that value and keeps every
// other value; that a malformed file is refused with its line and a message, by the document and
// by the store, and is never rewritten; and that reading allocates in proportion to the file, also
// when the file's body or one of its lines is repeated many times over (which shows a reader that
// copies what it has read again at each line). Reading time is left to libFuzzer's -timeout.
#include "fuzz/allocation_count.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_folder.h"
#include "rules/text.h"
#include "settings/key_store_error.h"
#include "settings/reg_file.h"
#include "settings/reg_file_store.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

struct Reading
{
    std::optional<RegFileDocument> document;
    std::size_t errorLine = 0;
    std::string error;
    std::size_t allocated = 0;
};

Reading Read(std::string_view text)
{
    Reading reading;
    reading.allocated = AllocationCount::Of([&] {
        try {
            reading.document = RegFileDocument::Parse(text);
        } catch (const StoreSyntaxError& error) {
            reading.errorLine = error.Line();
            reading.error = error.what();
        }
    });
    Check(AllocatesInProportion(reading.allocated, text.size()),
          "reading allocates in proportion to the text");
    return reading;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

struct Line
{
    std::string_view text, eol;
};

// The lines of a text with their line ends, as the document keeps them (a UTF-8 mark before the
// first line is not part of it).
std::vector<Line> Lines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        Line line{text.substr(0, newline), {}};
        if (newline != text.npos) {
            line.eol = text.substr(newline, 1);
            if (line.text.ends_with('\r')) {
                line.text.remove_suffix(1);
                line.eol = text.substr(newline - 1, 2);
            }
        }
        lines.push_back(line);
        text.remove_prefix(newline == text.npos ? text.size() : newline + 1);
    }
    return lines;
}

struct Place
{
    std::string root, path, name;
};

// The values a reader of the text sees named, plus a new name in each key and in the parent of
// each key: the places an edit may go to.
std::vector<Place> NamedPlaces(std::string_view text)
{
    std::vector<Place> places;
    std::optional<Place> key;
    for (const Line& line : Lines(text)) {
        const std::string_view trimmed = Trim(line.text);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            const std::string_view full = trimmed.substr(1, trimmed.size() - 2);
            key.reset();
            if (full.starts_with('-'))
                continue;
            const std::size_t slash = full.find('\\');
            key = Place{std::string(full.substr(0, slash)),
                        slash == full.npos ? std::string() : std::string(full.substr(slash + 1)), "New"};
            places.push_back(*key);
            if (const std::size_t up = key->path.rfind('\\'); up != std::string::npos)
                places.push_back({key->root, key->path.substr(0, up), "New"});
        } else if (key && trimmed.starts_with('@')) {
            places.push_back({key->root, key->path, ""});
        } else if (key && trimmed.starts_with('"')) {
            std::string name;
            for (std::size_t i = 1; i < trimmed.size() && trimmed[i] != '"'; ++i)
                name += trimmed[i] == '\\' && i + 1 < trimmed.size() ? trimmed[++i] : trimmed[i];
            places.push_back({key->root, key->path, name});
        }
    }
    return places;
}

// One string value set on one place: the lines outside it are kept (a line break added to a
// last line that had none aside), the value reads back, and every other value reads as before.
void CheckEdit(std::string_view text, const RegFileDocument& original, const std::vector<Place>& places,
               const Place& place, const std::string& value)
{
    RegFileDocument document = original;
    if (!document.SetString(place.root, place.path, place.name, value)) {
        Check(document.Serialize() == original.Serialize(), "a refused edit changes nothing");
        const auto carries = [](std::string_view s) {
            return s.find_first_of(std::string_view("\r\n\0", 3)) == s.npos && IsValidUtf8(s);
        };
        Check(!carries(value) || !carries(place.name) || !original.HasKey(place.root, place.path),
              "an edit of an existing key is refused only for a line break, a zero or bytes that are not "
              "UTF-8 in the text");
        return;
    }
    const std::string edited = document.Serialize();
    const Reading reread = Read(edited);
    Check(reread.document.has_value(), "an edited document reads back");
    Check(reread.document->Serialize() == edited, "an edited document round-trips");
    Check(reread.document->Value(place.root, place.path, place.name) == StoredValue{kTypeString, value, true},
          "the edited value reads back");
    for (const Place& other : places) {
        if (SameName(other.root, place.root) && SameName(other.path, place.path) &&
            SameName(other.name, place.name))
            continue;
        Check(reread.document->Value(other.root, other.path, other.name) ==
                  original.Value(other.root, other.path, other.name),
              "an edit keeps every other value");
    }

    // Line by line: the lines before and after the change are the old ones, with the same line
    // ends; the old lines between them are one value (its first line and those it continues on),
    // the new ones the value's line, after a new key line when the key had no section of its own.
    const std::vector<Line> before = Lines(text), after = Lines(edited);
    std::size_t same = 0;
    while (same < before.size() && same < after.size() && before[same].text == after[same].text)
        ++same;
    std::size_t sameAtEnd = 0;
    while (sameAtEnd < before.size() - same && sameAtEnd < after.size() - same &&
           before[before.size() - 1 - sameAtEnd].text == after[after.size() - 1 - sameAtEnd].text)
        ++sameAtEnd;
    const auto keptEnd = [&](std::size_t oldIndex, std::size_t newIndex) {
        return after[newIndex].eol == before[oldIndex].eol ||
               (oldIndex + 1 == before.size() && before[oldIndex].eol.empty());
    };
    for (std::size_t i = 0; i < same; ++i)
        Check(keptEnd(i, i), "an edit keeps the line ends before it");
    for (std::size_t i = 1; i <= sameAtEnd; ++i)
        Check(keptEnd(before.size() - i, after.size() - i), "an edit keeps the line ends after it");

    const std::size_t removed = before.size() - same - sameAtEnd;
    const std::size_t added = after.size() - same - sameAtEnd;
    if (removed > 0) {
        const std::string_view first = Trim(before[same].text);
        Check(first.starts_with('"') || first.starts_with('@'), "an edit replaces only a value's lines");
    }
    Check(added > 0 || removed == 0, "an edit writes the value's line");
    Check(added <= 3, "an edit adds at most a blank line, a key line and the value's line");
    if (added > 0) {
        const std::string_view line = after[same + added - 1].text;
        Check(line.starts_with('"') || line.starts_with('@'), "an edit writes the value's line");
    }
    if (added >= 2) {
        const std::string_view header = after[same + added - 2].text;
        Check(removed == 0 && header.starts_with('[') && header.ends_with(']'),
              "a new section is a key line and the value's line");
    }
    if (added == 3)
        Check(after[same].text.empty(), "a new section follows a blank line");
}

const fs::path& StoreFolder()
{
    static const quillory::fuzz::ScratchFolder folder("quillory-store-fuzz");
    return folder.Path();
}

void CheckOnlyTheStoreFile(const fs::path& file)
{
    auto entries = fs::directory_iterator(file.parent_path());
    Check(std::distance(fs::begin(entries), fs::end(entries)) == 1, "the store leaves no other file");
}

// The store over the same bytes as its file: it reads what the document reads, makes the same
// edit, and refuses a malformed file in every operation without rewriting it.
void CheckStore(std::string_view text, const Reading& reading, const Place& place, const std::string& value)
{
    const fs::path file = StoreFolder() / "user.reg";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        Check(out.good(), "the store's file is written");
    }
    RegFileStore store(file, std::string(kRoot));
    if (!reading.document) {
        const std::string expected = "The file " + file.string() + " cannot be read (line " +
                                     std::to_string(reading.errorLine) + ": " + reading.error +
                                     "); it was left unchanged";
        const auto refused = [&](const auto& operation) {
            try {
                operation();
            } catch (const KeyStoreError& error) {
                return error.what() == expected;
            }
            return false;
        };
        Check(refused([&] { store.OpenKey(place.path, false); }), "a malformed store is refused");
        Check(refused([&] { store.OpenKey(place.path, true); }), "a malformed store is refused");
        Check(refused([&] { store.ReadValue(place.path, place.name); }), "a malformed store is refused");
        Check(refused([&] { store.WriteString(place.path, place.name, value); }),
              "a malformed store is refused");
        Check(refused([&] { store.DeleteKey(place.path); }), "a malformed store is refused");
        Check(FileBytes(file) == text, "a malformed store is never rewritten");
        CheckOnlyTheStoreFile(file);
        return;
    }
    Check(store.ReadValue(place.path, place.name) == reading.document->Value(kRoot, place.path, place.name),
          "the store reads what the document reads");
    RegFileDocument document = *reading.document;
    const bool edited = document.SetString(kRoot, place.path, place.name, value);
    Check(store.WriteString(place.path, place.name, value) == edited, "the store edits as the document");
    Check(FileBytes(file) == (edited ? document.Serialize() : std::string(text)),
          "the store writes what the document serializes");
    CheckOnlyTheStoreFile(file);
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
    const Reading reading = Read(text);
    const std::vector<Place> places = NamedPlaces(text);
    const std::uint64_t hash = Hash(text);
    static const std::string values[] = {
        "",         ",.;!",   "C:\\a \"b\"", "\xD0\xBF\xD1\x83\xD0\xBD\xD0\xBA\xD1\x82",
        "\xFF\xFE", " [x]\t", "two\nlines"};
    const std::string& value = values[hash % std::size(values)];
    const Place place = places.empty() ? Place{std::string(kRoot), "Software\\Quillory", ""}
                                       : places[(hash >> 8) % places.size()];

    if (reading.document) {
        // A zero-byte file is an empty store, which is written as its header line.
        if (!text.empty())
            Check(reading.document->Serialize() == text, "a well-formed text comes back byte for byte");
        CheckEdit(text, *reading.document, places, place, value);
    } else {
        Check(!reading.error.empty(), "a refusal says why");
        Check(reading.errorLine >= 1 && reading.errorLine <= std::max<std::size_t>(1, Lines(text).size()),
              "a refusal names a line of the text");
    }
    CheckStore(text, reading, place, value);

    // The text made large by repetition: reading it still allocates in proportion. Either its body
    // (all but the first line) or one of its lines is repeated, which stretches a construct that
    // spans lines, such as a value continued over many. Done for one input in four, chosen by its
    // bytes, as it takes longer than all the rest.
    if (hash % 4 == 0)
        Read(Repeated(text, hash >> 2));
    return 0;
}
