// The window's side of input: where the canvas lands at any window size, and what each SDL
// event becomes on its way to the tree.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/letterbox.hpp"
#include "engine/platform/sdl_events.hpp"
#include "engine/ui/button.hpp"

using namespace vw;
using T = InputEvent::Type;

// The scale is the smaller of the two ratios, and the space left over is split into equal bars.
// For 2400 x 1080 the ratios are 1.875 and 1.5: the canvas becomes 1920 wide and 480 remain, 240 a
// side. For 3000 x 200 the width of 355.6 rounds to 356, and half of the other 2644 is 1322.
TEST(Letterbox, TheCanvasFitsWholeAndUndistortedAtAnySize) {
    struct Case {
        int w, h;
        Letterbox want;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720, 1.0}},
        {2560, 1440, {0, 0, 2560, 1440, 2.0}},
        {2400, 1080, {240, 0, 1920, 1080, 1.5}},
        {1024, 768, {0, 96, 1024, 576, 0.8}},
        {2560, 720, {640, 0, 1280, 720, 1.0}},
        {640, 720, {0, 180, 640, 360, 0.5}},
        {3000, 200, {1322, 0, 356, 200, 200.0 / 720}},
        {200, 3000, {0, 1443, 200, 113, 200.0 / 1280}},
        {1, 1, {0, 0, 1, 1, 1.0 / 1280}}, // a sliver still draws its one pixel
        {1280, 0, {}},                    // minimised: nothing to draw into
        {0, 0, {}},
        {-5, 720, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox got = fit_canvas(c.w, c.h, 1280, 720);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.w, c.want.w);
        EXPECT_EQ(got.h, c.want.h);
        // The scale stays unrounded though the width and height are whole pixels.
        EXPECT_DOUBLE_EQ(got.scale, c.want.scale);
        // With nothing to draw into there is no scale to divide by, so a point maps to the origin
        // and the corner checks below do not apply.
        if (got.empty()) {
            EXPECT_EQ(got.to_canvas({10, 10}), (Vec2{}));
            continue;
        }
        // Rounding a size up must not push the rectangle over the window's edge.
        EXPECT_LE(got.x + got.w, c.w);
        EXPECT_LE(got.y + got.h, c.h);
        // The corners of the canvas's rectangle come back as the canvas's corners.
        Vec2 far = got.to_canvas({got.x + 1280 * got.scale, got.y + 720 * got.scale});
        // The far corner is computed from the exact scale, not the rounded size: at 3000 x 200 it
        // is 355.6 from the left edge of the box and not 356. The division brings rounding error,
        // hence the tolerance.
        EXPECT_NEAR(far.x, 1280, 1e-9);
        EXPECT_NEAR(far.y, 720, 1e-9);
        EXPECT_EQ(got.to_canvas({double(got.x), double(got.y)}), (Vec2{}));
    }
}

namespace {
// SDL_Event is a union, so these helpers zero it and fill in the part that its type selects. The
// position is in window points, not pixels. The last argument tells a real mouse from the mouse
// events SDL makes out of touches.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, unlike the points of the mouse.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// A repeat other than 0 marks a key press that the system sends again while the key is held.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
SDL_Event pad(Uint8 button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event bare(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// A window of 1600 x 720 points drawn at twice as many pixels (high-DPI): the canvas stands at
// scale 2 with 320-pixel bars left and right.
WindowMapping hidpi_pillarbox() {
    // Points and pixels differ on purpose: code that mixes them up lands off by a factor of two in
    // the position tests.
    WindowMapping m;
    m.window_w = 1600;
    m.window_h = 720;
    m.pixel_w = 3200;
    m.pixel_h = 1440;
    // The box is measured in pixels, so a mouse position has to be turned into pixels before it is
    // mapped through it.
    m.box = fit_canvas(m.pixel_w, m.pixel_h, 1280, 720);
    return m;
}

// What one SDL event gives: input for the tree, and beside it an action for the window itself.
struct Tapped {
    std::vector<InputEvent> events;
    WindowAction action;
};
Tapped translate(const SDL_Event& e) {
    Tapped t;
    t.action = translate_event(e, hidpi_pillarbox(), t.events);
    return t;
}
} // namespace

// Checks the kinds and the action; where an event lands is left to the next test. Rows that name
// no action expect None.
TEST(SdlEvents, EveryKindOfInputBecomesOneEventOfItsKind) {
    struct Case {
        const char* what;
        SDL_Event event;
        std::vector<T> want;
        WindowAction action = WindowAction::None;
    };
    // A touch arrives both as a finger and as a mouse copy, so the copy must give nothing or one
    // touch would tap twice. Alt+Enter must switch the screen mode without an Accept as well.
    // Losing the focus, being minimised and going to the background all become FocusLost.
    const Case cases[] = {
        {"left button", mouse(SDL_MOUSEBUTTONDOWN, 800, 360), {T::TouchDown}},
        {"left button up", mouse(SDL_MOUSEBUTTONUP, 800, 360), {T::TouchUp}},
        {"right button", mouse(SDL_MOUSEBUTTONDOWN, 800, 360, SDL_BUTTON_RIGHT), {}},
        {"a touch's mouse copy", mouse(SDL_MOUSEBUTTONDOWN, 8, 8, 1, SDL_TOUCH_MOUSEID), {}},
        {"finger", finger(SDL_FINGERDOWN, 0.5f, 0.5f), {T::TouchDown}},
        {"Space", key(SDLK_SPACE), {T::Accept}},
        {"Enter", key(SDLK_RETURN), {T::Accept}},
        {"keypad Enter", key(SDLK_KP_ENTER), {T::Accept}},
        {"Space held down", key(SDLK_SPACE, KMOD_NONE, 1), {}},
        {"controller A", pad(SDL_CONTROLLER_BUTTON_A), {T::Accept}},
        {"controller A let go", pad(SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONUP), {}},
        {"Escape", key(SDLK_ESCAPE), {T::Back}},
        {"Android back", key(SDLK_AC_BACK), {T::Back}},
        {"controller B", pad(SDL_CONTROLLER_BUTTON_B), {T::Back}},
        {"controller Back", pad(SDL_CONTROLLER_BUTTON_BACK), {T::Back}},
        {"arrow", key(SDLK_DOWN), {T::Navigate}},
        {"d-pad", pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), {T::Navigate}},
        {"Alt+Enter", key(SDLK_RETURN, KMOD_LALT), {}, WindowAction::ToggleFullscreen},
        {"F11", key(SDLK_F11), {}, WindowAction::ToggleFullscreen},
        {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), {T::FocusLost}},
        {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), {T::FocusLost}},
        {"focus gained", window(SDL_WINDOWEVENT_FOCUS_GAINED), {T::FocusGained}},
        {"hidden (as X11 maps a new window)", window(SDL_WINDOWEVENT_HIDDEN), {}},
        {"to the background", bare(SDL_APP_WILLENTERBACKGROUND), {T::FocusLost}},
        {"controller plugged in",
         bare(SDL_CONTROLLERDEVICEADDED),
         {},
         WindowAction::ControllerAdded},
        {"controller pulled out",
         bare(SDL_CONTROLLERDEVICEREMOVED),
         {},
         WindowAction::ControllerRemoved},
        {"quit", bare(SDL_QUIT), {}, WindowAction::Quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tapped t = translate(c.event);
        std::vector<T> got;
        for (const InputEvent& ev : t.events)
            got.push_back(ev.type);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(t.action, c.action);
    }
}

// A mouse at 800 points is at pixel 1600; less the bar of 320 and divided by the scale of 2 it is
// 640 on the canvas. A finger at 0.9 is at pixel 2880, which gives 1280.
TEST(SdlEvents, PositionsAndDirectionsReachTheCanvas) {
    struct Case {
        const char* what;
        SDL_Event event;
        Vec2 at;
    };
    // The point on the right bar comes out as 1440, beyond the canvas's 1280: positions are not
    // clamped.
    const Case cases[] = {
        // 160 points of bar, then half a canvas unit a point.
        {"mouse at the canvas's left edge", mouse(SDL_MOUSEBUTTONDOWN, 160, 0), {0, 0}},
        {"mouse in the middle", mouse(SDL_MOUSEBUTTONDOWN, 800, 360), {640, 360}},
        {"mouse on the right bar", mouse(SDL_MOUSEBUTTONDOWN, 1600, 720), {1440, 720}},
        {"finger in the middle", finger(SDL_FINGERDOWN, 0.5f, 0.5f), {640, 360}},
        {"finger at the top right of the canvas", finger(SDL_FINGERDOWN, 0.9f, 0.0f), {1280, 0}},
        {"Space taps the middle", key(SDLK_SPACE), {640, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tapped t = translate(c.event);
        ASSERT_EQ(t.events.size(), 1u);
        // The tolerance covers the finger's float: 0.9f is not exactly 0.9, and the window's width
        // multiplies the error.
        EXPECT_NEAR(t.events[0].position.x, c.at.x, 1e-3);
        EXPECT_NEAR(t.events[0].position.y, c.at.y, 1e-3);
    }
    // Up is negative y and down is positive, as on the canvas.
    const std::pair<SDL_Event, Vec2> moves[] = {
        {key(SDLK_LEFT), {-1, 0}},
        {key(SDLK_RIGHT), {1, 0}},
        {key(SDLK_UP), {0, -1}},
        {pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), {0, 1}},
    };
    for (const auto& [event, direction] : moves)
        EXPECT_EQ(translate(event).events.at(0).direction, direction);
}

namespace {
// Counts the touch-downs that reach the play field (what no control took).
struct TapField : Node {
    TapField() : Node("field") {}
    // Counts TouchDown alone, so an Accept that no control took shows here only if it reaches the
    // field as a TouchDown.
    void unhandled_input(const InputEvent& ev) override { taps += ev.type == T::TouchDown; }
    int taps = 0;
};
} // namespace

// Through the tree: each kind of tap is one tap on the field; with a button focused, Space,
// Enter and A press it instead, and the field sees nothing.
TEST(SdlEvents, EachKindOfTapIsOneTapAndAFocusedButtonTakesTheKeys) {
    const SDL_Event taps[] = {mouse(SDL_MOUSEBUTTONDOWN, 800, 360),
                              finger(SDL_FINGERDOWN, 0.5f, 0.5f), key(SDLK_SPACE), key(SDLK_RETURN),
                              pad(SDL_CONTROLLER_BUTTON_A)};
    // Each round has its own tree, field and button, so the counts start from zero.
    for (bool focused : {false, true}) {
        SceneTree tree;
        tree.set_current_scene(std::make_unique<Node>("scene"));
        auto* field = tree.current_scene()->make_child<TapField>();
        auto* layer = tree.current_scene()->make_child<CanvasLayer>("ui", 10);
        auto* button = layer->make_child<Button>("btn", "Play");
        // The pointer taps land at the middle, so they reach the field even while the button has
        // the focus.
        button->set_position({40, 40}); // away from the middle of the canvas
        int presses = 0;
        button->pressed.connect([&] { ++presses; });
        if (focused) button->grab_focus();
        for (const SDL_Event& e : taps) {
            // The sum must grow by exactly one: a tap that is lost, or that both presses the
            // button and reaches the field, fails here.
            int before = field->taps + presses;
            for (const InputEvent& ev : translate(e).events)
                tree.push_input(ev);
            tree.frame(1.0 / 60);
            EXPECT_EQ(field->taps + presses, before + 1) << "one tap for event " << e.type;
        }
        EXPECT_EQ(presses, focused ? 3 : 0) << "Space, Enter and A";
        // Focused, the three keys go to the button and the two pointer taps to the field;
        // unfocused, all five reach the field.
        EXPECT_EQ(field->taps, focused ? 2 : 5);
        button->release_focus();
    }
}

namespace {
SDL_Event stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
} // namespace

// The left stick steps the focus the ways the d-pad does: once as it leaves the dead zone, then
// after a delay at a steady rate while held, one step for a long frame, none once let go or
// once its controller is gone.
TEST(SdlEvents, TheStickMovesTheFocusLikeTheDPadWithADeadZoneAndARepeat) {
    // The expected directions are taken from the d-pad itself, so the stick is held to whatever
    // the d-pad gives.
    const Vec2 right = translate(pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)).events.at(0).direction;
    const Vec2 up = translate(pad(SDL_CONTROLLER_BUTTON_DPAD_UP)).events.at(0).direction;
    const Vec2 down = translate(pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN)).events.at(0).direction;
    const Vec2 none{};
    constexpr Uint8 X = SDL_CONTROLLER_AXIS_LEFTX, Y = SDL_CONTROLLER_AXIS_LEFTY;
    struct Step {
        const char* what;
        double now;
        std::vector<SDL_Event> events;
        Vec2 want; // none: no step
    };
    // The step at 0.1 is followed by one at 0.5, a delay of 0.4, and then by one at 0.65, a repeat
    // of 0.15. After the long frame the wait starts over from 2.0, so 2.01 is silent. At 2.03 the
    // new direction steps at once, though no repeat is due before 2.15. The rows at 2.6 and 3.6
    // come later than a held stick's repeat, due at 2.51 and 3.5, so their silence is down to the
    // controller or the focus being gone.
    const Step steps[] = {
        {"inside the dead zone", 0.0, {stick(X, 12000)}, none},
        {"out of it", 0.1, {stick(X, 20000)}, right},
        {"held, before the delay", 0.49, {}, none},
        {"the delay over", 0.5, {}, right},
        {"before the next repeat", 0.64, {}, none},
        {"the next repeat", 0.65, {}, right},
        {"a long frame: one step", 2.0, {}, right},
        {"and no burst after it", 2.01, {}, none},
        {"the right stick is not the left", 2.02, {stick(SDL_CONTROLLER_AXIS_RIGHTY, 32767)}, none},
        {"the stronger lean wins", 2.03, {stick(Y, -30000)}, up},
        {"let go", 2.1, {stick(X, 0), stick(Y, -500)}, none},
        {"leaning again steps at once", 2.11, {stick(Y, 32767)}, down},
        {"its controller pulled out", 2.6, {bare(SDL_CONTROLLERDEVICEREMOVED)}, none},
        {"and nothing after", 3.0, {}, none},
        {"back, leaning down", 3.1, {stick(Y, 32767)}, down},
        {"the window away", 3.6, {window(SDL_WINDOWEVENT_FOCUS_LOST)}, none},
    };
    // One object goes through all the rows and carries its lean and timing along, so the rows
    // depend on their order.
    StickNavigation nav;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (const SDL_Event& e : s.events) {
            nav.feed(e);
            // The same event goes to both paths. If the translation made input of it too, one lean
            // would move the focus twice.
            if (e.type == SDL_CONTROLLERAXISMOTION) {
                EXPECT_TRUE(translate(e).events.empty()) << "a stick makes no input of itself";
            }
        }
        std::vector<InputEvent> out;
        // Polled in every row, with or without new events, since a held stick sends nothing while
        // its repeats fall due.
        nav.poll(s.now, out);
        if (s.want == none) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, T::Navigate);
        EXPECT_EQ(out[0].direction, s.want);
    }
}
