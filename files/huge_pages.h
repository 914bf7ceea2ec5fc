#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

namespace quillory {

/// Asks the kernel to back the whole 2 MiB stretches of [data, data + bytes), memory not touched
/// yet, with huge pages: a big buffer then costs one page fault per 2 MiB as it fills instead of
/// one per 4 KiB, and on a virtual machine those faults are much of the cost of filling it. Room
/// smaller than a stretch, and a refusal, change nothing.
inline void AdviseHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t Stretch = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + Stretch - 1) & ~(Stretch - 1);
    const std::uintptr_t end = (start + bytes) & ~(Stretch - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

/// Room for `count` items in `items`, advised as above; for a container not yet filled.
template <typename Container> void ReserveWithHugePages(Container& items, std::size_t count)
{
    items.reserve(count);
    AdviseHugePages(items.data(), items.capacity() * sizeof(typename Container::value_type));
}

} // namespace quillory
