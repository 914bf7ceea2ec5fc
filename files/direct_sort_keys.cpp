#include "files/direct_sort_keys.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <random>

namespace quillory {

namespace {

// The longest name a file system takes, in bytes, and so in characters.
constexpr size_t LongestName = 255;

// Bytes of a sort key: the level separator, and the bytes that close a run of primaries written
// with one first byte when the next primary is lower or higher (none before a lead byte of 2 or
// less, which only separators have).
constexpr char LevelSeparator = 0x01;
constexpr char RunClosedBelow = 0x03;
constexpr char RunClosedAbove = static_cast<char>(0xFF);
constexpr uint32_t HighestSeparatorLead = 0x02;

// The collator's key of the text, without its closing zero byte.
std::string CollatorKey(const icu::Collator& collator, const std::u16string& text)
{
    std::string key;
    AppendCollatorKey(collator, text, key);
    return key;
}

// A key's primary level and its secondary level (the rest), split at the first level separator:
// no weight byte is below 2.
struct Levels
{
    std::string_view primary, secondary;
};
Levels LevelsOf(std::string_view key)
{
    const size_t separator = key.find(LevelSeparator);
    if (separator == std::string_view::npos)
        return {key, {}};
    return {key.substr(0, separator), key.substr(separator + 1)};
}

// Settings under which a character's weights may depend on others are refused: punctuation moved
// to a later level, case as a level of its own, accents compared from the end, runs of digits
// weighed as numbers. Normalization may be on: a string of characters that start with no
// combining mark is already in the form it asks for.
bool SettingsWeighCharactersAlone(const icu::Collator& collator)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto is = [&](UColAttribute attribute, UColAttributeValue value) {
        return collator.getAttribute(attribute, status) == value;
    };
    const bool alone = is(UCOL_STRENGTH, UCOL_SECONDARY) && is(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE) &&
                       is(UCOL_CASE_LEVEL, UCOL_OFF) && is(UCOL_FRENCH_COLLATION, UCOL_OFF) &&
                       is(UCOL_NUMERIC_COLLATION, UCOL_OFF);
    return alone && U_SUCCESS(status);
}

// The one- and two-byte characters whose weights may be learnt alone: assigned, and starting with
// no combining mark, so that a string of them needs no reordering of marks. Of a contraction made
// only of such characters (or a mapping that depends on the characters before), every character
// but the first is left out: a name without them never meets the contraction, so its first
// character weighs there as it does alone ("l" is known though "l·" contracts, "·" is not).
bool FindCandidates(const icu::Collator& collator, std::array<bool, 0x800>& candidate)
{
    for (UChar32 c = 1; c < 0x800; ++c) {
        candidate[c] = u_charType(c) != U_UNASSIGNED &&
                       u_getIntPropertyValue(c, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) == 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet contractions;
    ucol_getContractionsAndExpansions(collator.toUCollator(), contractions.toUSet(), nullptr, true, &status);
    if (U_FAILURE(status))
        return false;
    const std::array<bool, 0x800> before = candidate;
    icu::UnicodeSetIterator each(contractions);
    while (each.next()) {
        if (!each.isString()) {
            if (each.getCodepoint() < 0x800)
                candidate[each.getCodepoint()] = false;
            continue;
        }
        const icu::UnicodeString& text = each.getString();
        bool within = true;
        for (int32_t i = 0; i < text.length() && within; i = text.moveIndex32(i, 1)) {
            const UChar32 c = text.char32At(i);
            within = c < 0x800 && before[c];
        }
        for (int32_t i = text.moveIndex32(0, 1); i < text.length() && within; i = text.moveIndex32(i, 1))
            candidate[text.char32At(i)] = false;
    }
    return true;
}

} // namespace

void AppendCollatorKey(const icu::Collator& collator, const std::u16string& text, std::string& keys)
{
    const size_t start = keys.size();
    size_t room = 64;
    for (;;) {
        keys.resize(start + room);
        const int32_t length =
            collator.getSortKey(text.data(), static_cast<int32_t>(text.size()),
                                reinterpret_cast<uint8_t*>(keys.data() + start), static_cast<int32_t>(room));
        if (length <= static_cast<int32_t>(room)) {
            keys.resize(start + static_cast<size_t>(length > 0 ? length - 1 : 0));
            return;
        }
        room = static_cast<size_t>(length);
    }
}

DirectSortKeys::DirectSortKeys(const icu::Collator& collator)
{
    if (!Learn(collator) || !AgreesWith(collator)) {
        m_weights = {};
        m_secondaries.clear();
    }
}

bool DirectSortKeys::Learn(const icu::Collator& collator)
{
    std::array<bool, 0x800> candidate{};
    if (!SettingsWeighCharactersAlone(collator) || !FindCandidates(collator, candidate))
        return false;
    const std::string_view references = "aeiou0123456789";
    const auto reference =
        std::find_if(references.begin(), references.end(), [&](char c) { return candidate[c]; });
    if (reference == references.end())
        return false;

    // The secondary level depends only on how many characters there are when each has one weight
    // there, the same for all: the level of a letter repeated n times serves every name of n.
    std::u16string text;
    for (size_t n = 0; n <= LongestName; ++n) {
        m_secondaries.emplace_back(LevelsOf(CollatorKey(collator, text)).secondary);
        text.push_back(static_cast<char16_t>(*reference));
    }

    for (UChar32 c = 1; c < 0x800; ++c) {
        if (!candidate[c])
            continue;
        text.assign(1, static_cast<char16_t>(c));
        const std::string once = CollatorKey(collator, text);
        const Levels alone = LevelsOf(once);
        if (alone.primary.empty() || alone.primary.size() > 4 || alone.secondary != m_secondaries[1])
            continue;
        text.push_back(static_cast<char16_t>(c));
        const std::string twiceKey = CollatorKey(collator, text);
        const std::string_view twice = LevelsOf(twiceKey).primary;
        Weight& weight = m_weights[c];
        if (twice == std::string(alone.primary) + std::string(alone.primary))
            weight.compressible = false;
        else if (alone.primary.size() > 1 &&
                 twice == std::string(alone.primary) + std::string(alone.primary.substr(1)))
            weight.compressible = true;
        else
            continue;
        for (size_t b = 0; b < 4; ++b) {
            const uint32_t byte = b < alone.primary.size() ? static_cast<unsigned char>(alone.primary[b]) : 0;
            weight.primary = weight.primary << 8 | byte;
        }
        weight.bytes = static_cast<uint8_t>(alone.primary.size());
    }
    return m_weights[static_cast<unsigned char>(*reference)].bytes != 0;
}

// A trial: names of known characters picked at random (the same every time), each key written
// here held to the collator's, so that a collator whose keys follow other rules is not trusted.
bool DirectSortKeys::AgreesWith(const icu::Collator& collator) const
{
    std::vector<char16_t> known;
    for (char16_t c = 1; c < 0x800; ++c) {
        if (m_weights[c].bytes != 0)
            known.push_back(c);
    }
    std::mt19937 random(20261216);
    std::u16string text;
    std::string name, key;
    for (int trial = 0; trial < 512; ++trial) {
        text.clear();
        name.clear();
        const size_t length = 1 + random() % 12;
        for (size_t i = 0; i < length; ++i) {
            const char16_t c = known[random() % known.size()];
            text.push_back(c);
            if (c < 0x80) {
                name.push_back(static_cast<char>(c));
            } else {
                name.push_back(static_cast<char>(0xC0 | c >> 6));
                name.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        key.clear();
        if (!Append(name, key) || key != CollatorKey(collator, text))
            return false;
    }
    return true;
}

bool DirectSortKeys::Append(std::string_view name, std::string& keys) const
{
    if (name.size() > LongestName || m_secondaries.empty())
        return false;
    // Each character writes at most a closing byte and four weight bytes.
    char primaries[5 * LongestName];
    size_t written = 0;
    uint32_t run = 0; // the primary that began the current run of one first byte, 0 for none
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(name[i]);
        uint32_t c;
        if (lead < 0x80) {
            c = lead;
            i += 1;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < name.size() &&
                   (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            c = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            return false;
        }
        const Weight& weight = m_weights[c];
        if (weight.bytes == 0)
            return false;
        const uint32_t first = weight.primary >> 24;
        if (!weight.compressible || first != run >> 24) {
            if (run != 0) {
                if (weight.primary >= run)
                    primaries[written++] = RunClosedAbove;
                else if (first > HighestSeparatorLead)
                    primaries[written++] = RunClosedBelow;
            }
            primaries[written++] = static_cast<char>(first);
            run = weight.compressible ? weight.primary : 0;
        }
        for (unsigned b = 1; b < weight.bytes; ++b)
            primaries[written++] = static_cast<char>(weight.primary >> (24 - 8 * b));
    }
    keys.append(primaries, written);
    keys.push_back(LevelSeparator);
    keys.append(m_secondaries[characters]);
    return true;
}

} // namespace quillory
