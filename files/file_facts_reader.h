#pragma once

#include "rules/file_facts.h"

#include <optional>
#include <span>
#include <string>

namespace quillory {

/// The facts `needs` asks for of the entry `name` of the open folder `folderFd`, and nothing more.
/// Everything is relative to the folder descriptor. The modification time is the entry's own (a
/// symbolic link's, never its target's), in local time. The date taken is read only from a regular
/// file (never through a link, never from a FIFO or a device, and without waiting on one): from
/// the EXIF block at the head of a JPEG, reading the file's first 64 KiB and, where the EXIF
/// segment reaches further, on to that segment's end. A fact that cannot be read (the entry is
/// gone, the file is unreadable, the EXIF block is damaged) is empty; this never throws.
FileFacts ReadFileFacts(int folderFd, const std::string& name, FactNeeds needs);

/// The date a photo was taken (EXIF DateTimeOriginal) from the first bytes of a JPEG file: empty
/// when there is no EXIF segment, when the segment is cut off or damaged, when it holds no
/// DateTimeOriginal (no other date stands in for it), or when that date is not a real date
/// written "YYYY:MM:DD HH:MM:SS" (cameras write zeros or blanks for a date they do not know).
std::optional<CalendarTime> DateTakenFromExif(std::span<const unsigned char> head);

} // namespace quillory
