/*
 * Turns a 64-bit seed into a reproducible stream of varied file names and filters that stream into
 * a list without duplicates. One draw picks a family of names by weight, and further draws fill in
 * its numbers and its words from the tables below. All draws advance the same single state, so
 * adding, dropping or reordering one changes the names that follow. GenerateNames runs its own
 * generator and keeps drawing until enough names have passed its duplicate check.
 */
#include "bench/name_generator.h"

#include <unordered_set>

namespace quillory::bench {

namespace {

// Pick takes the length of these tables from their type, so a new entry is drawn without further
// changes, but it also changes which names a seed gives. Entries end up in file names and so must
// not contain a slash.
const char* const Artists[] = {"Queen",          "Кино",      "Daft Punk", "Земфира",  "Nirvana",
                               "Сплин",          "Radiohead", "ДДТ",       "Adele",    "Аквариум",
                               "Massive Attack", "Би-2",      "Muse",      "Ленинград"};
const char* const Titles[] = {"Bohemian Rhapsody",
                              "Группа крови",
                              "Around the World",
                              "Искала",
                              "Come As You Are",
                              "Выхода нет",
                              "Creep",
                              "Осень",
                              "Hello",
                              "Город золотой",
                              "Teardrop",
                              "Полковнику никто не пишет",
                              "Uprising",
                              "Экспонат",
                              "Intro",
                              "Outro (live)"};
const char* const Chapters[] = {"Лето в деревне", "Возвращение",        "Письмо", "Дорога домой", "Ночь",
                                "Старый дом",     "Встреча на вокзале", "Эпилог"};
// The first two entries differ only in letter case, so names built on them can meet once a batch
// changes case.
const char* const Documents[] = {"ОТЧЁТ за ", "Отчёт за ", "Бюджет ", "План работ на ",
                                 "Налоговая декларация "};
const char* const DocumentEnds[] = {" год.pdf", " год.docx", ".xlsx", " г.doc", " (черновик).odt"};
const char* const Places[] = {"trip", "Trip to Sochi", "beach", "Birthday party", "Поездка в Казань", "hike"};
const char* const Words[] = {"Summer", "holiday", "photos", "report", "final", "draft",
                             "copy",   "new",     "Летний", "отпуск", "фото",  "версия"};
const char* const Extensions[] = {".txt", ".zip", ".pdf", ".jpg", ".tar.gz", ".md", ".log", ""};

} // namespace

// Any seed will do, zero included, because Random adds its constant before mixing.
NameGenerator::NameGenerator(std::uint64_t seed) : m_state(seed) {}

std::uint64_t NameGenerator::Random()
{
    // SplitMix64: tiny, fast and the same everywhere.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    // A multiplication carries only towards the high bits, so each shift first folds the high bits
    // back into the low ones, which the remainder in Below depends on. The mixing works on a copy:
    // m_state itself only moves by the odd constant and so passes through all 64-bit values before
    // it repeats.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t NameGenerator::Below(std::uint64_t bound)
{
    // The bound must not be zero. The remainder favours small results slightly, which is
    // negligible for bounds up to 100,000 against 64 bits.
    return Random() % bound;
}

std::uint64_t NameGenerator::Between(std::uint64_t low, std::uint64_t high)
{
    // Both ends can come up: Between(1, 12) is 1 + Below(12), so 1 to 12. Low must not exceed
    // high.
    return low + Below(high - low + 1);
}

std::string NameGenerator::Padded(std::uint64_t value, int width)
{
    std::string digits = std::to_string(value);
    // Longer numbers are kept whole: 7 at width 3 gives "007", 1234 stays "1234". The check also
    // keeps the subtraction from wrapping.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string NameGenerator::CameraName()
{
    // Days stop at 28 so that the date exists in every month. Date and time are drawn before the
    // kind is chosen, so they use up draws even for names that show neither.
    const std::string date =
        Padded(Between(2015, 2024), 4) + Padded(Between(1, 12), 2) + Padded(Between(1, 28), 2);
    const std::string time =
        Padded(Between(0, 23), 2) + Padded(Between(0, 59), 2) + Padded(Between(0, 59), 2);
    switch (Below(7)) {
    case 0:
        return "IMG_" + Padded(Below(10000), 4) + ".JPG";
    case 1:
        return "IMG_" + Padded(Below(10000), 4) + ".jpg";
    case 2:
        return "DSC" + Padded(Below(100000), 5) + ".jpg";
    case 3:
        return "DSC_" + Padded(Below(10000), 4) + ".NEF";
    case 4:
        return "PXL_" + date + "_" + time + Padded(Below(1000), 3) + (Below(8) == 0 ? ".mp4" : ".jpg");
    case 5:
        return "IMG_" + date + "_" + time + (Below(4) == 0 ? "_HDR" : "") + ".jpg";
    default:
        // Cuts the packed digits apart: 20230715 and 091503 become 2023-07-15-09-15-03.
        return "Screenshot_" + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + "-" +
               time.substr(0, 2) + "-" + time.substr(2, 2) + "-" + time.substr(4, 2) + ".png";
    }
}

std::string NameGenerator::MusicName()
{
    switch (Below(3)) {
    case 0:
        return Padded(Between(1, 20), 2) + " - " + Pick(Artists) + " - " + Pick(Titles) + ".mp3";
    case 1:
        return "Track " + Padded(Between(1, 30), 2) + (Below(2) == 0 ? ".flac" : ".ogg");
    default:
        return std::string(Pick(Artists)) + " - " + Pick(Titles) + " (" +
               std::to_string(Between(1970, 2024)) + ").mp3";
    }
}

std::string NameGenerator::CyrillicName()
{
    switch (Below(3)) {
    case 0:
        return "Глава " + std::to_string(Between(1, 60)) + " — " + Pick(Chapters) + ".docx";
    case 1:
        // Five beginnings, 30 years and five endings allow only 750 names, so long runs repeat
        // them often.
        return std::string(Pick(Documents)) + std::to_string(Between(1995, 2024)) + Pick(DocumentEnds);
    default:
        return "Договор №" + std::to_string(Between(1, 9999)) + " от " + Padded(Between(1, 28), 2) + "." +
               Padded(Between(1, 12), 2) + "." + std::to_string(Between(2010, 2024)) + ".pdf";
    }
}

std::string NameGenerator::ManyNumbersName()
{
    std::string name = Padded(Between(2010, 2024), 4) + "-" + Padded(Between(1, 12), 2) + "-" +
                       Padded(Between(1, 28), 2) + " " + Pick(Places) + " " + Padded(Between(1, 99), 2);
    if (Below(2) == 0)
        name += " (" + std::to_string(Between(1, 9)) + ")";
    return name + (Below(3) == 0 ? ".jpeg" : ".png");
}

std::string NameGenerator::SpacesAndDotsName()
{
    const std::string number = std::to_string(Below(1000));
    switch (Below(5)) {
    case 0:
        return "  " + std::string(Pick(Words)) + "   " + Pick(Words) + "  " + number + " " + Pick(Extensions);
    case 1:
        return std::string(Pick(Words)) + "." + Pick(Words) + ".v" + number + Pick(Extensions);
    case 2:
        return std::string(Pick(Words)) + "..." + Pick(Words) + " " + number + "..";
    case 3:
        return std::string(Pick(Words)) + "_" + Pick(Words) + "-" + number + "!" + Pick(Extensions);
    default:
        return std::string(Pick(Words)) + "    " + number + "  ";
    }
}

std::string NameGenerator::InvalidUtf8Name()
{
    const std::string number = std::to_string(Below(10000));
    switch (Below(3)) {
    case 0:
        // Not valid UTF-8, because CE announces a two-byte character and F2 cannot continue one.
        // The space also ends the last hex escape, which would swallow a hex digit placed right
        // after it.
        return "\xCE\xF2\xF7\xB8\xF2 " + number + ".txt"; // «Отчёт» in Windows-1251
    case 1:
        return "\xCF\xF0\xE8\xE2\xE5\xF2 " + number + ".doc"; // «Привет» in Windows-1251
    default:
        return "caf\xE9 " + number + ".txt"; // «café» in Latin-1
    }
}

std::string NameGenerator::Next()
{
    // The limits are cumulative, giving shares of 35, 15, 20, 13, 15 and 2 percent: a roll of 69
    // is Cyrillic, 70 has many numbers.
    const std::uint64_t kind = Below(100);
    if (kind < 35)
        return CameraName();
    if (kind < 50)
        return MusicName();
    if (kind < 70)
        return CyrillicName();
    if (kind < 83)
        return ManyNumbersName();
    if (kind < 98)
        return SpacesAndDotsName();
    return InvalidUtf8Name();
}

std::vector<std::string> GenerateNames(std::size_t count, std::uint64_t seed,
                                       const std::function<std::string(const std::string&)>& key)
{
    NameGenerator generator(seed);
    std::vector<std::string> names;
    names.reserve(count);
    std::unordered_set<std::string> seen;
    // Ends only once count names are accepted, so the key must leave at least that many distinct
    // values within reach.
    while (names.size() < count) {
        std::string name = generator.Next();
        // Names and keys share one set, and the newline, with which no generated name begins,
        // keeps them apart. Without it, IMG_0042.JPG under an upper-casing key would equal its own
        // key and be rejected. With it, a later IMG_0042.jpg passes as a name but fails on the
        // key.
        if (seen.insert(name).second && (!key || seen.insert("\n" + key(name)).second))
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace quillory::bench
