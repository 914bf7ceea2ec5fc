// JPEG files with an EXIF block, assembled byte by byte: the tests, the fuzz seeds and the
// benchmark make their own photos rather than carry any.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillory::test {

/// What goes into the EXIF block. A date is written as given, its count being its size, so a
/// test can leave out the terminating zero or write any bytes.
struct ExifFields
{
    std::optional<std::string> dateTime = {};         ///< IFD0 DateTime (0x0132): the last change
    std::optional<std::string> dateTimeOriginal = {}; ///< EXIF IFD DateTimeOriginal (0x9003)
    bool bigEndian = false;                           ///< "MM" rather than "II"
    std::size_t makerNoteSize = 0;                    ///< an opaque MakerNote of this many bytes
    std::size_t thumbnailSize = 0;                    ///< an IFD1 with a thumbnail of this many bytes
};

/// The TIFF structure of an EXIF block (what follows "Exif\0\0"): IFD0 with Make, the date of the
/// last change and the pointer to the EXIF IFD; the EXIF IFD; and IFD1 where there is a thumbnail.
inline std::string ExifTiff(const ExifFields& fields)
{
    struct Entry
    {
        std::uint16_t tag;
        std::uint16_t type; // 2 ASCII, 4 LONG, 7 UNDEFINED
        std::string value;  // the bytes of an ASCII or UNDEFINED value
        std::uint32_t number = 0;
    };
    std::string tiff;
    const auto put16 = [&](std::string& out, std::size_t at, std::uint32_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out[at] = static_cast<char>(fields.bigEndian ? b[0] : b[1]);
        out[at + 1] = static_cast<char>(fields.bigEndian ? b[1] : b[0]);
    };
    const auto put32 = [&](std::string& out, std::size_t at, std::uint32_t v) {
        put16(out, at + (fields.bigEndian ? 0 : 2), v >> 16);
        put16(out, at + (fields.bigEndian ? 2 : 0), v & 0xFFFF);
    };
    // Writes an IFD at the end of `tiff`, its values after it; returns where its "next" link is.
    const auto writeIfd = [&](const std::vector<Entry>& entries) {
        const std::size_t start = tiff.size();
        tiff.resize(start + 2 + entries.size() * 12 + 4, '\0');
        put16(tiff, start, static_cast<std::uint32_t>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            const std::size_t at = start + 2 + i * 12;
            put16(tiff, at, entry.tag);
            put16(tiff, at + 2, entry.type);
            if (entry.type == 4) {
                put32(tiff, at + 4, 1);
                put32(tiff, at + 8, entry.number);
                continue;
            }
            put32(tiff, at + 4, static_cast<std::uint32_t>(entry.value.size()));
            if (entry.value.size() <= 4) {
                tiff.replace(at + 8, entry.value.size(), entry.value);
            } else {
                put32(tiff, at + 8, static_cast<std::uint32_t>(tiff.size()));
                tiff += entry.value;
                if (tiff.size() % 2 != 0)
                    tiff += '\0';
            }
        }
        return start + 2 + entries.size() * 12;
    };

    tiff = fields.bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    tiff.resize(8, '\0');
    put32(tiff, 4, 8);
    std::vector<Entry> ifd0 = {{0x010F, 2, std::string("Quillory\0", 9)}};
    if (fields.dateTime)
        ifd0.push_back({0x0132, 2, *fields.dateTime});
    ifd0.push_back({0x8769, 4, {}, 0}); // the EXIF IFD's place, written below
    const std::size_t ifd0Next = writeIfd(ifd0);
    put32(tiff, 8 + 2 + (ifd0.size() - 1) * 12 + 8, static_cast<std::uint32_t>(tiff.size()));

    std::vector<Entry> exif = {{0x9000, 7, "0232"}};
    if (fields.dateTimeOriginal)
        exif.push_back({0x9003, 2, *fields.dateTimeOriginal});
    if (fields.makerNoteSize > 0) {
        std::string note(fields.makerNoteSize, '\0');
        for (std::size_t i = 0; i < note.size(); ++i)
            note[i] = static_cast<char>(i * 131 % 251);
        exif.push_back({0x927C, 7, note});
    }
    writeIfd(exif);

    if (fields.thumbnailSize > 0) {
        put32(tiff, ifd0Next, static_cast<std::uint32_t>(tiff.size()));
        const std::size_t ifd1 = tiff.size();
        writeIfd({{0x0201, 4, {}, 0}, {0x0202, 4, {}, static_cast<std::uint32_t>(fields.thumbnailSize)}});
        put32(tiff, ifd1 + 2 + 8, static_cast<std::uint32_t>(tiff.size())); // where the thumbnail starts
        std::string thumbnail(fields.thumbnailSize, '\x55');
        thumbnail[0] = '\xFF', thumbnail[1] = '\xD8';
        tiff += thumbnail;
    }
    return tiff;
}

/// A JPEG segment: the marker, the length of the payload and itself.
inline std::string JpegSegment(unsigned char marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

/// The EXIF segment (APP1) holding `tiff`.
inline std::string ExifSegment(const std::string& tiff)
{
    return JpegSegment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

/// A JPEG file: the start of image, the segments given (`metadata`), a quantisation table, a frame
/// header and a scan of `imageSize` bytes of image data, and the end of image. Not a picture any
/// decoder would show, but laid out as a camera lays out its files.
inline std::string JpegFile(const std::string& metadata, std::size_t imageSize = 64)
{
    std::string file = std::string("\xFF\xD8", 2) + metadata;
    file += JpegSegment(0xDB, std::string(65, '\x01'));
    file += JpegSegment(0xC0, std::string("\x08\x01\x00\x01\x00\x01\x01\x11\x00", 9));
    file += JpegSegment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    std::string image(imageSize, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : image) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        // Image data never holds 0xFF without a zero after it; 0xFE keeps it simple.
        byte = static_cast<char>(std::min<std::uint32_t>(state & 0xFF, 0xFE));
    }
    file += image;
    file += std::string("\xFF\xD9", 2);
    return file;
}

/// A JPEG file opened by a JFIF segment and the EXIF segment of `fields`.
inline std::string JpegWithExif(const ExifFields& fields, std::size_t imageSize = 64)
{
    return JpegFile(JpegSegment(0xE0, std::string("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14)) +
                        ExifSegment(ExifTiff(fields)),
                    imageSize);
}

} // namespace quillory::test
