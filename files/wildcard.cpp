#include "files/wildcard.h"

namespace quillory {

namespace {

// Greedy matching with one back-tracking point: the last "*" seen. `at(n)` is the name's n-th
// character as the pattern sees it.
template <class At> bool Matches(size_t size, At at, std::u32string_view pattern)
{
    if (pattern == U"*.*" || pattern == U"*")
        return true;
    size_t n = 0, p = 0;
    size_t starPattern = std::u32string_view::npos, starName = 0;
    while (n < size) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == at(n))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::u32string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool MatchesWildcard(std::u32string_view name, std::u32string_view pattern)
{
    return Matches(
        name.size(), [name](size_t n) { return name[n]; }, pattern);
}

bool MatchesWildcardAscii(std::string_view name, std::u32string_view pattern)
{
    return Matches(
        name.size(), [name](size_t n) { return static_cast<char32_t>(AsciiLower(name[n])); }, pattern);
}

} // namespace quillory
