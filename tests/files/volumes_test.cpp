/*
 * Feeds made-up mount tables, paths and device links to the code that finds the mounted volumes,
 * and compares what comes back. The first tests give text straight to the parser, and two tables
 * of cases then check the kind of a volume and the volume that holds a path. The last tests run
 * the whole reader on files in a temporary folder, where parsing and label lookup meet, so a
 * result does not depend on the mounts of the machine.
 */
#include "files/volumes.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// Nineteen lines, of which nine come back as volumes. Dropped are the kernel's own file systems
// (proc, sysfs, devtmpfs, devpts, cgroup2), the autofs line, the garbage, the relative mount
// point, the line that ends after its type, and the lower of the two mounts on /mnt/data. The
// doubled backslashes leave octal escapes in the text: \040 is a space, \134 a backslash and \011
// a tab. Some lines have optional fields such as shared:30 before the lone dash and some have
// none, so the type has to be found from the dash.
const char* const kMountInfo =
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
    "23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,mode=755\n"
    "26 23 0:24 / /dev/pts rw,relatime - devpts devpts rw,mode=600\n"
    "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "28 27 0:25 / /run rw,nosuid shared:5 - tmpfs tmpfs rw,size=1024k\n"
    "41 31 0:38 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n"
    "50 27 8:17 / /media/anna/USB\\040STICK rw,relatime shared:30 master:2 - vfat /dev/sdb1 rw\n"
    "51 27 8:33 / /run/media/anna/backup rw - ext4 /dev/sdc1 rw\n"
    "52 27 0:50 / /mnt/nfs rw - nfs4 server:/export rw\n"
    "53 27 0:51 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
    "54 27 0:52 / /mnt/remote rw - fuse.sshfs anna@host:/home rw\n"
    "55 27 8:49 / /mnt/data rw - ext4 /dev/sdd1 rw\n"
    "56 55 8:50 / /mnt/data rw - xfs /dev/sdd2 rw\n"
    "57 27 8:65 / /mnt/back\\134slash\\011tab rw - exfat /dev/sde1 rw\n"
    "this line is garbage\n"
    "58 27 0:53 / relative rw - ext4 /dev/sdf1 rw\n"
    "59 27 0:54 / /mnt/short rw - ext4\n"
    "60 27 0:55 / /mnt/proc-like rw - autofs systemd-1 rw";

// What one surviving line must give. There is no label here, because the loop below expects an
// empty one for each volume.
struct Expected
{
    std::string mountPoint;
    std::string type;
    std::string device;
    VolumeKind kind;
};

} // namespace

// The expected list is in byte order of the decoded mount points, not in table order: /run stands
// sixth in the table but comes after everything under /mnt.
TEST(ParseMountInfo, KeepsVolumesSortedDecodedAndClassified)
{
    const std::vector<Volume> volumes = ParseMountInfo(kMountInfo);
    const std::vector<Expected> expected = {
        {"/", "ext4", "/dev/vda1", VolumeKind::Fixed},
        {"/media/anna/USB STICK", "vfat", "/dev/sdb1", VolumeKind::Removable},
        {"/mnt/back\\slash\ttab", "exfat", "/dev/sde1", VolumeKind::Removable},
        {"/mnt/cd", "iso9660", "/dev/sr0", VolumeKind::CD},
        {"/mnt/data", "xfs", "/dev/sdd2", VolumeKind::Fixed}, // the mount on top wins
        {"/mnt/nfs", "nfs4", "server:/export", VolumeKind::Network},
        {"/mnt/remote", "fuse.sshfs", "anna@host:/home", VolumeKind::Network},
        {"/run", "tmpfs", "tmpfs", VolumeKind::RamDisk},
        {"/run/media/anna/backup", "ext4", "/dev/sdc1", VolumeKind::Removable},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(volumes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].mountPoint);
        EXPECT_EQ(volumes[i].mountPoint, expected[i].mountPoint);
        EXPECT_EQ(volumes[i].fileSystemType, expected[i].type);
        EXPECT_EQ(volumes[i].device, expected[i].device);
        EXPECT_EQ(volumes[i].kind, expected[i].kind);
        // The mount table carries no labels; the reader tested at the end takes them from a
        // separate folder.
        EXPECT_EQ(volumes[i].label, "");
    }
}

TEST(ParseMountInfo, EmptyTextGivesNoVolumes)
{
    EXPECT_TRUE(ParseMountInfo("").empty());
}

struct KindCase
{
    const char* name;
    // A friend defined inside the struct is found by gtest through the argument's type, so a
    // failure shows the case name instead of raw bytes.
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
    std::string mountPoint;
    std::string type;
    VolumeKind kind;
};

class VolumeKindTest : public testing::TestWithParam<KindCase>
{
};

TEST_P(VolumeKindTest, Classifies)
{
    // Mount point and type are the only inputs, so the device cannot influence the kind.
    EXPECT_EQ(VolumeKindOf(GetParam().mountPoint, GetParam().type), GetParam().kind);
}

// The cases fix which rule wins. A network or disc type beats the place, so cifs under /media
// stays Network, while ext4 there becomes Removable. The place counts by whole path elements:
// /media itself matches, /mediastore does not. vfat and exfat are Removable wherever they are
// mounted.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeKindTest,
    testing::Values(KindCase{"Ext4IsFixed", "/home", "ext4", VolumeKind::Fixed},
                    KindCase{"UnderMedia", "/media/anna/disk", "ext4", VolumeKind::Removable},
                    KindCase{"MediaItself", "/media", "ext4", VolumeKind::Removable},
                    KindCase{"UnderRunMedia", "/run/media/anna/disk", "btrfs", VolumeKind::Removable},
                    KindCase{"MediaPrefixOfAnotherName", "/mediastore", "ext4", VolumeKind::Fixed},
                    KindCase{"VfatAnywhere", "/boot/efi", "vfat", VolumeKind::Removable},
                    KindCase{"ExfatAnywhere", "/mnt/card", "exfat", VolumeKind::Removable},
                    KindCase{"Nfs", "/mnt/n", "nfs", VolumeKind::Network},
                    KindCase{"Cifs", "/mnt/c", "cifs", VolumeKind::Network},
                    KindCase{"Smb3", "/mnt/s", "smb3", VolumeKind::Network},
                    KindCase{"Sshfs", "/mnt/h", "sshfs", VolumeKind::Network},
                    KindCase{"NetworkUnderMedia", "/media/anna/share", "cifs", VolumeKind::Network},
                    KindCase{"Udf", "/mnt/dvd", "udf", VolumeKind::CD},
                    KindCase{"CdUnderMedia", "/media/anna/CDROM", "iso9660", VolumeKind::CD},
                    KindCase{"Ramfs", "/mnt/ram", "ramfs", VolumeKind::RamDisk}),
    CaseName());

struct VolumeOfCase
{
    const char* name;
    friend void PrintTo(const VolumeOfCase& c, std::ostream* os) { *os << c.name; }
    std::string path;
    // Empty when no volume may be found for the path.
    std::optional<std::string> mountPoint;
};

class VolumeOfTest : public testing::TestWithParam<VolumeOfCase>
{
};

TEST_P(VolumeOfTest, TakesTheLongestWholeElementPrefix)
{
    // For /mnt/a/b/c the first three entries are all prefixes, and the answer must be index 2, the
    // longest.
    std::vector<Volume> volumes(4);
    volumes[0].mountPoint = "/";
    volumes[1].mountPoint = "/mnt/a";
    volumes[2].mountPoint = "/mnt/a/b";
    volumes[3].mountPoint = "/home";
    const std::optional<size_t> found = VolumeOf(volumes, GetParam().path);
    // Ends the test when only one side has a value, so the expected mount point can be
    // dereferenced whenever a volume was found.
    ASSERT_EQ(found.has_value(), GetParam().mountPoint.has_value());
    if (found) {
        EXPECT_EQ(volumes[*found].mountPoint, *GetParam().mountPoint);
    }
}

// A prefix must end at an element boundary: /mnt/ab shares its letters with /mnt/a but belongs to
// the root, and /mnt/a/bc belongs to /mnt/a, not to /mnt/a/b. Relative and empty paths get
// nothing, not even the root volume.
INSTANTIATE_TEST_SUITE_P(Cases, VolumeOfTest,
                         testing::Values(VolumeOfCase{"Root", "/", "/"},
                                         VolumeOfCase{"OnRoot", "/usr/lib", "/"},
                                         VolumeOfCase{"MountPointItself", "/mnt/a", "/mnt/a"},
                                         VolumeOfCase{"MountPointWithSlash", "/mnt/a/", "/mnt/a"},
                                         VolumeOfCase{"NestedWins", "/mnt/a/b/c", "/mnt/a/b"},
                                         VolumeOfCase{"SiblingNameNotAPrefix", "/mnt/ab", "/"},
                                         VolumeOfCase{"LongerElementNotAPrefix", "/mnt/a/bc", "/mnt/a"},
                                         VolumeOfCase{"CaseCounts", "/HOME/x", "/"},
                                         VolumeOfCase{"RelativeHasNone", "home/x", std::nullopt},
                                         VolumeOfCase{"EmptyHasNone", "", std::nullopt}),
                         CaseName());

TEST(VolumeOf, NoVolumesGivesNone)
{
    // The root is no built-in fallback: without an entry for it, even an absolute path has no
    // volume.
    EXPECT_FALSE(VolumeOf({}, "/home").has_value());
}

// The machine's reader, pointed at a mount table and a label folder of our own.
TEST(LinuxVolumeSource, NamesLabelsOfTheDevicesThatHaveOne)
{
    TempFolder root;
    root.MakeFolder("dev");
    // Plain empty files stand in for device nodes; the links only need something to resolve to.
    root.MakeFile("dev/sdz1");
    root.MakeFile("dev/sdz2");
    root.MakeFolder("by-label");
    // The relative target counts from by-label, the folder of the link. The link's name holds a
    // literal \x20, which must be decoded to a space to give "My Disk".
    root.MakeLink("../dev/sdz1", "by-label/My\\x20Disk");
    root.MakeLink(root / "dev/sdz2", "by-label/DATA");
    // The table names this alias while the label points at dev/sdz2 itself, so the two match only
    // once both links are resolved.
    root.MakeLink("dev/sdz2", "sdz2-alias");
    root.MakeFile("mountinfo", "27 1 254:0 / / rw - ext4 " + (root / "dev/sdz1") +
                                   " rw\n"
                                   "50 27 8:17 / /mnt/data rw - ext4 " +
                                   (root / "sdz2-alias") +
                                   " rw\n"
                                   "51 27 0:25 / /run rw - tmpfs tmpfs rw\n"
                                   "52 27 8:18 / /mnt/other rw - ext4 /dev/quillory-no-such-device rw\n");

    LinuxVolumeSource source(root / "mountinfo", root / "by-label");
    const std::vector<Volume> volumes = source.ReadVolumes();
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes[0].mountPoint, "/");
    EXPECT_EQ(volumes[0].label, "My Disk");
    EXPECT_EQ(volumes[1].mountPoint, "/mnt/data");
    EXPECT_EQ(volumes[1].label, "DATA"); // the device named through a link
    // Sorting puts /mnt/other ahead of /run, unlike the table. This one is the device that does
    // not exist, and the next is the tmpfs, which has no device file; neither may fail the read.
    EXPECT_EQ(volumes[2].label, "");
    EXPECT_EQ(volumes[3].label, "");
}

TEST(LinuxVolumeSource, MissingFilesGiveNoVolumesAndNoLabels)
{
    TempFolder root;
    // A missing table and a missing label folder count as empty, not as an error that throws.
    EXPECT_TRUE(LinuxVolumeSource(root / "no-mountinfo", root / "no-labels").ReadVolumes().empty());
    EXPECT_TRUE(ReadVolumeLabels(root / "no-labels").empty());
}
