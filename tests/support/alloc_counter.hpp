#pragma once
#include <cstddef>

namespace vw::test {
// Counts heap allocations made on this thread while a guard is alive.
struct AllocCounter {
    AllocCounter();
    ~AllocCounter();
    size_t count() const;
    // False in sanitizer builds, whose allocator cannot be replaced.
    static bool available();
};
} // namespace vw::test
