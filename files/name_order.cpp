#include "files/name_order.h"

#include "rules/text.h"

#include <unicode/coll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <thread>
#include <unordered_map>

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

bool IsAscii(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The name as UTF-16 in a buffer that is reused from name to name; an opaque byte stays a lone
// surrogate.
void ToUtf16(std::string_view name, std::u16string& text)
{
    if (IsAscii(name)) {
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

// Appends the sort key of the text to keys, without its closing zero.
void AppendSortKey(const icu::Collator& collator, const std::u16string& text, std::string& keys)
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

} // namespace

NameOrder::NameOrder() : m_impl(std::make_unique<Impl>())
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
}

NameOrder::~NameOrder() = default;

std::string NameOrder::SortKey(std::string_view name) const
{
    std::u16string text;
    ToUtf16(name, text);
    std::string key;
    AppendSortKey(*m_impl->collator, text, key);
    return key;
}

bool NameOrder::Less(std::string_view a, std::string_view b) const
{
    const std::string keyA = SortKey(a), keyB = SortKey(b);
    return keyA != keyB ? keyA < keyB : a < b;
}

namespace {

// The sort keys of names[from, to) in one buffer (no allocation per name, and the sort finds them
// close together), with the end of each key in it.
struct KeyRun
{
    std::string keys;
    std::vector<size_t> ends;

    void Make(const icu::Collator& collator, const std::vector<std::string_view>& names, size_t from,
              size_t to)
    {
        Reserve(to - from, 32);
        std::u16string text;
        for (size_t i = from; i < to; ++i) {
            ToUtf16(names[i], text);
            AppendSortKey(collator, text, keys);
            ends.push_back(keys.size());
        }
    }

    void Reserve(size_t count, size_t bytesPerKey)
    {
        keys.reserve(count * bytesPerKey);
        ends.reserve(count);
    }

    std::string_view Key(size_t index) const
    {
        const size_t start = index == 0 ? 0 : ends[index - 1];
        return std::string_view(keys).substr(start, ends[index] - start);
    }
};

// The indexes of names sorted by their keys (`key(index)`), equal keys by the names' bytes.
template <typename KeyOf>
std::vector<size_t> OrderByKeys(const std::vector<std::string_view>& names, const KeyOf& key)
{
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byKey = key(a).compare(key(b));
        return byKey != 0 ? byKey < 0 : names[a] < names[b];
    });
    return order;
}

// Below this many names a second thread costs more than it saves.
constexpr size_t NamesForTwoThreads = 8192;

} // namespace

std::vector<size_t> NameOrder::SortedIndexes(const std::vector<std::string_view>& names) const
{
    // The keys of a big list are made by two threads, each with its own collator, half each.
    const size_t half = names.size() >= NamesForTwoThreads ? names.size() / 2 : names.size();
    KeyRun first, second;
    // The second half's buffers come from this thread's heap, with room to spare (pages never
    // touched take no memory): what a thread allocates would stay in a heap of its own.
    if (half < names.size())
        second.Reserve(names.size() - half, 64);
    {
        std::unique_ptr<icu::Collator> clone;
        std::jthread helper;
        if (half < names.size()) {
            clone.reset(m_impl->collator->clone());
            if (clone)
                helper = std::jthread([&] { second.Make(*clone, names, half, names.size()); });
            else
                second.Make(*m_impl->collator, names, half, names.size());
        }
        first.Make(*m_impl->collator, names, 0, half);
    }
    return OrderByKeys(
        names, [&](size_t index) { return index < half ? first.Key(index) : second.Key(index - half); });
}

std::vector<size_t> NameOrder::SortedIndexes(const std::vector<std::string_view>& names,
                                             const std::vector<std::string_view>& sortedBefore) const
{
    if (sortedBefore.empty())
        return SortedIndexes(names);
    std::unordered_map<std::string_view, size_t> rankBefore;
    rankBefore.reserve(sortedBefore.size());
    for (size_t rank = 0; rank < sortedBefore.size(); ++rank)
        rankBefore.emplace(sortedBefore[rank], rank);

    // (rank before, index) of the names read before; indexes of the new ones.
    std::vector<std::pair<size_t, size_t>> known;
    std::vector<size_t> fresh;
    known.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (const auto found = rankBefore.find(names[i]); found != rankBefore.end())
            known.emplace_back(found->second, i);
        else
            fresh.push_back(i);
    }
    // Merging keys about 2 log2(gap) known names per new one; past the cost of keying every name,
    // the plain sort is cheaper.
    const double gap = static_cast<double>(known.size()) / static_cast<double>(fresh.size() + 1) + 1;
    if (2 * static_cast<double>(fresh.size()) * std::log2(gap + 1) > static_cast<double>(names.size()))
        return SortedIndexes(names);
    std::sort(known.begin(), known.end());

    std::vector<std::string_view> freshNames;
    freshNames.reserve(fresh.size());
    for (const size_t index : fresh)
        freshNames.push_back(names[index]);
    // The new names' keys serve both their sort and the merge.
    KeyRun freshKeys;
    freshKeys.Make(*m_impl->collator, freshNames, 0, freshNames.size());
    const std::vector<size_t> freshOrder =
        OrderByKeys(freshNames, [&](size_t index) { return freshKeys.Key(index); });

    // The keys of the known names that the merge compares with, made when first needed.
    std::vector<std::string> knownKeys(known.size());
    std::vector<bool> keyed(known.size(), false);
    std::u16string text;
    const auto knownKey = [&](size_t k) -> const std::string& {
        if (!keyed[k]) {
            ToUtf16(names[known[k].second], text);
            AppendSortKey(*m_impl->collator, text, knownKeys[k]);
            keyed[k] = true;
        }
        return knownKeys[k];
    };

    std::vector<size_t> order;
    order.reserve(names.size());
    size_t next = 0; // the first known name not yet placed
    for (const size_t f : freshOrder) {
        const std::string_view name = freshNames[f];
        const std::string_view freshKey = freshKeys.Key(f);
        const auto before = [&](size_t k) { // known name k sorts before the new name
            const int byKey = std::string_view(knownKey(k)).compare(freshKey);
            return byKey != 0 ? byKey < 0 : names[known[k].second] < name;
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
            order.push_back(known[next].second);
        order.push_back(fresh[f]);
    }
    for (; next < known.size(); ++next)
        order.push_back(known[next].second);
    return order;
}

} // namespace quillory
