#pragma once

#include "rules/text.h"

#include <optional>
#include <string>

namespace quillory {

/// Matches a file name against one wildcard pattern: "*" any run of characters, "?" exactly one,
/// letter case ignored; "*.*" matches every name, names without a dot included. Both texts are
/// expected lower-cased (LowerAnsi) by the caller, which does it once per pattern and name.
bool MatchesWildcard(std::u32string_view lowerName, std::u32string_view lowerPattern);

/// One pattern, made ready for matching many names as they are stored (bytes, UTF-8 or not): each
/// answer is MatchesWildcard's for the name decoded and lowered, found mostly without decoding.
/// The extension filter's pattern "*TEXT*", with a plain ASCII TEXT free of wildcards, becomes a
/// search for TEXT among the name's bytes.
class NamePattern
{
public:
    /// `lowerPattern` comes lower-cased (LowerAnsi).
    explicit NamePattern(Text lowerPattern);

    bool Matches(std::string_view name);
    /// Whether it is "*.*" or "*", which match every name.
    bool MatchesEveryName() const { return m_matchesAll; }

private:
    Text m_pattern;
    bool m_matchesAll;
    /// TEXT of "*TEXT*", lower-case ASCII.
    std::optional<std::string> m_asciiInside;
    /// A name decoded and lowered, one buffer kept from name to name.
    Text m_lowered;
};

} // namespace quillory
