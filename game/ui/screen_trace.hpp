#pragma once
#include "engine/core/trace.hpp"

namespace vw::game {

// The `screen` trace line: a screen or panel, by its name in the trace, and what became of it
// ("shown" and "hidden" for screens, "opened" and "closed" for panels).
inline void trace_screen(const char* name, const char* state) {
    trace("screen").str("name", name).str("state", state);
}
inline void trace_screen(const char* name, bool shown) {
    trace_screen(name, shown ? "shown" : "hidden");
}

} // namespace vw::game
