#include "files/descriptor.h"
#include "files/file_facts_reader.h"
#include "files/file_system.h"
#include "files/folder_opening.h"
#include "files/folder_path.h"
#include "files/io_error.h"
#include "files/no_replace_move.h"
#include "files/undo.h"
#include "files/volumes.h"
#include "rules/case_mapping.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <memory>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <unordered_set>

namespace quillory {

namespace {

// Every look at a folder goes through a descriptor of it, never through the process's working
// folder, which the program does not change.

EntryKind KindOfLinkTarget(int folder, const char* name)
{
    struct stat target
    {
    };
    return (fstatat(folder, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) ? EntryKind::Folder
                                                                               : EntryKind::Link;
}

std::optional<EntryKind> KindOf(int folder, const char* name)
{
    struct stat info
    {
    };
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(info.st_mode))
        return KindOfLinkTarget(folder, name);
    return EntryKind::Special;
}

// Hands each entry of the folder, "." and ".." left out, to visit(entry) as readdir gives it;
// `error` gets the errno of a failed reading.
template <typename Visit> void ReadNames(int folder, int& error, const Visit& visit)
{
    error = 0;
    const int own = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto close = [](DIR* d) { closedir(d); };
    std::unique_ptr<DIR, decltype(close)> listing(own >= 0 ? fdopendir(own) : nullptr, close);
    if (!listing) {
        error = errno;
        if (own >= 0)
            ::close(own);
        return;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing.get());
        if (!entry) {
            error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            visit(*entry);
    }
}

// Hands each entry of the folder, "." and ".." left out, to add(name, kind); `error` gets the
// errno of a failed reading.
template <typename Add> void ReadEntries(int folder, int& error, const Add& add)
{
    ReadNames(folder, error, [&](const dirent& entry) {
        EntryKind kind = EntryKind::Special;
        switch (entry.d_type) {
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_DIR:
            kind = EntryKind::Folder;
            break;
        case DT_LNK:
            kind = KindOfLinkTarget(folder, entry.d_name);
            break;
        case DT_UNKNOWN: {
            const auto found = KindOf(folder, entry.d_name);
            if (!found)
                return; // gone since the read
            kind = *found;
            break;
        }
        default:
            break;
        }
        add(std::string_view(entry.d_name), kind);
    });
}

std::vector<FolderItem> ReadItems(int folder, int& error)
{
    std::vector<FolderItem> items;
    ReadEntries(folder, error, [&](std::string_view name, EntryKind kind) {
        items.push_back({std::string(name), kind});
    });
    return items;
}

// Whether the folder holds an entry of exactly this name, letter case included; a folder that
// cannot be read counts as holding it, which never replaces.
bool FolderHoldsExactly(int folder, const std::string& name)
{
    // Names alone: the kinds of the entries would cost a look at each where the file system
    // does not tell them.
    bool found = false;
    int error = 0;
    ReadNames(folder, error, [&](const dirent& entry) { found = found || name == entry.d_name; });
    return found || error != 0;
}

// The immutable and append-only flags (chattr +i, +a) forbid renaming an entry, and every change
// of a folder that bears them.
bool HasProtectionFlags(const struct statx& info)
{
    const uint64_t flags = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    return (info.stx_attributes_mask & flags) != 0 && (info.stx_attributes & flags) != 0;
}

bool IsProtected(int folder, const char* name)
{
    struct statx info
    {
    };
    return statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0 &&
           HasProtectionFlags(info);
}

// A name with letters, spelt the other way round where it has them: "Abc" gives "aBC".
std::optional<std::string> OtherSpelling(const std::string& name)
{
    const Text text = DecodeName(name);
    const Text upper = UpperAnsi(text);
    const Text lower = LowerAnsi(text);
    if (upper == lower)
        return std::nullopt;
    return EncodeName(upper != text ? upper : lower);
}

std::string PathOfFolder(int folder, const std::string& given, const std::string& base);

std::string TextOfFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What a FUSE daemon that names no subtype of its own (exfat-fuse, ntfs-3g) serves, from the
// volume it reads, a device or an image file (nothing else is opened, so that no pipe blocks): the
// signature in its boot sector, or, where that cannot be read (a device that only root reads), the
// type udev found on the device.
std::string FuseVolumeType(const std::string& source)
{
    struct stat volume
    {
    };
    if (stat(source.c_str(), &volume) != 0 || !(S_ISREG(volume.st_mode) || S_ISBLK(volume.st_mode)))
        return {};
    char boot[11] = {};
    const Descriptor reading(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (reading.Get() >= 0 && pread(reading.Get(), boot, sizeof boot, 0) == sizeof boot) {
        const std::string_view signature(boot + 3, 8);
        if (signature == "EXFAT   ")
            return "exfat";
        return signature == "NTFS    " ? "ntfs" : "";
    }
    if (!S_ISBLK(volume.st_mode))
        return {};
    const std::string udev = TextOfFile("/run/udev/data/b" + std::to_string(major(volume.st_rdev)) + ":" +
                                        std::to_string(minor(volume.st_rdev)));
    static const std::string key = "\nE:ID_FS_TYPE=";
    const std::size_t found = ('\n' + udev).find(key);
    if (found == std::string::npos)
        return {};
    const std::size_t start = found + key.size() - 1;
    return udev.substr(start, udev.find('\n', start) - start);
}

// The type of the file system that holds the folder: the kernel's own where it tells it, else the
// FUSE subtype ("fuse.sshfs"), or what the volume of a daemon that names none holds.
std::string FileSystemTypeOf(int folder)
{
    struct statfs volume
    {
    };
    if (fstatfs(folder, &volume) != 0)
        return {};
    switch (volume.f_type) {
    case EXFAT_SUPER_MAGIC:
        return "exfat";
    case MSDOS_SUPER_MAGIC:
        return "vfat";
    case 0x7366746e: // ntfs3
        return "ntfs3";
    case FUSE_SUPER_MAGIC:
        break;
    default:
        return {};
    }
    const std::vector<Volume> volumes = ParseMountInfo(TextOfFile("/proc/self/mountinfo"));
    const auto found = VolumeOf(volumes, PathOfFolder(folder, "", ""));
    if (!found)
        return {};
    const std::string& type = volumes[*found].fileSystemType;
    const std::size_t dot = type.find('.');
    return dot != std::string::npos ? type.substr(dot + 1) : FuseVolumeType(volumes[*found].device);
}

// How a file system compares names where it ignores letter case, and whether it counts their
// length in UTF-16 units. exFAT and NTFS compare by the up-case table on the volume; vfat
// lower-cases byte by byte in its I/O character set, which with UTF-8 names reaches only the ASCII
// letters. All three store names in UTF-16 and limit them to 255 units. Any other file system is
// taken to lower-case whole code points and to count bytes.
struct Naming
{
    CaseFolding folding = CaseFolding::Lower;
    bool utf16 = false;
};

Naming NamingOf(int folder)
{
    const std::string type = FileSystemTypeOf(folder);
    if (type == "exfat" || type == "exfat-fuse")
        return {CaseFolding::ExFatUpcase, true};
    if (type == "ntfs" || type == "ntfs3" || type == "ntfs-3g" || type == "lowntfs-3g")
        return {CaseFolding::NtfsUpcase, true};
    if (type == "vfat")
        return {CaseFolding::AsciiOnly, true};
    return {};
}

// The limit in UTF-16 units where the file system counts them; a daemon may hold names to 255 bytes
// besides (lowntfs-3g does), which a look-up of a name of 256 bytes in fewer units tells: it
// refuses the length, where the others find nothing.
NameLimit NameLimitOf(int folder, const Naming& naming)
{
    if (naming.utf16) {
        std::string probe;
        for (int i = 0; i < 128; ++i)
            probe += "\xd0\xb6"; // ж, one unit in two bytes
        struct stat info
        {
        };
        if (fstatat(folder, probe.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENAMETOOLONG)
            return {255, true};
    }
    // The folder's own descriptor, though opened for a path only, is asked: an opening for reading
    // would cost a FUSE file system a request to open and one to close.
    const long limit = fpathconf(folder, _PC_NAME_MAX);
    return {limit > 0 ? static_cast<std::size_t>(limit) : 255, false};
}

MoveRights MoveRightsOf(int folder)
{
    MoveRights rights;
    rights.user = geteuid();
    struct statx info
    {
    };
    if (statx(folder, ".", 0, STATX_MODE | STATX_UID, &info) == 0) {
        rights.sticky = (info.stx_mode & S_ISVTX) != 0;
        rights.owner = info.stx_uid;
        // A file system that shows the flags on the folder shows them on its entries; one that
        // does not (FUSE, network file systems) shows them on none.
        const bool flagsShown = (info.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
        rights.entriesTell = flagsShown || (rights.user != 0 && rights.sticky && rights.owner != rights.user);
    }
    return rights;
}

FolderFacts FactsOf(int folder, const std::vector<FolderItem>& items)
{
    FolderFacts facts;
    const Naming naming = NamingOf(folder);
    facts.nameLimit = NameLimitOf(folder, naming);
    facts.folding = naming.folding;
    struct statvfs volume
    {
    };
    // An immutable folder refuses every move with EPERM before any permission is weighed, root's
    // too, so the flag is asked first.
    if (fstatvfs(folder, &volume) == 0 && (volume.f_flag & ST_RDONLY))
        facts.writeError = EROFS;
    else if (IsProtected(folder, "."))
        facts.writeError = EPERM;
    else if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        facts.writeError = errno == EROFS ? EROFS : EACCES;
    facts.entriesForeseen = !MoveRightsOf(folder).entriesTell;

    // A few listed names are looked up in their other spelling: found, and not in the folder under
    // that spelling, means the file system ignores letter case.
    std::unordered_set<std::string_view> names;
    names.reserve(items.size());
    for (const FolderItem& item : items)
        names.insert(item.name);
    int tries = 0;
    for (const FolderItem& item : items) {
        const auto other = OtherSpelling(item.name);
        if (!other || names.contains(*other))
            continue;
        facts.caseInsensitive = KindOf(folder, other->c_str()).has_value();
        if (++tries == 3 || facts.caseInsensitive)
            break;
    }
    return facts;
}

// One look at the entry: its protection flags and its owner.
int RefusalOf(int folder, const std::string& name, const MoveRights& rights)
{
    if (!rights.entriesTell)
        return 0;
    struct statx entry
    {
    };
    if (statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_UID, &entry) != 0)
        return 0;
    if (HasProtectionFlags(entry))
        return EPERM;
    if (rights.user != 0 && rights.sticky && entry.stx_uid != rights.user && rights.owner != rights.user)
        return EPERM;
    return 0;
}

// The path of an open folder in the system's own spelling, symbolic links resolved: the kernel's
// record of the open, or, where /proc gives none (no /proc, or a path longer than it tells),
// `given` made absolute against `base`, resolved where the system can.
std::string PathOfFolder(int folder, const std::string& given, const std::string& base)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink(link, path.data(), path.size());
        if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            if (path[0] == '/')
                return path;
            break;
        }
        if (length <= 0)
            break;
        path.resize(path.size() * 2);
    }
    const std::string absolute = given.starts_with('/') || base.empty() ? given : JoinPath(base, given);
    std::unique_ptr<char, decltype(&free)> resolved(realpath(absolute.c_str(), nullptr), &free);
    return resolved ? resolved.get() : absolute;
}

} // namespace

LinuxFileSystem::LinuxFileSystem() : LinuxFileSystem(".") {}

LinuxFileSystem::LinuxFileSystem(const std::string& folder) : m_folder(OpenFolder(AT_FDCWD, folder))
{
    if (m_folder.Get() < 0) {
        m_openError = errno;
        return;
    }
    m_path = PathOfFolder(m_folder.Get(), folder, "");
}

LinuxFileSystem::~LinuxFileSystem() = default;

std::string LinuxFileSystem::CurrentFolder()
{
    if (m_folder.Get() < 0)
        throw IoError(m_openError);
    return m_path;
}

void LinuxFileSystem::ChangeFolder(const std::string& path)
{
    // A relative path is taken from the folder held now, as a change of working folder would.
    Descriptor folder(OpenFolder(PathBase(), path));
    if (folder.Get() < 0)
        throw IoError(errno);
    std::string spelt = PathOfFolder(folder.Get(), path, m_path);
    HoldFolder(std::move(folder), std::move(spelt));
}

void LinuxFileSystem::HoldFolder(Descriptor folder, std::string path)
{
    m_path = std::move(path);
    m_folder = std::move(folder);
    m_openError = 0;
    m_rights.reset();
    m_inodesKept.reset();
    // What the moves learnt of the file system is learnt again for the new folder.
    m_moveWatch.used = false;
    m_moveWatch.noReplaceUnknown = false;
    m_moveWatch.linksRefused = false;
    m_heldFolding.reset();
}

std::vector<FolderItem> LinuxFileSystem::ReadCurrentFolder()
{
    if (m_folder.Get() < 0) {
        m_readError = m_openError;
        return {};
    }
    return ReadItems(m_folder.Get(), m_readError);
}

void LinuxFileSystem::ReadCurrentListing(FolderListing& listing)
{
    listing.Clear();
    if (m_folder.Get() < 0) {
        m_readError = m_openError;
        return;
    }
    // A folder's size hints at the room its names take: 20 bytes an entry on tmpfs, its blocks of
    // entries on disk file systems. Room made at once spares a big folder the copies of a growing
    // buffer; what the reading leaves unused is never touched, so it costs no memory.
    struct stat folder
    {
    };
    if (fstat(m_folder.Get(), &folder) == 0 && folder.st_size > 0) {
        constexpr std::size_t MostRoom = std::size_t{1} << 28;
        const auto size = std::min(static_cast<std::size_t>(folder.st_size), MostRoom);
        listing.Reserve(size / 16, size * 2);
    }
    ReadEntries(m_folder.Get(), m_readError,
                [&](std::string_view name, EntryKind kind) { listing.Add(name, kind); });
}

bool LinuxFileSystem::IsFolder(const std::string& path)
{
    struct stat info
    {
    };
    return fstatat(PathBase(), path.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

std::optional<EntryKind> LinuxFileSystem::Lookup(const std::string& name)
{
    return KindOf(m_folder.Get(), name.c_str());
}

namespace {

// The identity of the entry `name` of `base` (AT_EMPTY_PATH with "": the open file `base` itself).
std::optional<EntryIdentity> IdentityAt(int base, const char* name, int flags, bool inodeKept)
{
    struct statx info
    {
    };
    constexpr unsigned wanted = STATX_TYPE | STATX_INO | STATX_NLINK | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    if (statx(base, name, flags, wanted, &info) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const statx_timestamp& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    EntryIdentity identity;
    identity.kind = S_ISREG(info.stx_mode)   ? EntryKind::File
                    : S_ISLNK(info.stx_mode) ? EntryKind::Link
                    : S_ISDIR(info.stx_mode) ? EntryKind::Folder
                                             : EntryKind::Special;
    identity.inode = info.stx_ino;
    identity.bornNs = (info.stx_mask & STATX_BTIME) != 0 ? nanoseconds(info.stx_btime) : 0;
    identity.size = static_cast<std::int64_t>(info.stx_size);
    identity.modifiedNs = nanoseconds(info.stx_mtime);
    identity.inodeKept = inodeKept;
    identity.links = info.stx_nlink;
    return identity;
}

} // namespace

bool LinuxFileSystem::InodesKept()
{
    if (!m_inodesKept) {
        // A FUSE file system's inode numbers are its own choice: sshfs gives a moved file a new one.
        struct statfs facts
        {
        };
        m_inodesKept = fstatfs(PathBase(), &facts) != 0 || facts.f_type != FUSE_SUPER_MAGIC;
    }
    return *m_inodesKept;
}

std::optional<EntryIdentity> LinuxFileSystem::IdentityOf(const std::string& name)
{
    return IdentityAt(PathBase(), name.c_str(), AT_SYMLINK_NOFOLLOW, InodesKept());
}

void LinuxFileSystem::RecordMoveSteps(MoveStepRecorder* recorder)
{
    if (!recorder) {
        m_moveWatch.making = nullptr;
        m_moveWatch.made = nullptr;
        m_moveWatch.stepping = nullptr;
        m_moveWatch.stepped = nullptr;
        return;
    }
    m_moveWatch.making = [recorder](const std::string& path) { return recorder->Placeholder(path, nullptr); };
    m_moveWatch.made = [this, recorder](const std::string& path, int descriptor) {
        const std::optional<EntryIdentity> identity = IdentityAt(descriptor, "", AT_EMPTY_PATH, InodesKept());
        return identity && recorder->Placeholder(path, &*identity);
    };
    m_moveWatch.stepping = [recorder](const std::string& from, const std::string& to) {
        return recorder->Step(from, to);
    };
    m_moveWatch.stepped = [recorder](int error) { recorder->StepOutcome(error); };
}

namespace {

// The status of the entry `a` of the folder when `b` reaches the same inode, else nothing (also
// when either cannot be looked at; errno tells why).
std::optional<struct stat> OneInodeUnder(int folder, const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    if (fstatat(folder, a.c_str(), &first, AT_SYMLINK_NOFOLLOW) != 0 ||
        fstatat(folder, b.c_str(), &second, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (first.st_dev != second.st_dev || first.st_ino != second.st_ino) {
        errno = EEXIST;
        return std::nullopt;
    }
    return first;
}

// Whether the entries `a` and `b` of the folder are regular files of one size, modification
// time and mode whose bytes are the same: all a file system that numbers each name as an entry of
// its own with one link (sshfs) shows of two names of one file. Removing either loses nothing.
bool SameFileContent(int folder, const std::string& a, const std::string& b)
{
    const Descriptor first(openat(folder, a.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const Descriptor second(openat(folder, b.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat firstInfo
    {
    };
    struct stat secondInfo
    {
    };
    if (first.Get() < 0 || second.Get() < 0 || fstat(first.Get(), &firstInfo) != 0 ||
        fstat(second.Get(), &secondInfo) != 0 || !S_ISREG(firstInfo.st_mode) ||
        firstInfo.st_mode != secondInfo.st_mode || firstInfo.st_size != secondInfo.st_size ||
        firstInfo.st_mtim.tv_sec != secondInfo.st_mtim.tv_sec ||
        firstInfo.st_mtim.tv_nsec != secondInfo.st_mtim.tv_nsec)
        return false;
    std::vector<char> firstBytes(1 << 16), secondBytes(1 << 16);
    for (;;) {
        const ssize_t count = read(first.Get(), firstBytes.data(), firstBytes.size());
        if (count < 0 || read(second.Get(), secondBytes.data(), static_cast<std::size_t>(count)) != count)
            return false;
        if (count == 0)
            return true;
        if (!std::equal(firstBytes.begin(), firstBytes.begin() + count, secondBytes.begin()))
            return false;
    }
}

} // namespace

int LinuxFileSystem::RemoveSecondName(const std::string& name, const std::string& other, bool cutShort)
{
    const std::optional<struct stat> named = OneInodeUnder(PathBase(), name, other);
    if (!named) {
        const int error = errno;
        // Where inode numbers say nothing, the two names a cut-short move left are taken for one
        // file when all that can be seen of them is the same. Any other move finished: two such
        // names are two files then, which only look alike.
        if (error != EEXIST || !cutShort || InodesKept() || !SameFileContent(PathBase(), name, other))
            return error;
    } else if (!S_ISREG(named->st_mode) || named->st_nlink < 2) {
        return EEXIST;
    }
    // Where the folder ignores letter case, two spellings reach one entry: two names that might be
    // spellings of one must both be entries of their own, spelt exactly so, or the removal would
    // take the file's only name here.
    const bool spellings = SameIgnoringCase(name, other, CaseFolding::Lower) ||
                           SameIgnoringCase(name, other, CaseFolding::ExFatUpcase) ||
                           SameIgnoringCase(name, other, CaseFolding::NtfsUpcase);
    if (!spellings)
        return unlinkat(PathBase(), name.c_str(), 0) == 0 ? 0 : errno;
    bool nameListed = false, otherListed = false;
    int readError = 0;
    ReadNames(PathBase(), readError, [&](const dirent& entry) {
        nameListed = nameListed || name == entry.d_name;
        otherListed = otherListed || other == entry.d_name;
    });
    if (readError != 0)
        return readError;
    if (!nameListed || !otherListed)
        return EEXIST;
    return unlinkat(PathBase(), name.c_str(), 0) == 0 ? 0 : errno;
}

int LinuxFileSystem::RemoveEmptyFile(const std::string& name, const EntryIdentity& expected)
{
    struct stat info
    {
    };
    if (fstatat(PathBase(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const std::optional<EntryIdentity> now = IdentityOf(name);
    if (!now || !SameEntryExactly(expected, *now) || !S_ISREG(info.st_mode) || info.st_size != 0 ||
        info.st_nlink != 1)
        return ENOTEMPTY;
    if (info.st_uid != geteuid())
        return EPERM;
    return unlinkat(PathBase(), name.c_str(), 0) == 0 ? 0 : errno;
}

int LinuxFileSystem::Move(const std::string& from, const std::string& to)
{
    const int error = MoveWithoutReplacing(m_folder.Get(), from, to, &m_moveWatch);
    // A case-insensitive file system finds the file itself under its new spelling; a plain rename
    // between the two spellings would be a no-op that reports success.
    if (error == EEXIST && from != to && (NameOfOneEntry(from, to) || FolderIgnoresCase(from, to)))
        return MoveThroughTemporaryName(m_folder.Get(), from, to, &m_moveWatch);
    return error;
}

bool LinuxFileSystem::NameOfOneEntry(const std::string& from, const std::string& to)
{
    // One inode of a single link under both names is one entry; a folder's listing cannot always
    // tell it (lowntfs-3g with ignore_case lists every name in lower case).
    const std::optional<struct stat> entry = OneInodeUnder(PathBase(), from, to);
    return entry && entry->st_nlink == 1 && !S_ISDIR(entry->st_mode);
}

bool LinuxFileSystem::FolderIgnoresCase(const std::string& from, const std::string& to)
{
    // `to` may be a path: the folder asked about is the one that would hold it.
    const std::size_t slash = to.rfind('/');
    const std::string name = to.substr(slash + 1); // npos + 1 is 0: the whole of `to`
    // Most moves stay in the folder held, whose way of comparing names is learnt once: a new name
    // that is no other spelling of the old one is told without opening anything.
    if (slash == std::string::npos) {
        if (!m_heldFolding)
            m_heldFolding = NamingOf(m_folder.Get()).folding;
        if (!SameIgnoringCase(from, to, *m_heldFolding))
            return false;
    }
    const Descriptor folder(
        openat(m_folder.Get(), FolderOfPath(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info
    {
    };
    if (folder.Get() < 0 || fstat(folder.Get(), &info) != 0)
        return false;
    if (slash != std::string::npos && !SameIgnoringCase(from, to, NamingOf(folder.Get()).folding))
        return false;
    const auto key =
        std::make_pair(static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino));
    if (const auto known = m_ignoresCase.find(key); known != m_ignoresCase.end())
        return known->second;
    // The look-up found the new spelling; where the folder does not hold it exactly, the look-up
    // ignored letter case and found the file itself. Once known, a folder is not read again.
    const bool ignoresCase = Lookup(from).has_value() && !FolderHoldsExactly(folder.Get(), name);
    m_ignoresCase[key] = ignoresCase;
    return ignoresCase;
}

FileFacts LinuxFileSystem::Facts(const std::string& name, FactNeeds needs)
{
    return ReadFileFacts(PathBase(), name, needs);
}

NameLimit LinuxFileSystem::NameMax()
{
    return NameLimitOf(m_folder.Get(), NamingOf(m_folder.Get()));
}

FolderFacts LinuxFileSystem::CurrentFolderFacts(const std::vector<FolderItem>& items)
{
    return FactsOf(m_folder.Get(), items);
}

int LinuxFileSystem::MoveRefusalOf(const std::string& name)
{
    if (!m_rights)
        m_rights = MoveRightsOf(m_folder.Get());
    return RefusalOf(m_folder.Get(), name, *m_rights);
}

} // namespace quillory
