#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/input_event.hpp"
#include "engine/platform/letterbox.hpp"

namespace vw {

// How a window's coordinates reach the canvas: mouse positions come in window points, fingers
// as fractions of the window, and the letterbox is laid out in output pixels (more than the
// points on a high-DPI screen).
struct WindowMapping {
    int window_w = 0, window_h = 0;
    int pixel_w = 0, pixel_h = 0;
    Letterbox box;

    Vec2 from_points(double x, double y) const;
    Vec2 from_fractions(double fx, double fy) const;
};

// What an event asks of the window itself rather than of the game.
enum class WindowAction { None, Quit, ToggleFullscreen, ControllerAdded, ControllerRemoved };

// One SDL event in the game's terms: appends the input it makes (each kind of tap makes exactly
// one: the left mouse button, a finger, Space, Enter or a controller's A) and returns what the
// window must do. Alt+Enter and F11 switch the window mode and make no tap.
WindowAction translate_event(const SDL_Event& e, const WindowMapping& map,
                             std::vector<InputEvent>& out);

// A controller's left stick moves the focus as the d-pad does: one step as it leaves the dead
// zone towards one of the four ways, then, held there, another after a delay and then at a
// steady rate. Its axis events only say where the stick stands; the steps come from poll.
class StickNavigation {
  public:
    // Of the axis's 32767: a resting or worn stick stays inside.
    static constexpr int DEAD_ZONE = 16000;
    static constexpr double REPEAT_DELAY = 0.4;
    static constexpr double REPEAT_EVERY = 0.15;

    // Takes the left stick's axes, and lets go of it when its controller or the window goes.
    void feed(const SDL_Event& e);
    // Appends the steps due at `now` (seconds).
    void poll(double now, std::vector<InputEvent>& out);

  private:
    void release() { *this = {}; }
    Vec2 held_way() const;

    int x_ = 0, y_ = 0;
    Vec2 way_{};
    double next_at_ = 0.0;
};

} // namespace vw
