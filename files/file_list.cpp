#include "files/file_list.h"

#include "files/folder_path.h"
#include "files/io_error.h"
#include "files/wildcard.h"
#include "rules/case_mapping.h"
#include "rules/file_extension.h"

#include <algorithm>

namespace quillory {

namespace {

std::vector<Text> SplitMask(const std::string& mask)
{
    std::vector<Text> patterns;
    size_t from = 0;
    for (;;) {
        const size_t at = mask.find(';', from);
        patterns.push_back(LowerAnsi(DecodeName(mask.substr(from, at - from))));
        if (at == std::string::npos)
            return patterns;
        from = at + 1;
    }
}

bool IsListed(std::string_view name, EntryKind kind)
{
    return (kind == EntryKind::File || kind == EntryKind::Link) && !name.starts_with('.');
}

// Puts the observer's cursor back however the reading ends.
class CursorGuard
{
public:
    explicit CursorGuard(FileListObserver* observer) : m_observer(observer) {}
    ~CursorGuard()
    {
        if (m_observer)
            m_observer->RestoreCursor();
    }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    FileListObserver* m_observer;
};

} // namespace

GlyphKind GlyphFor(std::string_view name)
{
    // Most extensions are plain ASCII, which needs no decoding: compared as bytes, ignoring case.
    const std::string_view asciiExtension = name.substr(std::min(name.rfind('.'), name.size()));
    if (std::all_of(asciiExtension.begin(), asciiExtension.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lower(asciiExtension);
        for (char& c : lower)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return (lower == ".exe" || lower == ".com" || lower == ".bat" || lower == ".pif")
                   ? GlyphKind::Executable
                   : GlyphKind::Unknown;
    }
    const Text extension = LowerAnsi(FileExtension(DecodeName(name)));
    return (extension == U".exe" || extension == U".com" || extension == U".bat" || extension == U".pif")
               ? GlyphKind::Executable
               : GlyphKind::Unknown;
}

std::string MaskForFilterText(const std::string& text)
{
    return text.empty() ? "*.*" : "*." + text + "*";
}

bool FilterAcceptsTypedCharacter(char32_t c)
{
    return c != U'.';
}

FileList::FileList(FileSystem& fileSystem, FileListObserver* observer)
    : m_fileSystem(fileSystem), m_observer(observer), m_listedFolder(fileSystem.CurrentFolder())
{
}

void FileList::StartReading()
{
    m_readingStarted = true;
    RescanFiles();
}

void FileList::SetListedFolder(const std::string& path)
{
    if (path == m_listedFolder)
        return;
    // A relative path is taken from the listed folder.
    if (m_fileSystem.IsFolder(m_listedFolder)) {
        try {
            m_fileSystem.ChangeFolder(m_listedFolder);
        } catch (const IoError&) {
            // Entering the old folder only helps a relative path; the new one decides below.
        }
    }
    m_fileSystem.ChangeFolder(path);
    m_listedFolder = m_fileSystem.CurrentFolder();
    RescanFiles();
}

void FileList::SetMask(const std::string& mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    RescanFiles();
}

void FileList::RescanFiles()
{
    if (!m_readingStarted)
        return;
    m_fileSystem.ChangeFolder(m_listedFolder);

    // The last reading of this folder knows the order of the names it read. Its entries view its
    // listing, which lives as long as they are needed.
    std::vector<FileEntry> previous;
    std::unique_ptr<const FolderListing> previousListing;
    if (m_entriesFolder == m_listedFolder) {
        previous = std::move(m_entries);
        previousListing = std::move(m_listing);
    }
    m_entries.clear();
    m_listing.reset();
    m_entriesFolder = m_listedFolder;
    m_selected = -1;
    CursorGuard cursor(m_observer);

    const std::vector<Text> patterns = SplitMask(m_mask);
    auto listing = std::make_unique<const FolderListing>(m_fileSystem.ReadCurrentListing());
    m_readError = m_fileSystem.ReadError();
    std::vector<std::string_view> names;
    names.reserve(listing->Count());
    for (const Text& pattern : patterns) {
        const bool everything = pattern == U"*.*" || pattern == U"*";
        for (size_t i = 0; i < listing->Count(); ++i) {
            const std::string_view name = listing->Name(i);
            if (!IsListed(name, listing->Kind(i)))
                continue;
            if (!everything && !MatchesWildcard(LowerAnsi(DecodeName(name)), pattern))
                continue;
            names.push_back(name);
            if (names.size() == 101 && m_observer)
                m_observer->SetWaitCursor();
        }
    }

    // A folder read in the same order as last time, name for name, needs no sorting: its entries
    // stand as they are.
    if (names.size() == previous.size() && m_readingOrder.size() == names.size() &&
        std::equal(names.begin(), names.end(), m_readingOrder.begin(),
                   [&](std::string_view name, uint32_t entry) { return previous[entry].name == name; })) {
        m_entries = std::move(previous);
        m_listing = std::move(previousListing);
        if (m_observer)
            m_observer->EntriesChanged();
        return;
    }

    std::vector<std::string_view> sortedBefore;
    sortedBefore.reserve(previous.size());
    for (const FileEntry& entry : previous)
        sortedBefore.push_back(entry.name);
    const std::vector<size_t> order = m_order.SortedIndexes(names, sortedBefore);
    sortedBefore = {};
    previous = {};
    previousListing.reset();
    std::vector<FileEntry> entries;
    entries.reserve(order.size());
    m_readingOrder.assign(order.size(), 0);
    for (size_t k = 0; k < order.size(); ++k) {
        // The names are visited in sorted order, out of the order they were read in: each one is
        // asked for from memory a few steps ahead.
        if (k + 8 < order.size())
            __builtin_prefetch(names[order[k + 8]].data());
        const std::string_view name = names[order[k]];
        entries.push_back({name, GlyphFor(name)});
        m_readingOrder[order[k]] = static_cast<uint32_t>(k);
    }
    m_entries = std::move(entries);
    m_listing = std::move(listing);
    if (m_observer)
        m_observer->EntriesChanged();
}

void FileList::SelectEntry(int index)
{
    m_selected = (index >= 0 && static_cast<size_t>(index) < m_entries.size()) ? index : -1;
    if (m_observer)
        m_observer->SelectionChanged();
}

std::string FileList::SelectedFilePath() const
{
    if (m_selected < 0)
        return {};
    return JoinPath(m_listedFolder, m_entries[static_cast<size_t>(m_selected)].name);
}

int FileList::FindEntry(std::string_view name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name)
            return static_cast<int>(i);
    }
    const Text wanted = LowerAnsi(DecodeName(name));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (LowerAnsi(DecodeName(m_entries[i].name)) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace quillory
