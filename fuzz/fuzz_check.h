// What every fuzz target does when a property fails: say which, then stop the run so that
// libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace quillory::fuzz {

inline void Check(bool condition, const char* property)
{
    if (condition)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace quillory::fuzz
