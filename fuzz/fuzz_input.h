// What the readers' targets do with an input's text: a hash that picks among their choices, the
// text made large by repetition, and the bytes of a file they wrote.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quillory::fuzz {

/// The size a text is taken to by repetition before it is read again.
inline constexpr std::size_t kRepeatedSize = 16 * 1024;

/// FNV-1a: the same text always makes the same choices.
inline std::uint64_t Hash(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

/// The text with a part repeated until it holds about kRepeatedSize bytes: the body after the
/// first line for an even `choice`, else the line numbered by choice / 2 (modulo the number of
/// lines) with its line end. Repeating the body stretches the text as a whole; repeating one line
/// stretches a construct that spans lines, such as a value continued over many.
inline std::string Repeated(std::string_view text, std::uint64_t choice)
{
    std::vector<std::size_t> starts = {0};
    for (std::size_t at = text.find('\n'); at != text.npos && at + 1 < text.size();
         at = text.find('\n', at + 1))
        starts.push_back(at + 1);
    if (starts.size() == 1 && choice % 2 == 0)
        return std::string(text);
    std::size_t start = starts.size() > 1 ? starts[1] : 0, end = text.size();
    if (choice % 2 == 1) {
        const std::size_t line = (choice / 2) % starts.size();
        start = starts[line];
        end = line + 1 < starts.size() ? starts[line + 1] : text.size();
    }
    const std::string_view part = text.substr(start, end - start);
    if (part.empty())
        return std::string(text);
    std::string repeated(text.substr(0, start));
    for (std::size_t i = 0; i < std::max<std::size_t>(2, kRepeatedSize / part.size()); ++i)
        repeated += part;
    repeated += text.substr(end);
    return repeated;
}

inline std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace quillory::fuzz
