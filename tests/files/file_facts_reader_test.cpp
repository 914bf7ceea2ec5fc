#include "exif_jpeg.h"
#include "files/descriptor.h"
#include "files/file_facts_reader.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quillory;
using quillory::test::ExifFields;
using quillory::test::ExifSegment;
using quillory::test::ExifTiff;
using quillory::test::JpegFile;
using quillory::test::JpegSegment;
using quillory::test::JpegWithExif;

namespace quillory {
void PrintTo(const CalendarTime& t, std::ostream* os)
{
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':' << t.second;
}
} // namespace quillory

namespace {

// A date as cameras write it, with its terminating zero.
std::string Written(const std::string& date)
{
    return date + '\0';
}

std::optional<CalendarTime> Read(const std::string& bytes)
{
    return DateTakenFromExif(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

const std::string kPhotoDate = "2023:05:17 14:03:09";
const CalendarTime kPhotoTime{2023, 5, 17, 14, 3, 9};

std::string Photo(const std::string& dateTimeOriginal)
{
    return JpegWithExif({.dateTimeOriginal = Written(dateTimeOriginal)});
}

// The bytes up to `count` bytes past the first "Exif" signature.
std::string CutAfterSignature(const std::string& file, std::size_t count)
{
    return file.substr(0, file.find("Exif") + count);
}

struct BytesCase
{
    const char* name;
    friend void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
    std::optional<CalendarTime> taken;
};

class DateTakenFromExifTest : public testing::TestWithParam<BytesCase>
{
};

TEST_P(DateTakenFromExifTest, ReadsOnlyARealDateTimeOriginal)
{
    EXPECT_EQ(Read(GetParam().bytes), GetParam().taken);
}

const std::string kXmpSegment = JpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                                                      "<x:xmpmeta><exif:DateTimeOriginal>2001-01-01T00:00:00"
                                                      "</exif:DateTimeOriginal></x:xmpmeta>");

INSTANTIATE_TEST_SUITE_P(
    Cases, DateTakenFromExifTest,
    testing::Values(
        BytesCase{"LittleEndian", Photo(kPhotoDate), kPhotoTime},
        BytesCase{"BigEndian", JpegWithExif({.dateTimeOriginal = Written(kPhotoDate), .bigEndian = true}),
                  kPhotoTime},
        BytesCase{"OriginalBesideLastChange",
                  JpegWithExif({.dateTime = Written("2024:01:02 03:04:05"), .dateTimeOriginal = Written(kPhotoDate)}),
                  kPhotoTime},
        // The date of the last change is no date taken, and nothing stands in for a missing one.
        BytesCase{"OnlyLastChange", JpegWithExif({.dateTime = Written("2024:01:02 03:04:05")}), std::nullopt},
        BytesCase{"ExifRightAfterStartOfImage", JpegFile(ExifSegment(ExifTiff({.dateTimeOriginal = Written(kPhotoDate)}))),
                  kPhotoTime},
        BytesCase{"MakerNoteAndThumbnail",
                  JpegWithExif({.dateTimeOriginal = Written(kPhotoDate), .makerNoteSize = 9000, .thumbnailSize = 6000}),
                  kPhotoTime},
        BytesCase{"FillBytesBeforeMarker",
                  JpegFile("\xFF\xFF" + ExifSegment(ExifTiff({.dateTimeOriginal = Written(kPhotoDate)}))),
                  kPhotoTime},
        // Another APP1 segment (XMP) before the EXIF one; its own date is not EXIF's.
        BytesCase{"AfterXmpSegment", JpegFile(kXmpSegment + ExifSegment(ExifTiff({.dateTimeOriginal = Written(kPhotoDate)}))),
                  kPhotoTime},
        BytesCase{"OnlyXmpSegment", JpegFile(kXmpSegment), std::nullopt},
        BytesCase{"WithoutTerminatingZero", JpegWithExif({.dateTimeOriginal = kPhotoDate}), kPhotoTime},
        BytesCase{"LeapDay", Photo("2024:02:29 23:59:59"), CalendarTime{2024, 2, 29, 23, 59, 59}},
        BytesCase{"LeapDayOf2000", Photo("2000:02:29 00:00:00"), CalendarTime{2000, 2, 29, 0, 0, 0}},
        BytesCase{"NoExif", JpegFile(JpegSegment(0xE0, std::string("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14))),
                  std::nullopt},
        BytesCase{"Empty", "", std::nullopt},
        BytesCase{"NotAJpeg", "a text file that mentions Exif", std::nullopt},
        // An EXIF block on its own, as some programs export it, is no photo.
        BytesCase{"BareExifBlock", std::string("Exif\0\0", 6) + ExifTiff({.dateTimeOriginal = Written(kPhotoDate)}),
                  std::nullopt},
        // The EXIF block after the image data belongs to no metadata.
        BytesCase{"ExifAfterImageData",
                  std::string("\xFF\xD8", 2) + JpegSegment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) +
                      ExifSegment(ExifTiff({.dateTimeOriginal = Written(kPhotoDate)})),
                  std::nullopt},
        BytesCase{"SegmentCutShort", CutAfterSignature(Photo(kPhotoDate), 60), std::nullopt},
        BytesCase{"SignatureCutShort", CutAfterSignature(Photo(kPhotoDate), 3), std::nullopt},
        // A whole segment whose TIFF structure ends before the date's value.
        BytesCase{"TiffCutShort", [] {
                      const std::string tiff = ExifTiff({.dateTimeOriginal = Written(kPhotoDate)});
                      return JpegFile(ExifSegment(tiff.substr(0, tiff.size() - 12)));
                  }(),
                  std::nullopt},
        BytesCase{"SegmentLengthBelowTwo", "\xFF\xD8\xFF\xE1" + std::string("\0\x01", 2) + "Exif", std::nullopt},
        BytesCase{"ZeroDate", Photo("0000:00:00 00:00:00"), std::nullopt},
        BytesCase{"BlankDate", Photo("                   "), std::nullopt},
        BytesCase{"BlankFields", Photo("    :  :     :  :  "), std::nullopt},
        BytesCase{"EmptyDate", Photo(""), std::nullopt},
        BytesCase{"YearZero", Photo("0000:05:17 14:03:09"), std::nullopt},
        BytesCase{"MonthThirteen", Photo("2023:13:17 14:03:09"), std::nullopt},
        BytesCase{"MonthZero", Photo("2023:00:17 14:03:09"), std::nullopt},
        BytesCase{"DayZero", Photo("2023:05:00 14:03:09"), std::nullopt},
        BytesCase{"ThirtyFirstOfApril", Photo("2023:04:31 14:03:09"), std::nullopt},
        BytesCase{"LeapDayOfCommonYear", Photo("2023:02:29 14:03:09"), std::nullopt},
        BytesCase{"LeapDayOf1900", Photo("1900:02:29 14:03:09"), std::nullopt},
        BytesCase{"Hour24", Photo("2023:05:17 24:00:00"), std::nullopt},
        BytesCase{"Minute60", Photo("2023:05:17 14:60:09"), std::nullopt},
        BytesCase{"Second60", Photo("2023:05:17 14:03:60"), std::nullopt},
        BytesCase{"Dashes", Photo("2023-05-17 14:03:09"), std::nullopt},
        BytesCase{"IsoT", Photo("2023:05:17T14:03:09"), std::nullopt},
        BytesCase{"SignInField", Photo("2023:+5:17 14:03:09"), std::nullopt},
        BytesCase{"WithoutSeconds", Photo("2023:05:17 14:03"), std::nullopt},
        BytesCase{"TrailingZone", Photo("2023:05:17 14:03:09+02:00"), std::nullopt},
        BytesCase{"TextAfterZero", JpegWithExif({.dateTimeOriginal = Written(kPhotoDate) + "x"}), std::nullopt}),
    CaseName());

// Everything the table reads: the time stamps the entries get, in UTC.
constexpr time_t kFileTime = 1600000000; // 2020-09-13 12:26:40 UTC
const CalendarTime kFileCalendar{2020, 9, 13, 12, 26, 40};
constexpr time_t kLinkTime = 1500000000; // 2017-07-14 02:40:00 UTC
const CalendarTime kLinkCalendar{2017, 7, 14, 2, 40, 0};

void SetTime(const std::string& path, time_t when)
{
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Sets TZ for one scope and makes the C library read it; the zone the process had comes back.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        m_env.emplace("TZ", zone);
        tzset();
    }
    ~ScopedZone()
    {
        m_env.reset();
        tzset();
    }

private:
    std::optional<ScopedEnv> m_env;
};

class FileFactsFolderTest : public testing::Test
{
protected:
    FileFactsFolderTest() : m_descriptor(open(m_folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

    int Fd() const { return m_descriptor.Get(); }

    // Reads as ReadFileFacts does, but never hangs the test: a read still waiting after a long
    // while is released by a writer opening the FIFO it waits on, and the wait is a failure.
    FileFacts ReadWithoutWaiting(const std::string& name, FactNeeds needs)
    {
        auto reading = std::async(std::launch::async, [&] { return ReadFileFacts(Fd(), name, needs); });
        if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "reading " << name << " waits";
            Descriptor writer(open((m_folder / name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        }
        return reading.get();
    }

    TempFolder m_folder;
    Descriptor m_descriptor;
};

struct EntryCase
{
    const char* name;
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
    std::string entry;
    // Makes the entry in the folder, with the times it needs.
    std::function<void(const TempFolder&, const std::string& name)> make;
    std::optional<CalendarTime> taken;
    std::optional<CalendarTime> modified;
};

class ReadFileFactsTest : public FileFactsFolderTest, public testing::WithParamInterface<EntryCase>
{
};

TEST_P(ReadFileFactsTest, ReadsTheEntryItselfAndNeverWaits)
{
    const ScopedZone utc("UTC0");
    const EntryCase& c = GetParam();
    c.make(m_folder, c.entry);
    if (IsSkipped() || HasFatalFailure())
        return;
    const FileFacts facts = ReadWithoutWaiting(c.entry, {.modified = true, .taken = true});
    EXPECT_EQ(facts.taken, c.taken);
    EXPECT_EQ(facts.modified, c.modified);
}

void MakePhoto(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    folder.MakeFile(name, bytes);
    SetTime(folder / name, kFileTime);
}

std::function<void(const TempFolder&, const std::string&)> PhotoOf(std::string bytes)
{
    return [bytes](const TempFolder& folder, const std::string& name) { MakePhoto(folder, name, bytes); };
}

// A photo whose EXIF segment starts inside the first 64 KiB and ends beyond them: a colour profile
// (APP2) of nearly 60 KiB comes first, as some programs write it.
std::string PhotoWithExifPast64KiB()
{
    const std::string profile = JpegSegment(0xE2, "ICC_PROFILE" + std::string(60000, '\x11'));
    const std::string exif =
        ExifSegment(ExifTiff({.dateTimeOriginal = Written(kPhotoDate), .makerNoteSize = 20000}));
    const std::string photo = JpegFile(profile + exif, 200000);
    EXPECT_LT(photo.find("Exif"), 64u * 1024);
    EXPECT_GT(photo.find("Exif") + exif.size(), 64u * 1024);
    return photo;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFileFactsTest,
    testing::Values(EntryCase{"Photo", "photo.jpg",
                              PhotoOf(JpegWithExif({.dateTimeOriginal = Written(kPhotoDate)}, 300000)),
                              kPhotoTime, kFileCalendar},
                    EntryCase{"ExifSegmentPast64KiB", "photo.jpg", PhotoOf(PhotoWithExifPast64KiB()),
                              kPhotoTime, kFileCalendar},
                    // The file ends inside its EXIF segment.
                    EntryCase{"FileCutInsideExif", "photo.jpg",
                              PhotoOf(CutAfterSignature(PhotoWithExifPast64KiB(), 100)), std::nullopt,
                              kFileCalendar},
                    EntryCase{"WithoutExif", "notes.txt", PhotoOf("plain text"), std::nullopt, kFileCalendar},
                    EntryCase{"Empty", "empty.jpg", PhotoOf(""), std::nullopt, kFileCalendar},
                    EntryCase{"NotUtf8Name", "\xFF\xFE\x80 photo.jpg", PhotoOf(Photo(kPhotoDate)), kPhotoTime,
                              kFileCalendar},
                    // A link is renamed as a link: its own time, and no date from the photo it leads to.
                    EntryCase{"LinkToPhoto", "link.jpg",
                              [](const TempFolder& folder, const std::string& name) {
                                  MakePhoto(folder, "target.jpg", Photo(kPhotoDate));
                                  folder.MakeLink("target.jpg", name);
                                  SetTime(folder / name, kLinkTime);
                              },
                              std::nullopt, kLinkCalendar},
                    EntryCase{"DanglingLink", "link.jpg",
                              [](const TempFolder& folder, const std::string& name) {
                                  folder.MakeLink("gone.jpg", name);
                                  SetTime(folder / name, kLinkTime);
                              },
                              std::nullopt, kLinkCalendar},
                    // Opening a FIFO without a writer for reading would wait for one.
                    EntryCase{"Fifo", "pipe.jpg",
                              [](const TempFolder& folder, const std::string& name) {
                                  ASSERT_EQ(mkfifo((folder / name).c_str(), 0644), 0);
                                  SetTime(folder / name, kFileTime);
                              },
                              std::nullopt, kFileCalendar},
                    // A device (the null device's numbers) is never read; where the folder takes no device
                    // nodes, its opening fails, which gives no date just the same.
                    EntryCase{"Device", "device.jpg",
                              [](const TempFolder& folder, const std::string& name) {
                                  if (mknod((folder / name).c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0)
                                      GTEST_SKIP() << "no device nodes here";
                                  SetTime(folder / name, kFileTime);
                              },
                              std::nullopt, kFileCalendar},
                    EntryCase{"Folder", "album.jpg",
                              [](const TempFolder& folder, const std::string& name) {
                                  folder.MakeFolder(name);
                                  SetTime(folder / name, kFileTime);
                              },
                              std::nullopt, kFileCalendar},
                    EntryCase{"Missing", "gone.jpg", [](const TempFolder&, const std::string&) {},
                              std::nullopt, std::nullopt}),
    CaseName());

TEST_F(FileFactsFolderTest, ReadsOnlyTheFactsAsked)
{
    const ScopedZone utc("UTC0");
    MakePhoto(m_folder, "photo.jpg", Photo(kPhotoDate));
    for (const FactNeeds needs : {FactNeeds{}, FactNeeds{.modified = true}, FactNeeds{.taken = true}}) {
        const FileFacts facts = ReadFileFacts(Fd(), "photo.jpg", needs);
        EXPECT_EQ(facts.modified, needs.modified ? std::optional(kFileCalendar) : std::nullopt)
            << needs.taken;
        EXPECT_EQ(facts.taken, needs.taken ? std::optional(kPhotoTime) : std::nullopt) << needs.modified;
    }
}

// A FIFO is never read, even where a writer holds it open and a photo waits in it.
TEST_F(FileFactsFolderTest, NeverReadsAFifo)
{
    ASSERT_EQ(mkfifo((m_folder / "pipe.jpg").c_str(), 0644), 0);
    const Descriptor writer(open((m_folder / "pipe.jpg").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    ASSERT_GE(writer.Get(), 0);
    // As much as a reading of the head asks for, so that a reader that took it for a file would
    // find the date and never wait for more.
    std::string photo = Photo(kPhotoDate);
    photo += std::string(64 * 1024 - photo.size(), '\0');
    ASSERT_GE(fcntl(writer.Get(), F_SETPIPE_SZ, static_cast<int>(photo.size())),
              static_cast<int>(photo.size()));
    ASSERT_EQ(WriteAll(writer.Get(), photo), photo.size());
    EXPECT_EQ(ReadWithoutWaiting("pipe.jpg", {.taken = true}).taken, std::nullopt);
}

TEST_F(FileFactsFolderTest, ReadsTheFolderOfTheDescriptorNotTheWorkingFolder)
{
    MakePhoto(m_folder, "photo.jpg", Photo(kPhotoDate));
    const TempFolder working;
    working.MakeFile("photo.jpg", Photo("1999:12:31 23:59:59"));
    ASSERT_EQ(chdir(working.Path().c_str()), 0);
    EXPECT_EQ(ReadFileFacts(Fd(), "photo.jpg", {.taken = true}).taken, kPhotoTime);
}

struct ZoneCase
{
    const char* name;
    friend void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }
    const char* zone;
    time_t modified;
    CalendarTime local;
};

class ModifiedInLocalTimeTest : public FileFactsFolderTest, public testing::WithParamInterface<ZoneCase>
{
};

// The zones are written out as rules, so that the test needs no zone database.
TEST_P(ModifiedInLocalTimeTest, ConvertsTheModificationTimeToTheZoneOfTZ)
{
    const ZoneCase& c = GetParam();
    m_folder.MakeFile("photo.jpg", "x");
    SetTime(m_folder / "photo.jpg", c.modified);
    const ScopedZone zone(c.zone);
    EXPECT_EQ(ReadFileFacts(Fd(), "photo.jpg", {.modified = true}).modified, c.local);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModifiedInLocalTimeTest,
    testing::Values(
        // 1700000000 is 2023-11-14 22:13:20 UTC, 1690000000 is 2023-07-22 04:26:40 UTC.
        ZoneCase{"Utc", "UTC0", 1700000000, {2023, 11, 14, 22, 13, 20}},
        ZoneCase{"EastAcrossMidnight", "QLY-5:45", 1700000000, {2023, 11, 15, 3, 58, 20}},
        ZoneCase{"West", "QLY+10", 1700000000, {2023, 11, 14, 12, 13, 20}},
        ZoneCase{"SummerTime", "CET-1CEST,M3.5.0,M10.5.0/3", 1690000000, {2023, 7, 22, 6, 26, 40}},
        ZoneCase{"WinterTime", "CET-1CEST,M3.5.0,M10.5.0/3", 1700000000, {2023, 11, 14, 23, 13, 20}}),
    CaseName());

} // namespace
