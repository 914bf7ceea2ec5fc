// The date a photo was taken, from the head of any file: the input as the file's first bytes, and
// the input as the inside of a JPEG's EXIF segment (so that the TIFF structure is reached without
// the fuzzer having to find the JPEG framing first). A date found is a real one, and bytes after
// the EXIF segment, which a reader may or may not have read, never change it.
#include "files/file_facts_reader.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using namespace quillory;
using quillory::fuzz::Check;

namespace {

bool IsRealDate(const CalendarTime& t)
{
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > days[t.month - 1])
        return false;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    return (t.month != 2 || t.day < 29 || leap) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

void CheckHead(const std::vector<unsigned char>& head)
{
    const std::optional<CalendarTime> taken = DateTakenFromExif(head);
    if (!taken)
        return;
    Check(IsRealDate(*taken), "a date found is a real date");
    std::vector<unsigned char> longer = head;
    longer.insert(longer.end(), {0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0x00, 0x00});
    Check(DateTakenFromExif(longer) == taken, "bytes after the EXIF segment change nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> input(data, size);
    CheckHead(std::vector<unsigned char>(input.begin(), input.end()));

    // The largest payload a segment's 16-bit length leaves room for after the signature.
    const std::size_t inside = std::min<std::size_t>(size, 0xFFFF - 2 - 6);
    const std::size_t length = inside + 2 + 6;
    std::vector<unsigned char> jpeg = {0xFF,
                                       0xD8,
                                       0xFF,
                                       0xE1,
                                       static_cast<unsigned char>(length >> 8),
                                       static_cast<unsigned char>(length & 0xFF),
                                       'E',
                                       'x',
                                       'i',
                                       'f',
                                       0,
                                       0};
    jpeg.insert(jpeg.end(), input.begin(), input.begin() + static_cast<std::ptrdiff_t>(inside));
    CheckHead(jpeg);
    return 0;
}
