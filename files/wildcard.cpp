#include "files/wildcard.h"

namespace quillory {

bool MatchesWildcard(std::u32string_view name, std::u32string_view pattern)
{
    if (pattern == U"*.*" || pattern == U"*")
        return true;

    // Greedy matching with one back-tracking point: the last "*" seen.
    size_t n = 0, p = 0;
    size_t starPattern = std::u32string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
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

} // namespace quillory
