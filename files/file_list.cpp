#include "files/file_list.h"

#include "files/folder_path.h"
#include "files/io_error.h"
#include "files/wildcard.h"
#include "rules/case_mapping.h"
#include "rules/file_extension.h"

#include <algorithm>
#include <optional>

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

// The items of `listing` that `chosen` picks, in the user's order; the names of `sortedBefore`, an
// earlier reading's in that order, keep theirs.
template <class Chosen>
std::vector<uint32_t> SortedItems(const FolderListing& listing, Chosen chosen, const NameOrder& order,
                                  const std::vector<std::string_view>& sortedBefore = {})
{
    std::vector<uint32_t> files;
    std::vector<std::string_view> names;
    files.reserve(listing.Count());
    names.reserve(listing.Count());
    for (size_t i = 0; i < listing.Count(); ++i) {
        if (chosen(i)) {
            files.push_back(static_cast<uint32_t>(i));
            names.push_back(listing.Name(i));
        }
    }
    std::vector<uint32_t> sorted;
    sorted.reserve(files.size());
    for (const size_t k : order.SortedIndexes(names, sortedBefore))
        sorted.push_back(files[k]);
    return sorted;
}

} // namespace

OrderedReading ReadOrdered(FileSystem& fileSystem, const NameOrder& order)
{
    OrderedReading reading;
    fileSystem.ReadCurrentListing(reading.listing);
    reading.readError = fileSystem.ReadError();
    reading.sortedBy = order.Order();
    const FolderListing& listing = reading.listing;
    reading.order = SortedItems(
        listing, [&](size_t i) { return IsListed(listing.Name(i), listing.Kind(i)); }, order);
    return reading;
}

GlyphKind GlyphFor(std::string_view name)
{
    // Most extensions are plain ASCII, which needs no decoding: compared as bytes, ignoring case.
    const std::string_view asciiExtension = name.substr(std::min(name.rfind('.'), name.size()));
    if (std::all_of(asciiExtension.begin(), asciiExtension.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (asciiExtension.size() != 4)
            return GlyphKind::Unknown;
        char lower[4];
        for (size_t i = 0; i < 4; ++i)
            lower[i] = AsciiLower(asciiExtension[i]);
        const std::string_view extension(lower, 4);
        return (extension == ".exe" || extension == ".com" || extension == ".bat" || extension == ".pif")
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
    ChangeListedFolder(path, nullptr, 0, nullptr);
}

void FileList::SetListedFolder(const std::string& path, FolderListing&& reading, int readError)
{
    ChangeListedFolder(path, std::make_unique<FolderListing>(std::move(reading)), readError, nullptr);
}

void FileList::SetListedFolder(const std::string& path, OrderedReading&& reading)
{
    ChangeListedFolder(path, std::make_unique<FolderListing>(std::move(reading.listing)), reading.readError,
                       &reading.order, reading.sortedBy);
}

void FileList::ListAnew(const std::string& path, OrderedReading&& reading)
{
    if (path != m_listedFolder || !m_readingStarted) {
        SetListedFolder(path, std::move(reading));
        return;
    }
    Give(std::make_unique<FolderListing>(std::move(reading.listing)), reading.readError, &reading.order,
         reading.sortedBy);
    RescanFiles();
}

void FileList::ListAnew(const std::string& path, FolderListing&& reading, int readError)
{
    if (path != m_listedFolder || !m_readingStarted) {
        SetListedFolder(path, std::move(reading), readError);
        return;
    }
    Give(std::make_unique<FolderListing>(std::move(reading)), readError, nullptr);
    RescanFiles();
}

void FileList::Give(std::unique_ptr<FolderListing> reading, int readError, std::vector<uint32_t>* order,
                    ListOrder sortedBy)
{
    m_given = std::move(reading);
    m_givenError = readError;
    m_givenOrder.reset();
    m_givenSortedBy = sortedBy;
    if (m_given && order != nullptr)
        m_givenOrder = std::move(*order);
}

void FileList::ChangeListedFolder(const std::string& path, std::unique_ptr<FolderListing> reading,
                                  int readError, std::vector<uint32_t>* order, ListOrder sortedBy)
{
    if (path == m_listedFolder) {
        // Nothing is read now; before the first reading, the newer reading waits for it.
        if (!m_readingStarted && reading)
            Give(std::move(reading), readError, order, sortedBy);
        return;
    }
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
    Give(std::move(reading), readError, order, sortedBy);
    RescanFiles();
}

void FileList::SetMask(const std::string& mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    // Where the folder's changes are followed, the names already read, in the order already known,
    // serve the new mask: a key typed into the filter of a big folder reads and sorts nothing.
    if (m_maskUsesLastReading && m_readingStarted && m_listing && m_entriesFolder == m_listedFolder &&
        !m_given && !m_sortsMatchingOnly) {
        m_selected = -1;
        CursorGuard cursor(m_observer);
        m_entries.clear();
        m_entriesMask = m_mask;
        ListMatchedFiles(*m_listing, MatchMask(*m_listing, false));
        if (m_observer)
            m_observer->EntriesChanged();
        return;
    }
    RescanFiles();
}

void FileList::RescanFiles()
{
    if (!m_readingStarted)
        return;
    // A reading handed over with the folder serves this reading only.
    std::unique_ptr<FolderListing> listing = std::move(m_given);
    const bool given = listing != nullptr;
    std::optional<std::vector<uint32_t>> givenOrder = std::move(m_givenOrder);
    m_givenOrder.reset();
    const bool ordered = given && givenOrder && !m_sortsMatchingOnly && m_givenSortedBy == m_order.Order();
    if (!m_readsFolderHeld)
        m_fileSystem.ChangeFolder(m_listedFolder);

    // The last reading of this folder, with its files in order, spares this one most of the sort.
    std::unique_ptr<FolderListing> previous;
    std::vector<uint32_t> previousSorted;
    if (m_entriesFolder == m_listedFolder) {
        previous = std::move(m_listing);
        previousSorted = std::move(m_sorted);
        if (!given)
            listing = std::move(m_spare);
    }
    m_listing.reset();
    m_spare.reset();
    m_sorted.clear();
    m_entriesFolder = m_listedFolder;
    m_selected = -1;
    CursorGuard cursor(m_observer);

    if (given) {
        m_readError = m_givenError;
    } else {
        if (!listing)
            listing = std::make_unique<FolderListing>();
        try {
            m_fileSystem.ReadCurrentListing(*listing);
        } catch (...) {
            m_entries.clear(); // their names are in the reading before, which goes now
            throw;
        }
        m_readError = m_fileSystem.ReadError();
    }

    // A reading that finds the folder byte for byte as before keeps the order of its files; under
    // the same mask it lists the same entries: those in hand stay, with the reading their names
    // are in.
    const bool unchanged = previous && listing->SameAs(*previous);
    if (unchanged && m_entriesMask == m_mask) {
        m_listing = std::move(previous);
        m_sorted = std::move(previousSorted);
        m_spare = std::move(listing);
        if (m_entries.size() > 100 && m_observer)
            m_observer->SetWaitCursor();
        if (m_observer)
            m_observer->EntriesChanged();
        return;
    }
    m_entries.clear();
    m_entriesMask = m_mask;
    const size_t entries = MatchMask(*listing, true);

    // The files in order: those of an unchanged reading keep theirs (unless only the files of
    // another mask were sorted), a reading handed over in order keeps its own; otherwise the names
    // read before keep their known order and only new ones are sorted in.
    const auto sorted = [&](size_t i) {
        return m_matchesOf[i] != NotListed && (m_matchesOf[i] > 0 || !m_sortsMatchingOnly);
    };
    if (unchanged && !m_sortsMatchingOnly) {
        std::swap(listing, previous);
        m_sorted = std::move(previousSorted);
    } else if (ordered) {
        m_sorted = std::move(*givenOrder);
    } else {
        std::vector<std::string_view> sortedBefore;
        sortedBefore.reserve(previousSorted.size());
        for (const uint32_t file : previousSorted)
            sortedBefore.push_back(previous->Name(file));
        previousSorted = {};
        m_sorted = SortedItems(*listing, sorted, m_order, sortedBefore);
    }

    ListMatchedFiles(*listing, entries);
    m_listing = std::move(listing);
    m_spare = std::move(previous);
    if (m_observer)
        m_observer->EntriesChanged();
}

void FileList::SetOrder(ListOrder order)
{
    if (order == m_order.Order())
        return;
    m_order = NameOrder(order);
    if (!m_listing)
        return;
    // The files of the last reading go into the new order; their names and glyphs stay.
    std::vector<std::string_view> names;
    names.reserve(m_sorted.size());
    for (const uint32_t file : m_sorted)
        names.push_back(m_listing->Name(file));
    std::vector<uint32_t> sorted;
    sorted.reserve(m_sorted.size());
    for (const size_t k : m_order.SortedIndexes(names))
        sorted.push_back(m_sorted[k]);
    m_sorted = std::move(sorted);

    const std::string selected = m_selected >= 0 ? std::string(Name(static_cast<size_t>(m_selected))) : "";
    const size_t entries = m_entries.size();
    CursorGuard cursor(m_observer);
    if (entries > 100 && m_observer)
        m_observer->SetWaitCursor();
    m_entries.clear();
    m_selected = -1;
    ListMatchedFiles(*m_listing, entries);
    if (m_observer)
        m_observer->EntriesChanged();
    if (!selected.empty()) {
        const auto found = std::ranges::find(m_entries, std::string_view(selected), &FileEntry::name);
        if (found != m_entries.end())
            SelectEntry(static_cast<int>(found - m_entries.begin()));
    }
}

size_t FileList::MatchMask(const FolderListing& listing, bool findGlyphs)
{
    // The patterns that match every name are counted once; the others look at each name.
    std::vector<NamePattern> patterns;
    uint32_t everyName = 0;
    for (Text& text : SplitMask(m_mask)) {
        NamePattern pattern(std::move(text));
        if (pattern.MatchesEveryName())
            ++everyName;
        else
            patterns.push_back(std::move(pattern));
    }
    std::vector<uint32_t>& matchesOf = m_matchesOf;
    matchesOf.reserve(listing.Count());
    matchesOf.assign(listing.Count(), NotListed);
    if (findGlyphs)
        m_glyphOf.resize(listing.Count());
    size_t entries = 0;
    for (size_t i = 0; i < listing.Count(); ++i) {
        const std::string_view name = listing.Name(i);
        if (!IsListed(name, listing.Kind(i)))
            continue;
        uint32_t matched = everyName;
        for (NamePattern& pattern : patterns)
            matched += pattern.Matches(name) ? 1 : 0;
        matchesOf[i] = matched;
        if (findGlyphs)
            m_glyphOf[i] = GlyphFor(name);
        // The hourglass comes with the 101st entry, as the entries are counted.
        if (entries <= 100 && entries + matched > 100 && m_observer)
            m_observer->SetWaitCursor();
        entries += matched;
    }
    return entries;
}

void FileList::ListMatchedFiles(const FolderListing& listing, size_t entries)
{
    m_entries.reserve(entries);
    // The names are visited in sorted order, out of the order they were read in; their glyphs were
    // found in reading order, so no name's bytes are touched here.
    for (const uint32_t file : m_sorted) {
        const uint32_t matched = m_matchesOf[file];
        if (matched == 0)
            continue;
        const FileEntry entry{listing.Name(file), m_glyphOf[file]};
        for (uint32_t m = 0; m < matched; ++m)
            m_entries.push_back(entry);
    }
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
