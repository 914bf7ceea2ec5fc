#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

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

/// For a short-lived process whose memory is mostly buffers made one after another (the command
/// line's reading, sort keys, order and entries). Buffers under 4 MiB, which the advice above
/// barely covers (only whole aligned 2 MiB stretches), come from the main heap instead of mappings
/// of their own, which are unmapped when freed so that the next buffer faults every page in anew;
/// freed memory stays in the heap for the next buffer; and the heap grows by at least 64 MiB at
/// once, that first stretch asked for huge pages. Bigger buffers are mapped and advised as before,
/// so that a list of a million files holds about as much memory as without this. Call it first
/// thing in main, before threads start.
inline void ServeBigBuffersFromHugePages()
{
    constexpr int Stretch = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, Stretch * 4);
    mallopt(M_TOP_PAD, Stretch);
    // One allocation bigger than the heap's first room makes it grow by the whole stretch now.
    void* const before = sbrk(0);
    void* volatile room = std::malloc(std::size_t{1} << 20); // volatile: the pair is not optimised away
    std::free(room);
    void* const after = sbrk(0);
    if (before != reinterpret_cast<void*>(-1) && after != reinterpret_cast<void*>(-1) && after > before)
        AdviseHugePages(before,
                        static_cast<std::size_t>(static_cast<char*>(after) - static_cast<char*>(before)));
}

} // namespace quillory
