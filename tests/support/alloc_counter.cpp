/*
 * In the plain build, replaces the global heap operators with malloc and free, so that a live
 * guard can count what its thread allocates.
 */
#include "tests/support/alloc_counter.hpp"

#include <cstdlib>
#include <new>

// AddressSanitizer brings its own allocator; the count is taken in the plain build only.
#ifndef __SANITIZE_ADDRESS__
#define VW_COUNT_ALLOCATIONS 1
#endif

namespace {
thread_local bool counting = false;
thread_local size_t allocations = 0;
} // namespace

#ifdef VW_COUNT_ALLOCATIONS
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would read here as a failure, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

#endif

namespace vw::test {
bool AllocCounter::available() {
#ifdef VW_COUNT_ALLOCATIONS
    return true;
#else
    return false;
#endif
}

// Guards on one thread must not overlap, since an inner one restarts the count and its end stops
// it.
AllocCounter::AllocCounter() {
    allocations = 0;
    counting = true;
}
AllocCounter::~AllocCounter() {
    counting = false;
}
size_t AllocCounter::count() const {
    return allocations;
}
} // namespace vw::test
