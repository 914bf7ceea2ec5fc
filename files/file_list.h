#pragma once

#include "files/file_system.h"
#include "files/name_order.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

enum class GlyphKind { Executable, Unknown };

/// A listed file: its name (a view into the list's reading, valid until the next reading) and glyph.
struct FileEntry
{
    std::string_view name;
    GlyphKind glyph;
};

/// What the file list tells the window: the hourglass during a long reading, and a new snapshot.
class FileListObserver
{
public:
    virtual ~FileListObserver() = default;
    /// A reading passed 100 entries: show the hourglass until RestoreCursor.
    virtual void SetWaitCursor() {}
    /// The reading ended, also through an error: put back the cursor that was in force.
    virtual void RestoreCursor() {}
    /// The entries were read anew (nothing is selected then).
    virtual void EntriesChanged() {}
    /// Another entry, or none, was selected from code.
    virtual void SelectionChanged() {}
};

/// A reading of a folder with its listed files already in the user's order: made away from the
/// list (on a worker thread) and handed to it, so that the list need not sort them.
struct OrderedReading
{
    FolderListing listing;
    int readError = 0;
    /// The indexes into `listing` of its listed files (no hidden names, folders or special files),
    /// in the order `sortedBy`.
    std::vector<uint32_t> order;
    ListOrder sortedBy = ListOrder::Name;
};

/// Reads the file system's current folder and puts its listed files in order. Throws IoError when
/// the folder cannot be read at all; a reading cut short keeps what it read, with its errno.
OrderedReading ReadOrdered(FileSystem& fileSystem, const NameOrder& order);

/// The files of one folder (ListedFolder), narrowed by a wildcard Mask, sorted in the user's
/// alphabetical order ignoring case, or in its natural order. A snapshot: it changes only when it is
/// re-read or put in another order.
class FileList
{
public:
    /// The list starts on the process's current folder with the mask "*.*" and no entries; it reads
    /// none until StartReading (the window calls it once the list is on screen).
    explicit FileList(FileSystem& fileSystem, FileListObserver* observer = nullptr);

    /// From here on readings happen, starting with one now (which takes the reading handed over
    /// with the folder, if one was); before, a change of folder or mask reads nothing.
    void StartReading();
    bool ReadingStarted() const { return m_readingStarted; }

    const std::string& ListedFolder() const { return m_listedFolder; }
    /// Makes path (absolute, or relative to the listed folder) the listed folder and re-reads.
    /// Nothing happens when it is the listed folder already. Throws IoError when the system refuses
    /// to enter it; nothing changes then.
    void SetListedFolder(const std::string& path);
    /// The same, given `reading`, the folder as just read by the caller (the folder tree, which
    /// reads it for its sub-folders) with its read errno: the reading that this call makes, or the
    /// first one of StartReading, takes it instead of reading the folder a second time.
    void SetListedFolder(const std::string& path, FolderListing&& reading, int readError);
    /// Lists path from `reading`, a reading of it just made, even when it is the listed folder
    /// already: a refresh that reads the folder once for the tree and the list.
    void ListAnew(const std::string& path, FolderListing&& reading, int readError);
    /// SetListedFolder with a reading whose files are in order already: the reading this call
    /// makes, or the first one of StartReading, sorts nothing.
    void SetListedFolder(const std::string& path, OrderedReading&& reading);
    /// ListAnew with a reading whose files are in order already.
    void ListAnew(const std::string& path, OrderedReading&& reading);

    const std::string& Mask() const { return m_mask; }
    /// Sets the ";"-separated wildcard patterns and re-reads, unless the mask is already in force
    /// character for character. With MaskUsesLastReading, the files of the last reading that the
    /// patterns match are listed instead, reading nothing.
    void SetMask(const std::string& mask);
    /// From the next reading on, sorts only the files the mask matches, for a list whose mask is
    /// set once (the command line's): the window sorts every file, so that a new mask typed in the
    /// filter needs no sort. The entries are the same either way.
    void SortOnlyMatchingFiles() { m_sortsMatchingOnly = true; }
    /// From now on, a reading reads the folder that the file system holds, as the listed folder,
    /// without entering it again by its path: for the list of a folder that its caller opened and
    /// checked, and holds while the list is read (the command line's).
    void ReadFolderHeld() { m_readsFolderHeld = true; }
    /// Whether a new mask lists the files of the last reading (true) or reads the folder again:
    /// for a window that reads the folder again whenever it sees it change.
    void MaskUsesLastReading(bool yes) { m_maskUsesLastReading = yes; }

    /// Makes ListedFolder the current folder and reads its files anew: no hidden files, no
    /// folders, no device nodes, FIFOs or sockets; a file matching two patterns is listed twice.
    /// Throws IoError when the folder cannot be entered; the entries stay as they were then.
    void RescanFiles();

    ListOrder Order() const { return m_order.Order(); }
    /// Puts the entries in `order` at once, without reading the folder, and keeps it for every
    /// reading after; the selected file stays selected. Nothing happens when the list is in that
    /// order already. A reading handed over in another order is sorted again when it is taken.
    void SetOrder(ListOrder order);

    /// The errno with which the last reading of the folder failed (it then lists what it read
    /// before), 0 when it read the whole folder.
    int ReadError() const { return m_readError; }

    size_t Count() const { return m_entries.size(); }
    /// How many files the last reading listed, whatever the mask.
    size_t FilesRead() const { return m_sorted.size(); }
    std::string_view Name(size_t index) const { return m_entries[index].name; }
    GlyphKind Glyph(size_t index) const { return m_entries[index].glyph; }
    const std::vector<FileEntry>& Entries() const { return m_entries; }

    /// The selected entry's index, or -1.
    int Selected() const { return m_selected; }
    /// Selects an entry (-1 for none). Runs no click handler.
    void SelectEntry(int index);
    /// ListedFolder and the selected name joined by "/", or "" when nothing is selected.
    std::string SelectedFilePath() const;
    /// The index of the entry with exactly this name, else the first one equal ignoring case, else -1.
    int FindEntry(std::string_view name) const;

private:
    void ChangeListedFolder(const std::string& path, std::unique_ptr<FolderListing> reading, int readError,
                            std::vector<uint32_t>* order, ListOrder sortedBy = ListOrder::Name);
    /// Hands a reading (and its files' order, when known) to the next reading.
    void Give(std::unique_ptr<FolderListing> reading, int readError, std::vector<uint32_t>* order,
              ListOrder sortedBy = ListOrder::Name);
    /// Counts in m_matchesOf how many patterns of the mask each item of `listing` matches; returns
    /// the number of entries they make. With `findGlyphs` (a new reading), also each file's glyph.
    size_t MatchMask(const FolderListing& listing, bool findGlyphs);
    /// The entries: the files of m_sorted in order, each as often as the mask matched it.
    void ListMatchedFiles(const FolderListing& listing, size_t entries);

    FileSystem& m_fileSystem;
    FileListObserver* m_observer;
    NameOrder m_order;
    std::string m_listedFolder;
    std::string m_mask = "*.*";
    std::unique_ptr<FolderListing> m_listing; ///< the reading the entries' names are in
    /// The room of an earlier reading of the same folder, which the next reading fills: fresh
    /// memory costs a page fault per page, more than reading the names into it.
    std::unique_ptr<FolderListing> m_spare;
    /// A reading of the listed folder handed over with it, for the next reading to take.
    std::unique_ptr<FolderListing> m_given;
    int m_givenError = 0;
    /// The given reading's listed files in order, when it came with them, and which order that is.
    std::optional<std::vector<uint32_t>> m_givenOrder;
    ListOrder m_givenSortedBy = ListOrder::Name;
    /// The files of that reading in order: whatever the mask, or those it matched with
    /// m_sortsMatchingOnly.
    std::vector<uint32_t> m_sorted;
    /// Per item of the last reading: how many patterns of the mask it matches, or NotListed when
    /// it is not a listed file. Kept for its room, as m_spare is.
    std::vector<uint32_t> m_matchesOf;
    static constexpr uint32_t NotListed = UINT32_MAX;
    /// Per item of the last reading: its glyph, found while the mask is matched.
    std::vector<GlyphKind> m_glyphOf;
    std::vector<FileEntry> m_entries;
    std::string m_entriesFolder; ///< the folder whose reading m_entries hold
    std::string m_entriesMask;   ///< the mask m_entries were chosen by
    int m_selected = -1;
    int m_readError = 0;
    bool m_readingStarted = false;
    bool m_sortsMatchingOnly = false;
    bool m_readsFolderHeld = false;
    bool m_maskUsesLastReading = false;
};

/// The glyph of a file name: executable for .exe, .com, .bat and .pif in any case.
GlyphKind GlyphFor(std::string_view name);

/// The mask for the extension filter's text: "*.*" for an empty text, else "*." + text + "*".
std::string MaskForFilterText(const std::string& text);

} // namespace quillory
