#pragma once

#include <optional>

namespace quillory {

/// A moment as a calendar shows it, in the time of the place where it was taken: the file
/// system's times converted to local time, and EXIF dates as the camera wrote them (they carry
/// no zone).
struct CalendarTime
{
    int year = 0;
    int month = 1; ///< 1 to 12
    int day = 1;   ///< 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

/// The facts of a file that a rule may ask for, besides its name. Each is read only when a rule of
/// the run needs it, once a file.
struct FactNeeds
{
    bool modified = false;
    bool taken = false;

    bool Any() const { return modified || taken; }
    friend bool operator==(const FactNeeds&, const FactNeeds&) = default;
};

/// What was found of the facts asked for; a fact not asked for, or not in the file, is empty.
struct FileFacts
{
    std::optional<CalendarTime> modified; ///< the last modification, in local time
    std::optional<CalendarTime> taken;    ///< the date a photo was taken (EXIF DateTimeOriginal)
};

} // namespace quillory
