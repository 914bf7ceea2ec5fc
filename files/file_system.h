#pragma once

#include "files/descriptor.h"
#include "files/no_replace_move.h"
#include "rules/case_mapping.h"
#include "rules/file_facts.h"
#include "rules/text.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory {

/// What an entry of a folder is, as the file list and the batch see it.
enum class EntryKind : std::uint8_t {
    File,    ///< a regular file
    Link,    ///< a symbolic link that does not lead to a folder (dangling links included)
    Folder,  ///< a folder, or a symbolic link that leads to one
    Special, ///< a device node, FIFO or socket
};

struct FolderItem
{
    std::string name;
    EntryKind kind;
};

/// A folder's entries as one reading gives them, kept compactly for a long list: the names back
/// to back in one buffer, each closed by a NUL byte, and their kinds. A view of a name stays
/// valid as long as the listing, wherever the listing is moved, once it holds more than a few
/// bytes of names; hold it by pointer to be sure.
class FolderListing
{
public:
    void Add(std::string_view name, EntryKind kind)
    {
        m_names.append(name);
        m_names.push_back('\0');
        m_ends.push_back(m_names.size() - 1);
        m_kinds.push_back(kind);
    }
    /// Empties the listing and keeps its room, which a next reading of about the same folder reuses.
    void Clear()
    {
        m_names.clear();
        m_ends.clear();
        m_kinds.clear();
    }
    /// Room for `count` names of `bytes` bytes in all (their NULs not counted), so that a reading of
    /// that size grows nothing; room that a reading does not fill is never touched.
    void Reserve(std::size_t count, std::size_t bytes)
    {
        m_names.reserve(bytes + count);
        m_ends.reserve(count);
        m_kinds.reserve(count);
    }
    std::size_t Count() const { return m_kinds.size(); }
    std::string_view Name(std::size_t index) const
    {
        const std::size_t start = index == 0 ? 0 : m_ends[index - 1] + 1;
        return std::string_view(m_names).substr(start, m_ends[index] - start);
    }
    EntryKind Kind(std::size_t index) const { return m_kinds[index]; }
    /// The same names of the same kinds in the same order.
    bool SameAs(const FolderListing& other) const
    {
        return m_names == other.m_names && m_kinds == other.m_kinds;
    }

private:
    std::string m_names;
    std::vector<std::size_t> m_ends;
    std::vector<EntryKind> m_kinds;
};

/// What tells an entry that a move gave a name from any other entry that bears that name later,
/// as a look at the name finds it: its kind, its inode number and birth time (a file made after
/// another was deleted may get its inode number, never its birth time), and its size and
/// modification time, which a move keeps. Where the file system keeps inode numbers across a
/// move, the inode and birth time decide; where it does not (FUSE file systems such as sshfs
/// number an entry anew after a move), the size and times do.
struct EntryIdentity
{
    EntryKind kind = EntryKind::File;
    std::uint64_t inode = 0;
    std::int64_t bornNs = 0; ///< nanoseconds since the epoch; 0 where the file system does not say
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; ///< nanoseconds since the epoch
    /// False on a file system that may give an entry a new inode number when it moves.
    bool inodeKept = true;
    /// How many names the entry has (not part of what tells it from another).
    std::uint64_t links = 1;
    friend bool operator==(const EntryIdentity&, const EntryIdentity&) = default;
};

/// The longest name a file system takes, in the units it counts: bytes, or the UTF-16 units that
/// exFAT, NTFS and vfat store names in (255 of them, which Cyrillic letters fill with 510 bytes).
struct NameLimit
{
    std::size_t max = 255;
    bool utf16 = false;

    std::size_t LengthOf(std::string_view name) const { return utf16 ? Utf16Length(name) : name.size(); }
    bool Admits(std::string_view name) const { return LengthOf(name) <= max; }
};

/// The part of a folder that a batch walk needs: what bears a name, and a move that never
/// replaces. Names are relative to the folder.
class FolderState
{
public:
    virtual ~FolderState() = default;
    /// The kind of the entry of that name, or nothing when there is none.
    virtual std::optional<EntryKind> Lookup(const std::string& name) = 0;
    /// Moves an entry to a new name without ever replacing an existing one. Returns 0 or the errno
    /// of the refusal (EEXIST when the new name is taken).
    virtual int Move(const std::string& from, const std::string& to) = 0;
    /// The longest name that the folder's file system takes.
    virtual NameLimit NameMax() { return {}; }
    /// The facts of the entry `name` that `needs` asks for; each one not found is left empty.
    virtual FileFacts Facts(const std::string& /*name*/, FactNeeds /*needs*/) { return {}; }
    /// The identity of the entry `name` (not followed if a link), or nothing when none bears it.
    virtual std::optional<EntryIdentity> IdentityOf(const std::string& /*name*/) { return std::nullopt; }
    /// Removes the name `name` when it and `other` are two names of one regular file (same device
    /// and inode, two links or more), as a move by link and unlink cut short between its steps
    /// leaves them: the file stays under `other`. Where the file system keeps no inode numbers, a
    /// move known to be `cutShort` may also have left two names of the same mode, size,
    /// modification time and bytes, which are taken for one file. Returns 0, or an errno (EEXIST
    /// when the two are not one file).
    virtual int RemoveSecondName(const std::string& /*name*/, const std::string& /*other*/, bool /*cutShort*/)
    {
        return ENOTSUP;
    }
    /// Removes the entry `name` when it is still the empty file `expected` (SameEntryExactly): a regular
    /// file of no bytes and one link, which the effective user owns. Returns 0, or an errno
    /// (ENOTEMPTY when it is another entry, EPERM when another user owns it).
    virtual int RemoveEmptyFile(const std::string& /*name*/, const EntryIdentity& /*expected*/)
    {
        return ENOTSUP;
    }
};

/// What a dry run must know of a real folder to foresee its moves: whether the folder can be
/// changed at all, the file system's name limit and whether and how it tells letter case apart.
struct FolderFacts
{
    /// 0 when entries of the folder may be renamed; else the errno every move gets (EROFS for a
    /// read-only file system, EACCES without write and search permission, EPERM for an immutable
    /// or append-only folder).
    int writeError = 0;
    NameLimit nameLimit = {};
    /// True when two spellings that differ only in letter case name one entry.
    bool caseInsensitive = false;
    /// Which spellings name one entry where case is ignored.
    CaseFolding folding = CaseFolding::Lower;
    /// True where no look at an entry can tell that its move would be refused (MoveRights::
    /// entriesTell is false, as on FUSE and network file systems): a plan then foresees every move
    /// from the listing and these facts alone, and asks nothing of each entry.
    bool entriesForeseen = false;
};

/// Who may move a folder's entries beyond its write permission, asked once for many entries: the
/// effective user and, in a sticky folder (such as /tmp), where only the owner of an entry or of
/// the folder may, that folder's owner.
struct MoveRights
{
    unsigned user = 0;
    bool sticky = false;
    unsigned owner = 0;
    /// Whether a look at an entry can tell a refusal of its own: the file system shows the
    /// immutable and append-only flags, or the sticky folder's rule binds the user. Where neither
    /// holds, no entry is looked at, which spares a network share a round trip per file.
    bool entriesTell = true;
};

/// The file system as the program uses it: the folder it holds (its "current folder", which is
/// never the process's working folder), reading it, and moves relative to it. Tests put fakes or
/// fault-injecting wrappers in its place.
/// Told of the steps inside a move that a record of the move, kept for an undo after a kill, has to
/// name before they are taken. A false answer before a step gives the move up (ECANCELED).
class MoveStepRecorder
{
public:
    virtual ~MoveStepRecorder() = default;
    /// An empty placeholder about to be made at `name` (identity nothing), or made (its identity),
    /// before the entry moves onto it.
    virtual bool Placeholder(const std::string& name, const EntryIdentity* identity) = 0;
    /// A change of letter case goes through a temporary name: the next of its moves, and then that
    /// move's outcome (0 or the errno).
    virtual bool Step(const std::string& from, const std::string& to) = 0;
    virtual void StepOutcome(int error) = 0;
};

class FileSystem : public FolderState
{
public:
    /// The folder held, as the system spells it (symbolic links resolved).
    virtual std::string CurrentFolder() = 0;
    /// Makes path (absolute, or relative to the folder held) the folder held; throws IoError when
    /// the system refuses to enter it.
    virtual void ChangeFolder(const std::string& path) = 0;
    /// The entries of the folder held, "." and ".." left out, in the system's order. A folder
    /// that cannot be read gives no entries (or those read before the failure), and ReadError tells why.
    virtual std::vector<FolderItem> ReadCurrentFolder() = 0;
    /// The same entries as ReadCurrentFolder, compactly: what a long file list is read into.
    /// `listing` is emptied first; the room it had is reused.
    virtual void ReadCurrentListing(FolderListing& listing)
    {
        listing.Clear();
        for (const FolderItem& item : ReadCurrentFolder())
            listing.Add(item.name, item.kind);
    }
    /// The errno of the last ReadCurrentFolder's failure, 0 when it read the whole folder.
    virtual int ReadError() const { return 0; }
    /// What a dry run needs to know of the folder held; `items` are its entries as just read.
    virtual FolderFacts CurrentFolderFacts(const std::vector<FolderItem>& /*items*/) { return {}; }
    /// The errno that moving the entry `name` of the folder held would get for the entry itself
    /// (EPERM for an immutable or append-only file, or one a sticky folder protects), else 0.
    virtual int MoveRefusalOf(const std::string& /*name*/) { return 0; }
    /// True when path (absolute, or relative to the folder held) names a folder (or a link to one).
    virtual bool IsFolder(const std::string& path) = 0;
    /// True when a move since the folder was last entered had to take its new name with an empty
    /// placeholder first, the file system offering neither a move that refuses to replace nor
    /// hard links (exFAT through FUSE): a program writing into the folder at the same instant
    /// could replace that placeholder, and the move would then replace its file.
    virtual bool UsedPlaceholders() const { return false; }
    /// Tells `recorder` (nothing: no one) of the steps of every move from now on that an undo after
    /// a kill needs to know.
    virtual void RecordMoveSteps(MoveStepRecorder* /*recorder*/) {}
};

/// The real file system of the machine, holding an open descriptor of its folder: every look and
/// move is relative to that descriptor, so two of them, on two threads, never disturb each other.
class LinuxFileSystem : public FileSystem
{
public:
    /// Holds the process's working folder as it is at the start.
    LinuxFileSystem();
    /// Holds `folder`; when it cannot be entered, CurrentFolder throws IoError with the errno, and
    /// readings give nothing with that errno.
    explicit LinuxFileSystem(const std::string& folder);
    ~LinuxFileSystem() override;
    LinuxFileSystem(const LinuxFileSystem&) = delete;
    LinuxFileSystem& operator=(const LinuxFileSystem&) = delete;

    std::string CurrentFolder() override;
    void ChangeFolder(const std::string& path) override;
    /// Holds `folder`, a descriptor of a folder that its caller opened and checked (O_PATH will
    /// do), and calls it `path` from now on: nothing is opened by path.
    void HoldFolder(Descriptor folder, std::string path);
    /// The descriptor of the folder held, or -1: for opening what lies inside it. The file system
    /// keeps it.
    int HeldFolder() const { return m_folder.Get(); }
    std::vector<FolderItem> ReadCurrentFolder() override;
    void ReadCurrentListing(FolderListing& listing) override;
    int ReadError() const override { return m_readError; }
    FolderFacts CurrentFolderFacts(const std::vector<FolderItem>& items) override;
    int MoveRefusalOf(const std::string& name) override;
    std::optional<EntryIdentity> IdentityOf(const std::string& name) override;
    bool IsFolder(const std::string& path) override;
    std::optional<EntryKind> Lookup(const std::string& name) override;
    /// Never replaces an entry, on every file system: renameat2 with RENAME_NOREPLACE; where the
    /// file system refuses the flag, link and unlink; where it refuses hard links too, the new name
    /// is reserved by creating it exclusively and the entry is renamed onto that empty placeholder.
    /// Symbolic links move themselves. A change of letter case only, on a folder where both spellings
    /// name the same entry, goes through a free temporary name, and back where the second step fails.
    int Move(const std::string& from, const std::string& to) override;
    /// The facts of an entry of the folder held, read relative to its descriptor (ReadFileFacts).
    FileFacts Facts(const std::string& name, FactNeeds needs) override;
    NameLimit NameMax() override;
    bool UsedPlaceholders() const override { return m_moveWatch.used; }
    void RecordMoveSteps(MoveStepRecorder* recorder) override;
    int RemoveSecondName(const std::string& name, const std::string& other, bool cutShort) override;
    int RemoveEmptyFile(const std::string& name, const EntryIdentity& expected) override;

private:
    /// Whether the folder that would hold `to` takes `from` and `to` for two spellings of one name.
    bool FolderIgnoresCase(const std::string& from, const std::string& to);
    /// Whether `from` and `to` both reach one entry of one name (one inode of a single link).
    bool NameOfOneEntry(const std::string& from, const std::string& to);
    /// Whether the folder held keeps inode numbers across a move (FUSE file systems may not).
    bool InodesKept();
    /// What a relative path is taken from: the folder held, or the working folder when none is.
    int PathBase() const { return m_folder.Get() >= 0 ? m_folder.Get() : AT_FDCWD; }

    Descriptor m_folder; ///< the folder held (O_PATH), or none
    int m_openError = 0; ///< why no folder is held
    std::string m_path;
    int m_readError = 0;
    /// Who may move the folder's entries, asked once per folder held.
    std::optional<MoveRights> m_rights;
    /// How the folder held compares names where its file system ignores letter case, learnt on the
    /// first move that met a taken name.
    std::optional<CaseFolding> m_heldFolding;
    /// Per folder (device and inode): whether its lookups ignore letter case, learnt on the first
    /// case-only move that met its own other spelling.
    std::map<std::pair<unsigned long, unsigned long>, bool> m_ignoresCase;
    /// Whether the folder held keeps inode numbers across a move, asked once per folder held.
    std::optional<bool> m_inodesKept;
    MoveWatch m_moveWatch;
};

} // namespace quillory
