/*
 * Prints the place and text of a failed condition to stderr, then aborts.
 */
#include "engine/core/assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace vw {

void assert_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace vw
