/*
 * Builds the list of mounted volumes from the text of the kernel's mount table and finds which
 * volume holds a path. Each line is split into fields, unescaped and classified, then pseudo file
 * systems and hidden mounts are dropped and the rest sorted. LinuxVolumeSource reads the table
 * afresh on every call and joins the labels on, matching devices by their resolved paths because
 * one device can be reached through several links.
 */
#include "files/volumes.h"

#include "rules/text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>

namespace quillory {

namespace {

bool IsUnder(std::string_view path, std::string_view folder)
{
    // The root already ends in the slash that the general test looks for after the folder: for
    // "/home" that test would find "h" at index 1 and fail.
    if (folder == "/")
        return path.starts_with('/');
    // The size comparison comes first, so the index is read only when path is longer than folder.
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel writes a space, tab, newline or backslash in a mount table field as "\" and three
// octal digits.
std::string DecodeOctalEscapes(std::string_view field)
{
    std::string decoded;
    decoded.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // All three digits must lie inside the field; a backslash without them is copied as it
        // stands. For "\040" the digits give 0, 4 << 3 and 0, which is 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            decoded += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                         (field[i + 3] - '0'));
            // Skips the three digits; the loop's own step passes the backslash.
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// udev names a label link with "\x20" for a space, "\x2f" for a slash and so on.
std::string DecodeHexEscapes(std::string_view name)
{
    std::string decoded;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexDigitValue(name[i + 2]) >= 0 &&
            HexDigitValue(name[i + 3]) >= 0) {
            // "\x20" gives 2 * 16 + 0 = 32, a space.
            decoded += static_cast<char>(HexDigitValue(name[i + 2]) * 16 + HexDigitValue(name[i + 3]));
            i += 3;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    // The fields are views into line, so they last only as long as its text. Runs of spaces yield
    // no empty fields, and the last field ends at the end of the line, where find returns npos.
    std::vector<std::string_view> fields;
    size_t from = 0;
    while (from < line.size()) {
        const size_t end = std::min(line.find(' ', from), line.size());
        if (end > from)
            fields.push_back(line.substr(from, end - from));
        from = end + 1;
    }
    return fields;
}

// One line: "36 35 98:0 /root /mount/point options [optional fields...] - type source super-options".
std::optional<Volume> ParseMountLine(std::string_view line)
{
    const std::vector<std::string_view> fields = SplitFields(line);
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    // The number of optional fields varies, so type and source are counted from the "-" and not
    // from the start. At least six fields must precede it and two follow: in "36 35 98:0 / /mnt rw
    // - ext4 /dev/sda1 rw" it is field 6, with "shared:1" added it is field 7. Without a "-", the
    // iterator is the end and the last test rejects the line.
    if (fields.size() < 6 || separator - fields.begin() < 6 || fields.end() - separator < 3)
        return std::nullopt;
    Volume volume;
    // Decoding comes after splitting; a decoded space would otherwise cut the mount point in two.
    volume.mountPoint = DecodeOctalEscapes(fields[4]);
    volume.fileSystemType = DecodeOctalEscapes(separator[1]);
    volume.device = DecodeOctalEscapes(separator[2]);
    if (!volume.mountPoint.starts_with('/'))
        return std::nullopt;
    volume.kind = VolumeKindOf(volume.mountPoint, volume.fileSystemType);
    return volume;
}

std::string RealPath(const std::string& path)
{
    // Given a null buffer, realpath allocates the result with malloc, so free must release it. A
    // path that does not resolve comes back unchanged.
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : path;
}

} // namespace

VolumeKind VolumeKindOf(std::string_view mountPoint, std::string_view type)
{
    // The order of the tests decides: the type goes before the place, so an nfs share under /media
    // is Network, while ext4 at /media/usb falls through to Removable.
    for (const std::string_view network : {"nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs"}) {
        if (type == network)
            return VolumeKind::Network;
    }
    if (type == "iso9660" || type == "udf")
        return VolumeKind::CD;
    if (type == "tmpfs" || type == "ramfs")
        return VolumeKind::RamDisk;
    if (type == "vfat" || type == "exfat" || IsUnder(mountPoint, "/media") ||
        IsUnder(mountPoint, "/run/media"))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

bool IsPseudoFileSystem(std::string_view type)
{
    // The size must equal the number of names: a larger one would pad the array with empty views,
    // which match an empty type. tmpfs is not listed, so RAM disks stay among the volumes.
    static constexpr std::array<std::string_view, 23> pseudo = {
        "proc",     "sysfs",      "cgroup",    "cgroup2",    "devpts",         "mqueue",
        "debugfs",  "tracefs",    "bpf",       "securityfs", "pstore",         "autofs",
        "configfs", "devtmpfs",   "hugetlbfs", "fusectl",    "binfmt_misc",    "efivarfs",
        "nsfs",     "rpc_pipefs", "selinuxfs", "nfsd",       "fuse.gvfsd-fuse"};
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}

std::vector<Volume> ParseMountInfo(std::string_view text)
{
    std::vector<Volume> volumes;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = std::min(text.find('\n', from), text.size());
        std::optional<Volume> volume = ParseMountLine(text.substr(from, end - from));
        // Advanced before the test below, so that a skipped line still moves the loop on.
        from = end + 1;
        if (!volume || IsPseudoFileSystem(volume->fileSystemType))
            continue;
        // A mount over a mount point hides what was there: keep the later one.
        std::erase_if(volumes, [&](const Volume& v) { return v.mountPoint == volume->mountPoint; });
        // Moved only after the erase, whose test still reads the mount point from it.
        volumes.push_back(std::move(*volume));
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.mountPoint < b.mountPoint; });
    return volumes;
}

std::map<std::string, std::string> ReadVolumeLabels(const std::string& byLabelFolder)
{
    std::map<std::string, std::string> labels;
    const auto close = [](DIR* d) { closedir(d); };
    // unique_ptr does not call its deleter on null, so a folder that failed to open is never
    // passed to closedir.
    std::unique_ptr<DIR, decltype(close)> folder(opendir(byLabelFolder.c_str()), close);
    if (!folder)
        return labels;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Keyed by the link's resolved target, the form in which ReadVolumes looks devices up.
        // When two links lead to one device, the one read last gives the label.
        labels[RealPath(byLabelFolder + "/" + entry->d_name)] = DecodeHexEscapes(name);
    }
    return labels;
}

std::optional<size_t> VolumeOf(const std::vector<Volume>& volumes, std::string_view path)
{
    std::optional<size_t> best;
    for (size_t i = 0; i < volumes.size(); ++i) {
        // For "/mnt/a/b" both "/" and "/mnt/a" match, and the longer one wins whatever the order
        // of the list.
        if (IsUnder(path, volumes[i].mountPoint) &&
            (!best || volumes[i].mountPoint.size() > volumes[*best].mountPoint.size()))
            best = i;
    }
    return best;
}

LinuxVolumeSource::LinuxVolumeSource(std::string mountInfoPath, std::string byLabelFolder)
    : m_mountInfoPath(std::move(mountInfoPath)), m_byLabelFolder(std::move(byLabelFolder))
{
}

std::vector<Volume> LinuxVolumeSource::ReadVolumes()
{
    std::ifstream file(m_mountInfoPath, std::ios::binary);
    std::ostringstream text;
    // Copied to the end of the stream without asking for a size first, since files under /proc
    // report a size of 0. If the file did not open, the text stays empty and no volume results.
    text << file.rdbuf();
    std::vector<Volume> volumes = ParseMountInfo(text.str());
    const std::map<std::string, std::string> labels = ReadVolumeLabels(m_byLabelFolder);
    for (Volume& volume : volumes) {
        // A source such as "tmpfs" or "server:/share" is no absolute path; RealPath would resolve
        // it against the working directory.
        if (!volume.device.starts_with('/'))
            continue;
        const auto found = labels.find(RealPath(volume.device));
        if (found != labels.end())
            volume.label = found->second;
    }
    return volumes;
}

} // namespace quillory
