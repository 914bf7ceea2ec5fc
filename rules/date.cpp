// The date: the file's modification time or the date its photo was taken, written by a strftime
// format before or after the stem.
#include "rules/addition.h"
#include "rules/file_name_check.h"
#include "rules/printable_name.h"
#include "rules/recipe.h"

#include <ctime>
#include <string>

namespace quillory {

namespace {

// The longest date a format may write: room is left in a name of 255 bytes for the name itself.
constexpr std::size_t MaxDateBytes = 200;

constexpr ParamChoice SourceChoices[] = {
    {"modified", "Дата изменения", "Modification date"},
    {"taken", "Дата съёмки", "Date taken"},
};
constexpr ParamChoice PlaceChoices[] = {
    {"start", "В начале", "At the start"},
    {"end", "В конце", "At the end"},
};

constexpr ParamSpec DateParams[] = {
    {.name = "source",
     .type = ParamType::Choice,
     .valueName = "modified|taken",
     .defaultValue = "modified",
     .choices = SourceChoices,
     .russian = "Какая дата",
     .english = "Which date",
     .help = "the file's modification time, or the date a photo was taken (EXIF)"},
    {.name = "format",
     .type = ParamType::String,
     .valueName = "FORMAT",
     .defaultValue = "%Y-%m-%d",
     .nonEmpty = true,
     .russian = "Формат даты",
     .english = "Date format",
     .help = "a strftime format without time zones, %s, %n or %t (default %Y-%m-%d)"},
    {.name = "at",
     .type = ParamType::Choice,
     .valueName = "start|end",
     .defaultValue = "start",
     .choices = PlaceChoices,
     .russian = "Куда поставить дату",
     .english = "Where to put the date",
     .help = "before the name or after it"},
    {.name = "separator",
     .type = ParamType::String,
     .valueName = "TEXT",
     .defaultValue = " ",
     .russian = "Разделитель",
     .english = "Separator",
     .help = "put between the date and the name (default: a space)"},
};

// True for a moment that a calendar holds; an EXIF date of zeros, which cameras write for none, is
// not one.
bool IsCalendarTime(const CalendarTime& time)
{
    return time.year >= 1 && time.year <= 9999 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
           time.day <= 31 && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
           time.second >= 0 && time.second <= 60;
}

// The moment as strftime takes it, its weekday and day of the year worked out without a time zone.
std::tm TmOf(const CalendarTime& time)
{
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    std::tm day = tm;
    timegm(&day);
    tm.tm_wday = day.tm_wday;
    tm.tm_yday = day.tm_yday;
    tm.tm_isdst = -1;
    return tm;
}

// The date as `format` writes it, at most a little over MaxDateBytes (CheckFormat), in the
// process's language for the names of months and days.
std::string FormatDate(const std::string& format, const CalendarTime& time)
{
    const std::tm tm = TmOf(time);
    char buffer[1024];
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format.c_str(), &tm));
}

[[noreturn]] void RefuseFormat(const std::string& format, const std::string& why)
{
    throw RecipeError("--format '" + PrintableName(format) + "' " + why);
}

// Refuses a format with a conversion that has no meaning for a date without a time zone or that
// strftime does not know, and one whose dates would be empty, too long, or hold a character that
// no new name may hold (tried on a date of every month and weekday, morning and evening).
void CheckFormat(const std::string& format)
{
    if (format.find('\0') != std::string::npos)
        RefuseFormat(format, "holds a NUL character");
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        std::size_t j = format.find_first_not_of("_-0^#", i + 1);
        j = j == std::string::npos ? j : format.find_first_not_of("0123456789", j);
        if (j != std::string::npos && (format[j] == 'E' || format[j] == 'O'))
            ++j;
        if (j >= format.size())
            RefuseFormat(format, "ends in an unfinished conversion");
        const char conversion = format[j];
        if (conversion == 'z' || conversion == 'Z' || conversion == 's')
            RefuseFormat(format, std::string("uses %") + conversion +
                                     ", which needs a time zone: the dates of photos carry none");
        if (conversion == 'n' || conversion == 't')
            RefuseFormat(format, std::string("uses %") + conversion +
                                     ", which puts a line break or a tab into names");
        if (std::string_view("aAbBcCdDeFgGhHIjklmMpPrRSTuUVwWxXyY%").find(conversion) ==
            std::string_view::npos)
            RefuseFormat(format, "uses %" + PrintableName(std::string(1, conversion)) +
                                     ", which strftime does not know");
        i = j;
    }
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 7; ++day) {
            const std::string date = FormatDate(format, {2000, month, day, day % 2 ? 9 : 21, 59, 59});
            if (date.empty())
                RefuseFormat(format, "writes no date, or one longer than 1023 bytes");
            if (date.size() > MaxDateBytes)
                RefuseFormat(format, "writes dates longer than " + std::to_string(MaxDateBytes) + " bytes");
            const Text text = DecodeName(date);
            const auto forbidden = text.find_first_of(ForbiddenCharacters);
            if (forbidden != Text::npos)
                RefuseFormat(format, "writes dates such as '" + PrintableName(date) + "', with '" +
                                         EncodeName(text.substr(forbidden, 1)) +
                                         "', which no new name may hold");
        }
    }
}

class DateRule : public Rule
{
public:
    DateRule(bool taken, std::string format, bool atEnd, Text separator)
        : m_taken(taken), m_format(std::move(format)), m_atEnd(atEnd), m_separator(std::move(separator))
    {
    }

    void Apply(Text& stem, const NameContext& context, RuleRefusal& refusal) const override
    {
        const std::optional<CalendarTime>* time = nullptr;
        if (context.facts)
            time = m_taken ? &context.facts->taken : &context.facts->modified;
        if (!time || !*time || !IsCalendarTime(**time)) {
            refusal = m_taken ? RuleRefusal::NoDateTaken : RuleRefusal::NoModificationTime;
            return;
        }
        stem = InsertBeside(stem, DecodeName(FormatDate(m_format, **time)), m_separator,
                            m_atEnd ? Text::npos : 0);
    }

    FactNeeds Needs() const override { return {.modified = !m_taken, .taken = m_taken}; }

private:
    bool m_taken;
    std::string m_format;
    bool m_atEnd;
    Text m_separator;
};

std::unique_ptr<Rule> CompileDate(const ParamValues& values)
{
    const std::string& format = values.Text("format");
    CheckFormat(format);
    return std::make_unique<DateRule>(SourceChoices[values.ChoiceIndex("source")].name == "taken", format,
                                      PlaceChoices[values.ChoiceIndex("at")].name == "end",
                                      DecodeName(values.Text("separator")));
}

} // namespace

extern const RuleKindInfo DateRuleKind{"date",     "Дата",
                                       "Date",     "add the modification date or the date a photo was taken",
                                       DateParams, CompileDate};

} // namespace quillory
