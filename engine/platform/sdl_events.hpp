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

} // namespace vw
