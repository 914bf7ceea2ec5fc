#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory {

/// The kind of a volume, which picks its glyph in the drive box.
enum class VolumeKind { Removable, Fixed, Network, CD, RamDisk };

/// A mounted file system worth showing in the drive box.
struct Volume
{
    std::string mountPoint; ///< absolute, as the system spells it ("/" for the root)
    std::string fileSystemType;
    std::string device; ///< the mount source ("/dev/sda1", "server:/share", "tmpfs")
    std::string label;  ///< from /dev/disk/by-label, "" when none names the device
    VolumeKind kind = VolumeKind::Fixed;
};

/// The kind of a volume: network for nfs, nfs4, cifs, smb3, sshfs and fuse.sshfs; CD for iso9660
/// and udf; RAM disk for tmpfs and ramfs; removable under /media or /run/media or for vfat and
/// exfat; fixed otherwise.
VolumeKind VolumeKindOf(std::string_view mountPoint, std::string_view fileSystemType);

/// True for the file systems that hold no user files (proc, sysfs, cgroup, devpts and the like).
bool IsPseudoFileSystem(std::string_view fileSystemType);

/// The volumes described by the text of /proc/self/mountinfo: escapes such as "\040" decoded,
/// pseudo file systems and malformed lines left out, a mount point mounted over kept once (the last
/// mount wins), sorted by mount point. Labels are left empty.
std::vector<Volume> ParseMountInfo(std::string_view text);

/// The labels that a folder like /dev/disk/by-label names: the real path of each link's target
/// mapped to the label, its "\xNN" escapes decoded. A missing folder gives none.
std::map<std::string, std::string> ReadVolumeLabels(const std::string& byLabelFolder);

/// The index of the volume whose mount point is the longest prefix of path, on whole path
/// elements ("/mnt/a" holds "/mnt/a/b" but not "/mnt/ab"); nothing when none holds it.
std::optional<size_t> VolumeOf(const std::vector<Volume>& volumes, std::string_view path);

/// Where the volume list comes from: the machine, or a fixed list in tests.
class VolumeSource
{
public:
    virtual ~VolumeSource() = default;
    /// The volumes as they are now, sorted by mount point.
    virtual std::vector<Volume> ReadVolumes() = 0;
};

/// The volumes of this machine, from /proc/self/mountinfo and /dev/disk/by-label.
class LinuxVolumeSource : public VolumeSource
{
public:
    explicit LinuxVolumeSource(std::string mountInfoPath = "/proc/self/mountinfo",
                               std::string byLabelFolder = "/dev/disk/by-label");
    /// An unreadable mount table gives no volumes.
    std::vector<Volume> ReadVolumes() override;

private:
    std::string m_mountInfoPath;
    std::string m_byLabelFolder;
};

/// A fixed list of volumes.
class FixedVolumeSource : public VolumeSource
{
public:
    explicit FixedVolumeSource(std::vector<Volume> volumes) : m_volumes(std::move(volumes)) {}
    std::vector<Volume> ReadVolumes() override { return m_volumes; }

private:
    std::vector<Volume> m_volumes;
};

} // namespace quillory
