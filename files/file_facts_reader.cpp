#include "files/file_facts_reader.h"

#include "files/descriptor.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillory {

namespace {

// The part of a file read for its date taken when its EXIF segment does not reach further.
constexpr std::size_t kHeadSize = 64 * 1024;

// The signature that opens the payload of a JPEG's EXIF segment (APP1).
constexpr unsigned char kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

// Where an APP1 segment that is or may be the EXIF segment lies: its payload from `begin` to
// `end`, which may lie beyond the bytes at hand.
struct SegmentBounds
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Walks the segments that open a JPEG up to the first APP1 whose payload starts with the EXIF
// signature, or whose signature is cut off by the end of `head` (so that a reader knows how far
// to read on). Nothing for anything that is not such a JPEG, and nothing once the image data
// starts: metadata comes before it.
std::optional<SegmentBounds> FindExifSegment(std::span<const unsigned char> head)
{
    if (head.size() < 2 || head[0] != 0xFF || head[1] != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at < head.size()) {
        if (head[at] != 0xFF)
            return std::nullopt;
        // A marker may be preceded by any number of fill bytes 0xFF.
        while (at < head.size() && head[at] == 0xFF)
            ++at;
        if (at >= head.size())
            return std::nullopt;
        const unsigned char marker = head[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // a marker without a length or payload
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        if (at + 2 > head.size())
            return std::nullopt;
        const std::size_t length = (std::size_t{head[at]} << 8) | head[at + 1];
        if (length < 2)
            return std::nullopt;
        const SegmentBounds segment{at + 2, at + length};
        if (marker == 0xE1) {
            const std::size_t shown =
                std::min(head.size(), segment.end) - std::min(head.size(), segment.begin);
            const std::size_t compared = std::min(shown, sizeof kExifSignature);
            if (std::memcmp(head.data() + segment.begin, kExifSignature, compared) == 0 &&
                (compared == sizeof kExifSignature || segment.end > head.size()))
                return segment;
        }
        at = segment.end;
    }
    return std::nullopt;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// An EXIF date as cameras write it, "YYYY:MM:DD HH:MM:SS", followed only by the terminating zero
// bytes; nothing when any field is out of its real range (a camera writes zeros or blanks for a
// date it does not know).
std::optional<CalendarTime> ParseExifDate(std::string_view text)
{
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    constexpr std::string_view pattern = "0000:00:00 00:00:00";
    if (text.size() != pattern.size())
        return std::nullopt;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '0' ? !digit : text[i] != pattern[i])
            return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    CalendarTime time{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    if (time.year < 1 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month) || time.hour > 23 || time.minute > 59 ||
        time.second > 59)
        return std::nullopt;
    return time;
}

// Reads up to `size` bytes of `fd` from its current place into `bytes`, again after an
// interruption; false on a read error.
bool ReadUpTo(int fd, std::vector<unsigned char>& bytes, std::size_t size)
{
    while (bytes.size() < size) {
        const std::size_t had = bytes.size();
        bytes.resize(size);
        const ssize_t n = read(fd, bytes.data() + had, size - had);
        bytes.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
    return true;
}

std::optional<CalendarTime> ReadDateTaken(int folderFd, const std::string& name)
{
    // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait; such an entry is
    // refused by the look below before anything is read.
    Descriptor file(
        openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return std::nullopt;
    struct stat info
    {
    };
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::vector<unsigned char> head;
    if (!ReadUpTo(file.Get(), head, kHeadSize))
        return std::nullopt;
    if (const std::optional<SegmentBounds> segment = FindExifSegment(head);
        segment && segment->end > head.size()) {
        if (!ReadUpTo(file.Get(), head, segment->end))
            return std::nullopt;
    }
    return DateTakenFromExif(head);
}

std::optional<CalendarTime> ReadModified(int folderFd, const std::string& name)
{
    struct stat info
    {
    };
    if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    std::tm local{};
    if (localtime_r(&info.st_mtim.tv_sec, &local) == nullptr)
        return std::nullopt;
    return CalendarTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
}

} // namespace

std::optional<CalendarTime> DateTakenFromExif(std::span<const unsigned char> head)
{
    const std::optional<SegmentBounds> segment = FindExifSegment(head);
    if (!segment || segment->end > head.size() || segment->end - segment->begin < sizeof kExifSignature)
        return std::nullopt;
    const std::unique_ptr<ExifData, decltype(&exif_data_unref)> data(exif_data_new(), exif_data_unref);
    if (!data)
        return std::nullopt;
    // The block as the file holds it: following the specification would add the tags it requires
    // and mend others, which is work that shows nothing more of the file.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), head.data() + segment->begin,
                        static_cast<unsigned int>(segment->end - segment->begin));
    const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
    if (entry == nullptr || entry->format != EXIF_FORMAT_ASCII || entry->data == nullptr)
        return std::nullopt;
    return ParseExifDate(std::string_view(reinterpret_cast<const char*>(entry->data), entry->size));
}

FileFacts ReadFileFacts(int folderFd, const std::string& name, FactNeeds needs)
{
    FileFacts facts;
    if (needs.modified)
        facts.modified = ReadModified(folderFd, name);
    if (needs.taken)
        facts.taken = ReadDateTaken(folderFd, name);
    return facts;
}

} // namespace quillory
