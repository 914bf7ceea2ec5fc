#include "files/wildcard.h"

#include "rules/case_mapping.h"

#include <algorithm>

namespace quillory {

namespace {

bool IsEveryName(std::u32string_view pattern)
{
    return pattern == U"*.*" || pattern == U"*";
}

// Greedy matching with one back-tracking point: the last "*" seen. `at(n)` is the name's n-th
// character as the pattern sees it.
template <class At> bool Matches(size_t size, At at, std::u32string_view pattern)
{
    if (IsEveryName(pattern))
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

// Whether lowering the name's characters may make an ASCII character of one that is not: only
// U+0130 (İ, to "i") and U+212A (the Kelvin sign, to "k") do, which a test over every code point
// keeps true. Their bytes are looked for: no other bytes decode to these characters, so an
// undecodable name is never misjudged.
bool MayLowerIntoAscii(std::string_view name)
{
    return name.find("\xC4\xB0") != std::string_view::npos ||
           name.find("\xE2\x84\xAA") != std::string_view::npos;
}

// Whether the name's bytes, their ASCII letters lowered, hold `text` (lower-case ASCII, not empty).
// Bytes of other characters are 0x80 and above, so they never match a byte of `text`.
bool HoldsAscii(std::string_view name, std::string_view text)
{
    if (name.size() < text.size())
        return false;
    const size_t last = name.size() - text.size();
    const auto holdsAt = [&](size_t at) {
        for (size_t k = 1; k < text.size(); ++k) {
            if (AsciiLower(name[at + k]) != text[k])
                return false;
        }
        return true;
    };
    const char first = text[0];
    if (first < 'a' || first > 'z') {
        // The filter's texts start with the dot: the system's byte search finds each one.
        for (size_t at = name.find(first); at <= last; at = name.find(first, at + 1)) {
            if (holdsAt(at))
                return true;
        }
        return false;
    }
    for (size_t at = 0; at <= last; ++at) {
        if (AsciiLower(name[at]) == first && holdsAt(at))
            return true;
    }
    return false;
}

} // namespace

bool MatchesWildcard(std::u32string_view name, std::u32string_view pattern)
{
    return Matches(
        name.size(), [name](size_t n) { return name[n]; }, pattern);
}

NamePattern::NamePattern(Text lowerPattern)
    : m_pattern(std::move(lowerPattern)), m_matchesAll(IsEveryName(m_pattern))
{
    if (m_matchesAll || m_pattern.size() < 3 || m_pattern.front() != U'*' || m_pattern.back() != U'*')
        return;
    const std::u32string_view inside = std::u32string_view(m_pattern).substr(1, m_pattern.size() - 2);
    if (std::ranges::all_of(inside, [](char32_t c) { return c < 0x80 && c != U'*' && c != U'?'; })) {
        m_asciiInside.emplace();
        for (const char32_t c : inside)
            m_asciiInside->push_back(static_cast<char>(c));
    }
}

bool NamePattern::Matches(std::string_view name)
{
    if (m_matchesAll)
        return true;
    // A name that holds the text as bytes holds it once decoded and lowered too; one that does not
    // may still, when lowering makes ASCII of another character.
    if (m_asciiInside) {
        if (HoldsAscii(name, *m_asciiInside))
            return true;
        if (!MayLowerIntoAscii(name))
            return false;
    }
    if (IsAsciiName(name)) {
        return quillory::Matches(
            name.size(), [name](size_t n) { return static_cast<char32_t>(AsciiLower(name[n])); }, m_pattern);
    }
    // A name decodes to at most as many characters as it has bytes.
    if (m_lowered.size() < name.size())
        m_lowered.resize(name.size());
    size_t length = 0;
    for (size_t at = 0; at < name.size();) {
        char32_t c = static_cast<unsigned char>(name[at]);
        at += c < 0x80 ? 1 : DecodeOne(name, at, c);
        m_lowered[length++] = LowerChar(c);
    }
    return MatchesWildcard(std::u32string_view(m_lowered.data(), length), m_pattern);
}

} // namespace quillory
