#pragma once

#include <unicode/coll.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

/// The sort keys of a collator at secondary strength, written without it for names made only of
/// characters that it weighs one by one: byte for byte the keys the collator writes, so that they
/// compare with its own keys of other names. Most names in Latin, Greek or Cyrillic letters,
/// digits and punctuation qualify; the collator spends tens of nanoseconds a character on them,
/// this a few.
///
/// It learns each one- and two-byte UTF-8 character's weight from the collator's key of that
/// character alone and of it twice, and knows none where the keys could depend on more: a
/// character that begins a combining sequence or takes part in a contraction, settings such as
/// shifted punctuation, numeric order or backward accents, or a trial against the collator's own
/// keys that fails.
class DirectSortKeys
{
public:
    /// Knows no character.
    DirectSortKeys() = default;
    explicit DirectSortKeys(const icu::Collator& collator);

    /// Appends the key of the name, without its closing zero byte, and returns true; returns false
    /// and appends nothing when the name holds a character (or a byte) it does not know.
    bool Append(std::string_view name, std::string& keys) const;

private:
    struct Weight
    {
        uint32_t primary = 0;      // the primary weight, its bytes from the top
        uint8_t bytes = 0;         // 0: a character not known
        bool compressible = false; // a run of primaries with this first byte writes it once
    };

    bool Learn(const icu::Collator& collator);
    bool AgreesWith(const icu::Collator& collator) const;

    std::array<Weight, 0x800> m_weights{};
    // The secondary level of a name of n known characters, at [n].
    std::vector<std::string> m_secondaries;
};

/// Appends the collator's own sort key of the text, without its closing zero byte.
void AppendCollatorKey(const icu::Collator& collator, const std::u16string& text, std::string& keys);

} // namespace quillory
