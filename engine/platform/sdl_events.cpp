/*
 * Turns SDL events into the game's InputEvents, appended to the caller's vector, and into
 * WindowActions for the window. translate_event takes one event at a time and keeps no state:
 * pointer positions pass through WindowMapping to the canvas, while keys and buttons act at its
 * middle. It ignores axis motion, so the left stick needs a second path, in which
 * StickNavigation::feed stores where the stick stands and poll turns that into timed Navigate
 * steps. Events therefore have to go to feed as well, and poll has to be called regularly even
 * when no event arrives.
 */
#include "engine/platform/sdl_events.hpp"

#include <utility>

#include "engine/draw/camera2d.hpp"

namespace vw {

namespace {
using T = InputEvent::Type;
// Keys and buttons act at the middle of the canvas, where a key's tap lands.
constexpr Vec2 CANVAS_MIDDLE{Camera2D::CANVAS_W / 2, Camera2D::CANVAS_H / 2};

void push(std::vector<InputEvent>& out, T type, Vec2 at = CANVAS_MIDDLE, Vec2 direction = {}) {
    out.push_back({type, at, false, direction});
}

constexpr std::pair<SDL_Keycode, Vec2> ARROWS[] = {
    {SDLK_LEFT, {-1, 0}}, {SDLK_RIGHT, {1, 0}}, {SDLK_UP, {0, -1}}, {SDLK_DOWN, {0, 1}}};
constexpr std::pair<Uint8, Vec2> DPAD[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1, 0}},
                                           {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1, 0}},
                                           {SDL_CONTROLLER_BUTTON_DPAD_UP, {0, -1}},
                                           {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, 1}}};

// A Navigate for a key or button of `moves`, or nothing.
template <class Code, size_t N>
void navigate(Code code, const std::pair<Code, Vec2> (&moves)[N], std::vector<InputEvent>& out) {
    for (const auto& [c, direction] : moves)
        if (c == code) push(out, T::Navigate, CANVAS_MIDDLE, direction);
}

WindowAction key_down(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out) {
    // SDL reports a held key as further key-downs. Dropping them makes one press one tap or step,
    // and keeps a held F11 from switching the window mode over and over.
    if (k.repeat) return WindowAction::None;
    SDL_Keycode sym = k.keysym.sym;
    bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    // Tested before Accept, since Alt+Enter would otherwise pass as a plain Enter.
    if (sym == SDLK_F11 || (enter && (k.keysym.mod & KMOD_ALT)))
        return WindowAction::ToggleFullscreen;
    if (enter || sym == SDLK_SPACE)
        push(out, T::Accept);
    else if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)
        push(out, T::Back);
    else
        navigate(sym, ARROWS, out);
    return WindowAction::None;
}

void controller_button(Uint8 button, std::vector<InputEvent>& out) {
    if (button == SDL_CONTROLLER_BUTTON_A)
        push(out, T::Accept);
    else if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK)
        push(out, T::Back);
    else
        navigate(button, DPAD, out);
}

// Not HIDDEN: X11 reports one as it first maps a window, before the window is ever shown.
void window_event(const SDL_WindowEvent& w, std::vector<InputEvent>& out) {
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        push(out, T::FocusLost, {});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        push(out, T::FocusGained, {});
        break;
    default:
        break;
    }
}

T finger_type(Uint32 type) {
    return type == SDL_FINGERDOWN ? T::TouchDown : type == SDL_FINGERUP ? T::TouchUp : T::Motion;
}
} // namespace

Vec2 WindowMapping::from_points(double x, double y) const {
    // Points to output pixels: with 1280 points over 2560 pixels sx is 2, so x = 100 becomes 200
    // before the letterbox maps it. A zero window size scales by 1 instead of dividing by zero.
    double sx = window_w > 0 ? static_cast<double>(pixel_w) / window_w : 1.0;
    double sy = window_h > 0 ? static_cast<double>(pixel_h) / window_h : 1.0;
    return box.to_canvas({x * sx, y * sy});
}

Vec2 WindowMapping::from_fractions(double fx, double fy) const {
    return box.to_canvas({fx * pixel_w, fy * pixel_h});
}

WindowAction translate_event(const SDL_Event& e, const WindowMapping& map,
                             std::vector<InputEvent>& out) {
    // Touches may also arrive as mouse events: those copies are dropped.
    switch (e.type) {
    case SDL_QUIT:
        return WindowAction::Quit;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            push(out, e.type == SDL_MOUSEBUTTONDOWN ? T::TouchDown : T::TouchUp,
                 map.from_points(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            push(out, T::Motion, map.from_points(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        push(out, finger_type(e.type), map.from_fractions(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_KEYDOWN:
        return key_down(e.key, out);
    case SDL_CONTROLLERBUTTONDOWN:
        controller_button(e.cbutton.button, out);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        return WindowAction::ControllerAdded;
    case SDL_CONTROLLERDEVICEREMOVED:
        return WindowAction::ControllerRemoved;
    case SDL_WINDOWEVENT:
        window_event(e.window, out);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        push(out, T::FocusLost, {});
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        push(out, T::FocusGained, {});
        break;
    default:
        break;
    }
    return WindowAction::None;
}

void StickNavigation::feed(const SDL_Event& e) {
    // A stick let go while its controller or the window is away would step for ever.
    bool away = e.type == SDL_CONTROLLERDEVICEREMOVED ||
                (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                               e.window.event == SDL_WINDOWEVENT_MINIMIZED));
    // Clears way_ and next_at_ along with the axes, so the next lean counts as fresh and steps at
    // once.
    if (away) release();
    if (e.type != SDL_CONTROLLERAXISMOTION) return;
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) x_ = e.caxis.value;
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) y_ = e.caxis.value;
}

// The way the stick leans furthest, down being positive as on the d-pad; none in the dead zone.
Vec2 StickNavigation::held_way() const {
    // Held as int because the axis goes down to -32768, whose negation does not fit 16 bits.
    int ax = x_ < 0 ? -x_ : x_, ay = y_ < 0 ? -y_ : y_;
    if (ax < DEAD_ZONE && ay < DEAD_ZONE) return {};
    // A tie goes to the horizontal. For example, x = -20000 with y = 18000 gives {-1, 0}.
    if (ax >= ay) return {x_ < 0 ? -1.0 : 1.0, 0};
    return {0, y_ < 0 ? -1.0 : 1.0};
}

void StickNavigation::poll(double now, std::vector<InputEvent>& out) {
    Vec2 way = held_way();
    // Turning straight from one way to another is fresh too: it steps at once and starts the
    // longer delay again.
    bool fresh = !(way == way_);
    // Stored even when the stick is centred, or leaning the same way again would pass for holding
    // it.
    way_ = way;
    if (way == Vec2{}) return;
    if (fresh) {
        // A lean first polled at 10.0 steps then, and next at the first poll from 10.4 on.
        next_at_ = now + REPEAT_DELAY;
    } else {
        if (now < next_at_) return;
        // Counted from the due time, not from now, so slightly late polls don't slow the rate: due
        // at 10.4 and polled at 10.41, the next is due at 10.55. Polled at 10.6 instead, 10.55 has
        // passed, so it becomes 10.75.
        next_at_ += REPEAT_EVERY;
        // A long frame makes one step, not a burst to catch up.
        if (next_at_ <= now) next_at_ = now + REPEAT_EVERY;
    }
    push(out, T::Navigate, CANVAS_MIDDLE, way);
}

} // namespace vw
