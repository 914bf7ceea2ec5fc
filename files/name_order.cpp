#include "files/name_order.h"

#include "rules/text.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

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

icu::UnicodeString ToUtf16(std::string_view name)
{
    icu::UnicodeString text;
    for (const char32_t c : DecodeName(name))
        text.append(static_cast<UChar32>(c)); // an opaque byte stays a lone surrogate
    return text;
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
    const icu::UnicodeString text = ToUtf16(name);
    std::string key(64, '\0');
    for (;;) {
        const int32_t length = m_impl->collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()),
                                                            static_cast<int32_t>(key.size()));
        if (length <= static_cast<int32_t>(key.size())) {
            key.resize(static_cast<size_t>(length > 0 ? length - 1 : 0)); // drop the closing zero
            return key;
        }
        key.resize(static_cast<size_t>(length));
    }
}

bool NameOrder::Less(std::string_view a, std::string_view b) const
{
    const std::string keyA = SortKey(a), keyB = SortKey(b);
    return keyA != keyB ? keyA < keyB : a < b;
}

std::vector<size_t> NameOrder::SortedIndexes(const std::vector<std::string_view>& names) const
{
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string_view name : names)
        keys.push_back(SortKey(name));
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : names[a] < names[b];
    });
    return order;
}

} // namespace quillory
