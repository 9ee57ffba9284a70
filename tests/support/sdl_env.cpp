#include <cstdlib>

namespace {
// Tests never need a display or a sound card; callers may still choose another driver. Nor a
// session bus: with none, SDL would autolaunch one, a fork that can hang in ASan's allocator.
const bool dummy_drivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return true;
}();
} // namespace
