#include <cstdlib>

namespace {
// Tests never need a display or a sound card; callers may still choose another driver.
const bool dummy_drivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace
