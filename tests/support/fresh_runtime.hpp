#pragma once
#include "engine/core/runtime.hpp"

namespace vw::test {
// A runtime of the test's own, made before anything else of the fixture and ended after it:
// nodes, caches, generators, focus and trace start clean. A fixture takes it as its first base.
struct FreshRuntime {
    Runtime runtime;
};
} // namespace vw::test
