#include "engine/core/runtime.hpp"

namespace {
// The runtime of a test, bench or fuzz process; a test that needs a clean slate makes its own on
// top of it.
vw::Runtime process_runtime;
} // namespace
