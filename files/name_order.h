#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

/// The orders a file list can be in.
enum class ListOrder : std::uint8_t {
    Name,    ///< alphabetical: the digits of a name are characters like the others ("a10" before "a2")
    Natural, ///< alphabetical, but a run of digits counts as its number ("Track 2" before "Track 10")
};

/// The alphabetical order of the user's locale, ignoring letter case: an ICU collator for the
/// locale of LC_ALL, LC_COLLATE or LANG at secondary strength (the root order for C, POSIX or
/// none); in the natural order the collator also compares runs of digits by their numbers. Names
/// that compare equal are ordered by their bytes, so the order is always the same.
class NameOrder
{
public:
    explicit NameOrder(ListOrder order = ListOrder::Name);
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;
    NameOrder(NameOrder&&) noexcept;
    NameOrder& operator=(NameOrder&&) noexcept;

    ListOrder Order() const { return m_order; }

    /// The collation sort key of a name: keys compare as the names do (ties aside).
    std::string SortKey(std::string_view name) const;
    /// True when a sorts before b.
    bool Less(std::string_view a, std::string_view b) const;
    /// The indexes of names in sorted order.
    std::vector<size_t> SortedIndexes(const std::vector<std::string_view>& names) const;
    /// The same order, given `sortedBefore`, names already in this order (an earlier reading of the
    /// folder): the names found there keep their known order without a key, and only the others
    /// are keyed and merged in. When most names are new, it sorts them all as above.
    std::vector<size_t> SortedIndexes(const std::vector<std::string_view>& names,
                                      const std::vector<std::string_view>& sortedBefore) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    ListOrder m_order;
};

/// The locale name used for collation, from LC_ALL, LC_COLLATE or LANG ("" for the root order).
std::string CollationLocaleName();

} // namespace quillory
