// Counts the bytes a piece of code asks the allocator for, through the sanitizer's malloc hook:
// everything counts, freed or not, so the total bounds both the peak memory of the code and every
// copy it makes. A target installs the hook once, in LLVMFuzzerInitialize.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <cstddef>

namespace quillory::fuzz {

/// What reading a text may allocate: a fixed part (messages, the first blocks of vectors) and a
/// multiple of the text's size. The readers' worst texts come near it, a record of about 64 bytes
/// for every line of one to three bytes, allocated up to four times over as a vector grows; a
/// reader that copies what it has read once per line goes past it within a few thousand lines.
inline bool AllocatesInProportion(std::size_t allocated, std::size_t textSize)
{
    constexpr std::size_t fixedAllowance = 64 * 1024;
    constexpr std::size_t allowancePerByte = 512;
    return allocated <= fixedAllowance + allowancePerByte * textSize;
}

class AllocationCount
{
public:
    static void Install() { __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree); }

    /// The bytes allocated while `body` runs.
    template <class Body> static std::size_t Of(Body&& body)
    {
        s_allocated = 0;
        s_counting = true;
        struct Stop
        {
            ~Stop() { s_counting = false; }
        } stop;
        body();
        return s_allocated;
    }

private:
    static void CountMalloc(const volatile void*, std::size_t size)
    {
        if (s_counting)
            s_allocated += size;
    }
    static void IgnoreFree(const volatile void*) {}

    static inline std::size_t s_allocated = 0;
    static inline bool s_counting = false;
};

} // namespace quillory::fuzz
