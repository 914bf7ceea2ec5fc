#include "files/name_order.h"

#include "rules/text.h"

#include <unicode/coll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>

namespace quillory {

std::string CollationLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@")); // "ru_RU.UTF-8@euro" -> "ru_RU"
        // ICU's POSIX order sorts by code, capitals first: the root order suits C better.
        if (name == "C" || name == "POSIX")
            return "";
        return name;
    }
    return "";
}

struct NameOrder::Impl
{
    std::unique_ptr<icu::Collator> collator;
};

namespace {

// The name as UTF-16 in a buffer that is reused from name to name; an opaque byte stays a lone
// surrogate.
void ToUtf16(std::string_view name, std::u16string& text)
{
    if (IsAsciiName(name)) {
        text.assign(name.begin(), name.end());
        return;
    }
    text.clear();
    for (const char32_t c : DecodeName(name)) {
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            text.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        }
    }
}

// Appends the collator's sort key of the text, without its closing zero byte. Most keys fit the
// buffer on the stack; a longer one is asked again with the room it said it needs.
void AppendCollatorKey(const icu::Collator& collator, const std::u16string& text, std::string& keys)
{
    uint8_t buffer[256];
    const auto* chars = text.data();
    const auto length = static_cast<int32_t>(text.size());
    const int32_t needed = collator.getSortKey(chars, length, buffer, sizeof buffer);
    if (needed <= 0)
        return;
    if (needed <= static_cast<int32_t>(sizeof buffer)) {
        keys.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(needed - 1));
        return;
    }
    const size_t start = keys.size();
    keys.resize(start + static_cast<size_t>(needed));
    collator.getSortKey(chars, length, reinterpret_cast<uint8_t*>(keys.data() + start), needed);
    keys.resize(start + static_cast<size_t>(needed - 1));
}

// Appends the sort key of the name, without its closing zero (`text` is a buffer for it).
void AppendNameKey(const icu::Collator& collator, std::string_view name, std::u16string& text,
                   std::string& keys)
{
    ToUtf16(name, text);
    AppendCollatorKey(collator, text, keys);
}

} // namespace

NameOrder::NameOrder(ListOrder order) : m_impl(std::make_unique<Impl>()), m_order(order)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::string locale = CollationLocaleName();
    m_impl->collator.reset(icu::Collator::createInstance(
        locale.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(locale.c_str()), status));
    if (U_FAILURE(status) || !m_impl->collator) {
        status = U_ZERO_ERROR;
        m_impl->collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    m_impl->collator->setStrength(icu::Collator::SECONDARY);
    if (order == ListOrder::Natural) {
        // The sort keys hold each run of digits as its number, however long: "a01" and "a1" get one
        // key and go by their bytes.
        status = U_ZERO_ERROR;
        m_impl->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        if (U_FAILURE(status))
            throw std::runtime_error("the collator cannot order numbers");
    }
}

NameOrder::~NameOrder() = default;
NameOrder::NameOrder(NameOrder&&) noexcept = default;
NameOrder& NameOrder::operator=(NameOrder&&) noexcept = default;

std::string NameOrder::SortKey(std::string_view name) const
{
    std::u16string text;
    std::string key;
    AppendNameKey(*m_impl->collator, name, text, key);
    return key;
}

bool NameOrder::Less(std::string_view a, std::string_view b) const
{
    const std::string keyA = SortKey(a), keyB = SortKey(b);
    return keyA != keyB ? keyA < keyB : a < b;
}

namespace {

// Eight bytes of a key from `at` as one number, zeros past its end. The key has no zero byte
// before `at`.
uint64_t KeyBytes(const char* key, size_t at)
{
    uint64_t bytes = 0;
    size_t b = 0;
    for (; b < 8 && key[at + b] != '\0'; ++b)
        bytes = bytes << 8 | static_cast<unsigned char>(key[at + b]);
    // A key that ends at `at` gives nothing: a shift by all 64 bits is undefined.
    return b == 8 ? bytes : b == 0 ? 0 : bytes << (8 * (8 - b));
}

// Sixteen bytes of a zero-ended key from `at` as two numbers, zeros past its end (the second
// number is not read when the key ends within the first). The key has no zero byte before `at`.
struct SixteenBytes
{
    uint64_t high, low;
};
SixteenBytes SixteenBytesOf(const char* key, size_t at)
{
    const uint64_t high = KeyBytes(key, at);
    return {high, (high & 0xFF) == 0 ? 0 : KeyBytes(key, at + 8)};
}

// A name's place in a sort: the first sixteen bytes of its sort key as two numbers (a key holds
// no zero byte, so a shorter key padded with zeros still sorts first), the name's index, and
// where its whole key starts, for names whose first sixteen bytes agree. Eight bytes hold only
// three or four letters' weights, which the names of one folder often share.
struct KeyedIndex
{
    uint64_t prefix;
    uint64_t prefixRest;
    uint32_t index;
    uint32_t keyStart;
};

// The sort keys of names[from, to) in one buffer, each closed by its zero byte (no allocation per
// name, and the sort finds them close together), and the names' places sorted by key.
struct KeyRun
{
    std::string keys;
    std::vector<KeyedIndex> places;

    void Make(const icu::Collator& collator, const std::vector<std::string_view>& names, size_t from,
              size_t to)
    {
        keys.reserve((to - from) * 32);
        places.reserve(to - from);
        std::u16string text;
        for (size_t i = from; i < to; ++i) {
            const size_t start = keys.size();
            if (start > std::numeric_limits<uint32_t>::max())
                throw std::length_error("too many names to sort");
            AppendNameKey(collator, names[i], text, keys);
            keys.push_back('\0');
            const SixteenBytes prefix = SixteenBytesOf(keys.data() + start, 0);
            places.push_back(
                {prefix.high, prefix.low, static_cast<uint32_t>(i), static_cast<uint32_t>(start)});
        }
    }

    std::string_view Key(const KeyedIndex& place) const { return keys.data() + place.keyStart; }
};

// Calls action(from, to) for each stretch [from, to) of two or more neighbours that alike(a, b)
// holds to be alike, among `count` sorted places.
template <typename Alike, typename Action>
void ForEachStretch(size_t count, const Alike& alike, const Action& action)
{
    for (size_t from = 0; from < count;) {
        size_t to = from + 1;
        while (to < count && alike(from, to))
            ++to;
        if (to - from > 1)
            action(from, to);
        from = to;
    }
}

// Places whose keys agree in sixteen bytes and end there go by their names' bytes.
void SortEqualKeys(std::span<KeyedIndex> places, const std::vector<std::string_view>& names)
{
    std::sort(places.begin(), places.end(),
              [&](const KeyedIndex& a, const KeyedIndex& b) { return names[a.index] < names[b.index]; });
}

// Sorts places whose keys agree in their first `depth` bytes, none of which ended before: by the
// next sixteen bytes of each key, each read once, and so on down stretches that still agree.
void SortByDeeperBytes(const KeyRun& run, std::span<KeyedIndex> places, size_t depth,
                       const std::vector<std::string_view>& names)
{
    struct Deeper
    {
        uint64_t high, low;
        KeyedIndex place;
    };
    std::vector<Deeper> deeper;
    deeper.reserve(places.size());
    for (const KeyedIndex& place : places) {
        const SixteenBytes bytes = SixteenBytesOf(run.keys.data() + place.keyStart, depth);
        deeper.push_back({bytes.high, bytes.low, place});
    }
    std::sort(deeper.begin(), deeper.end(), [](const Deeper& a, const Deeper& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    });
    for (size_t i = 0; i < deeper.size(); ++i)
        places[i] = deeper[i].place;
    const auto alike = [&](size_t a, size_t b) {
        return deeper[a].high == deeper[b].high && deeper[a].low == deeper[b].low;
    };
    ForEachStretch(deeper.size(), alike, [&](size_t from, size_t to) {
        const std::span<KeyedIndex> stretch = places.subspan(from, to - from);
        if ((deeper[from].low & 0xFF) == 0)
            SortEqualKeys(stretch, names);
        else
            SortByDeeperBytes(run, stretch, depth + 16, names);
    });
}

// The order of PlacedBefore, made without comparing whole keys: the places go by the sixteen
// bytes they hold, and only stretches that agree in them read their keys further, once per place
// and sixteen bytes. Names of one folder often share long beginnings ("Screenshot_2024-"), whose
// keys a comparison sort would read again at every comparison, each time from far in memory.
void SortRun(KeyRun& run, const std::vector<std::string_view>& names)
{
    std::vector<KeyedIndex>& places = run.places;
    std::sort(places.begin(), places.end(), [](const KeyedIndex& a, const KeyedIndex& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.prefixRest < b.prefixRest;
    });
    const auto alike = [&](size_t a, size_t b) {
        return places[a].prefix == places[b].prefix && places[a].prefixRest == places[b].prefixRest;
    };
    ForEachStretch(places.size(), alike, [&](size_t from, size_t to) {
        const std::span<KeyedIndex> stretch(places.data() + from, to - from);
        if ((places[from].prefixRest & 0xFF) == 0)
            SortEqualKeys(stretch, names);
        else
            SortByDeeperBytes(run, stretch, 16, names);
    });
}

// Indexes and the offsets of sort keys are held in 32 bits.
constexpr size_t MostNamesInOneRun = std::numeric_limits<uint32_t>::max();

// The indexes of names sorted by key.
std::vector<size_t> SortByKeys(const icu::Collator& collator, const std::vector<std::string_view>& names)
{
    KeyRun run;
    run.Make(collator, names, 0, names.size());
    SortRun(run, names);
    std::vector<size_t> order;
    order.reserve(names.size());
    for (const KeyedIndex& place : run.places)
        order.push_back(place.index);
    return order;
}

// The ranks of names in a list: an open-addressing table of rank + 1 (0: an empty slot), sized to
// a power of two at least twice the names, so that a look-up takes about one probe. A name held
// twice keeps its first rank.
class RankTable
{
public:
    explicit RankTable(const std::vector<std::string_view>& names) : m_names(names)
    {
        size_t size = 16;
        while (size < 2 * names.size())
            size *= 2;
        m_slots.assign(size, 0);
        for (size_t rank = 0; rank < names.size(); ++rank) {
            size_t slot = Hash(names[rank]);
            for (;; ++slot) {
                uint32_t& held = m_slots[slot & (m_slots.size() - 1)];
                if (held == 0) {
                    held = static_cast<uint32_t>(rank + 1);
                    break;
                }
                if (m_names[held - 1] == names[rank])
                    break;
            }
        }
    }

    std::optional<size_t> Find(std::string_view name) const
    {
        for (size_t slot = Hash(name);; ++slot) {
            const uint32_t held = m_slots[slot & (m_slots.size() - 1)];
            if (held == 0)
                return std::nullopt;
            if (m_names[held - 1] == name)
                return held - 1;
        }
    }

private:
    static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }

    const std::vector<std::string_view>& m_names;
    std::vector<uint32_t> m_slots;
};

} // namespace

std::vector<size_t> NameOrder::SortedIndexes(const std::vector<std::string_view>& names) const
{
    if (names.size() > MostNamesInOneRun)
        throw std::length_error("too many names to sort");
    return SortByKeys(*m_impl->collator, names);
}

std::vector<size_t> NameOrder::SortedIndexes(const std::vector<std::string_view>& names,
                                             const std::vector<std::string_view>& sortedBefore) const
{
    if (sortedBefore.empty() || sortedBefore.size() > MostNamesInOneRun)
        return SortedIndexes(names);
    const RankTable rankBefore(sortedBefore);

    // The index of each name read before at its rank then; the indexes of the new ones (and of a
    // second copy of a name, which only a list with two patterns can hold).
    constexpr size_t None = std::numeric_limits<size_t>::max();
    std::vector<size_t> atRank(sortedBefore.size(), None);
    std::vector<size_t> fresh;
    size_t knownCount = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::optional<size_t> rank = rankBefore.Find(names[i]);
        if (rank && atRank[*rank] == None) {
            atRank[*rank] = i;
            ++knownCount;
        } else {
            fresh.push_back(i);
        }
    }
    // Merging keys about 2 log2(gap) known names per new one; past the cost of keying every name,
    // the plain sort is cheaper.
    const double gap = static_cast<double>(knownCount) / static_cast<double>(fresh.size() + 1) + 1;
    if (2 * static_cast<double>(fresh.size()) * std::log2(gap + 1) > static_cast<double>(names.size()))
        return SortedIndexes(names);
    std::vector<size_t> known;
    known.reserve(knownCount);
    for (const size_t index : atRank) {
        if (index != None)
            known.push_back(index);
    }
    atRank = {};

    std::vector<std::string_view> freshNames;
    freshNames.reserve(fresh.size());
    for (const size_t index : fresh)
        freshNames.push_back(names[index]);
    // The new names' keys serve both their sort and the merge.
    KeyRun freshKeys;
    freshKeys.Make(*m_impl->collator, freshNames, 0, freshNames.size());
    SortRun(freshKeys, freshNames);

    // The keys of the known names that the merge compares with, made when first needed.
    std::vector<std::string> knownKeys(known.size());
    std::vector<bool> keyed(known.size(), false);
    std::u16string text;
    const auto knownKey = [&](size_t k) -> const std::string& {
        if (!keyed[k]) {
            AppendNameKey(*m_impl->collator, names[known[k]], text, knownKeys[k]);
            keyed[k] = true;
        }
        return knownKeys[k];
    };

    std::vector<size_t> order;
    order.reserve(names.size());
    size_t next = 0; // the first known name not yet placed
    for (const KeyedIndex& place : freshKeys.places) {
        const std::string_view name = freshNames[place.index];
        const std::string_view freshKey = freshKeys.Key(place);
        const auto before = [&](size_t k) { // known name k sorts before the new name
            const int byKey = std::string_view(knownKey(k)).compare(freshKey);
            return byKey != 0 ? byKey < 0 : names[known[k]] < name;
        };
        // Galloping: the known names before this one lie in [next, end), found in steps that double.
        size_t low = next, step = 1;
        size_t high = low;
        while (high < known.size() && before(high)) {
            low = high + 1;
            high = low + step;
            step *= 2;
        }
        high = std::min(high, known.size());
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (before(middle))
                low = middle + 1;
            else
                high = middle;
        }
        for (; next < low; ++next)
            order.push_back(known[next]);
        order.push_back(fresh[place.index]);
    }
    for (; next < known.size(); ++next)
        order.push_back(known[next]);
    return order;
}

} // namespace quillory
