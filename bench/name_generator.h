#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillory::bench {

/// Makes file names of the kinds that people keep in one folder: camera files, music tracks,
/// Cyrillic document titles, names with several numbers, names with runs of spaces and dots, and
/// a few names that are not valid UTF-8 (Windows-1251 and Latin-1 bytes). The same seed always
/// gives the same sequence, on every machine (no standard-library distributions involved).
class NameGenerator
{
public:
    explicit NameGenerator(std::uint64_t seed);

    /// The next name of the sequence; names may repeat.
    std::string Next();

private:
    std::uint64_t Random();
    /// A number in [0, bound).
    std::uint64_t Below(std::uint64_t bound);
    /// A number in [low, high].
    std::uint64_t Between(std::uint64_t low, std::uint64_t high);
    /// The number in decimal, padded with zeros in front to at least `width` digits.
    std::string Padded(std::uint64_t value, int width);
    template <std::size_t N> const char* Pick(const char* const (&items)[N]) { return items[Below(N)]; }

    std::string CameraName();
    std::string MusicName();
    std::string CyrillicName();
    std::string ManyNumbersName();
    std::string SpacesAndDotsName();
    std::string InvalidUtf8Name();

    std::uint64_t m_state;
};

/// `count` distinct names of the generator's sequence for `seed`. With `key`, two names also count
/// as the same when their keys are equal (a folder benchmark passes the upper-cased name, so that
/// upper-casing never makes two files want the same name).
std::vector<std::string> GenerateNames(std::size_t count, std::uint64_t seed,
                                       const std::function<std::string(const std::string&)>& key = {});

} // namespace quillory::bench
