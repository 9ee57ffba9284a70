#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <unistd.h>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/draw/scene_fade.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/texture.hpp"
#include "engine/platform/backend.hpp"
#include "engine/ui/text_block.hpp"

using namespace vw;

namespace {
// SDL's dummy video driver gives a real window and software renderer with no display.
class SdlBackendTest : public testing::Test {
  protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        WindowOptions opts;
        opts.vsync = false;
        backend = make_sdl_backend(opts, error);
        ASSERT_TRUE(backend) << error;
        window = SDL_GetWindowFromID(1);
        for (Uint32 id = 1; !window && id < 16; ++id)
            window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
    }

    void click(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
    }

    std::vector<InputEvent> poll() {
        std::vector<InputEvent> out;
        backend->poll(out);
        return out;
    }

    // Presents `q` at the window size given and reads back what the software renderer drew,
    // as the --screenshot path does.
    using Rgb = std::array<int, 3>;
    struct Frame {
        SDL_Surface* pixels = nullptr;
        ~Frame() { SDL_FreeSurface(pixels); }
        Rgb at(int x, int y) const {
            Uint8 r, g, b;
            auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
            SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], pixels->format, &r, &g, &b);
            return {r, g, b};
        }
    };
    void draw(const RenderQueue& q, int w, int h, Frame& out) {
        SDL_SetWindowSize(window, w, h);
        poll();
        std::string path = (std::filesystem::temp_directory_path() /
                            ("vw_pixels_" + std::to_string(::getpid()) + ".png"))
                               .string();
        std::string error;
        ASSERT_TRUE(backend->save_screenshot(path, error));
        backend->present(q);
        ASSERT_TRUE(backend->screenshot_result(error)) << error;
        SDL_Surface* png = IMG_Load(path.c_str());
        std::filesystem::remove(path);
        ASSERT_NE(png, nullptr) << IMG_GetError();
        out.pixels = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(png);
        ASSERT_EQ(out.pixels->w, w);
        ASSERT_EQ(out.pixels->h, h);
    }

    // Pixels further apart than `tolerance` in any channel.
    static int differing(const Frame& a, const Frame& b, int tolerance) {
        int n = 0;
        for (int y = 0; y < a.pixels->h; ++y)
            for (int x = 0; x < a.pixels->w; ++x) {
                auto p = a.at(x, y), q = b.at(x, y);
                for (int i = 0; i < 3; ++i)
                    if (std::abs(p[i] - q[i]) > tolerance) {
                        ++n;
                        break;
                    }
            }
        return n;
    }

    std::unique_ptr<Backend> backend;
    SDL_Window* window = nullptr;
};

bool near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 2) return false;
    return true;
}
} // namespace

// What reaches the pixels: a white quad, a sprite under its tint, the clear colour on the
// canvas and black bars around it once the window's shape differs from the canvas's.
TEST_F(SdlBackendTest, SoftwareRendererDrawsQuadsTintsAndTheLetterbox) {
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node2D>("scene"));
    SDL_Surface* s = make_rgba_surface(8, 8);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 255, 255));
    auto* sprite = tree.current_scene()->make_child<Sprite>("tinted", texture_from_surface(s));
    sprite->set_centered(false);
    sprite->set_position({600, 300});
    sprite->set_scale({20, 20}); // 160 px square
    sprite->set_modulate({1.0f, 0.5f, 1.0f, 1.0f});
    RenderQueue q;
    render_tree(tree, q);
    q.clear_color = {0.0f, 0.0f, 1.0f, 1.0f};
    q.push_quad(white_texture().get(), {}, {100, 100}, {200, 100}, 0, 0, 1, 1, Color{}, 10);

    struct Case {
        int w, h;
        double scale, left, top; // where the canvas lands in the window
    };
    const Case cases[] = {{1280, 720, 1, 0, 0}, {2560, 720, 1, 640, 0}, {640, 720, 0.5, 0, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Frame f;
        draw(q, c.w, c.h, f);
        if (!f.pixels) return;
        auto at = [&](double x, double y) {
            return f.at(static_cast<int>(c.left + x * c.scale),
                        static_cast<int>(c.top + y * c.scale));
        };
        EXPECT_TRUE(near(at(200, 150), {255, 255, 255})) << "the white quad";
        EXPECT_TRUE(near(at(680, 380), {0, 100, 255})) << "the sprite under its tint";
        EXPECT_TRUE(near(at(50, 50), {0, 0, 255})) << "the canvas's clear colour";
        // The bars, half-way between the window's edge and the canvas's.
        Rgb bar = c.left > 0  ? f.at(static_cast<int>(c.left) / 2, c.h / 2)
                  : c.top > 0 ? f.at(c.w / 2, static_cast<int>(c.top) / 2)
                              : Rgb{0, 0, 0};
        EXPECT_TRUE(near(bar, {0, 0, 0})) << "the letterbox bars";
    }
}

// The text's soft shadow is composed into its picture once: drawn, it looks as its four faint
// black copies drawn under it one by one did.
TEST_F(SdlBackendTest, ShadowedTextLooksLikeItsOffsetCopies) {
    TextBlock plain, shadowed;
    for (TextBlock* t : {&plain, &shadowed}) {
        t->set_font_size(FONT_SCORE);
        t->set_text("233 x", false);
    }
    shadowed.set_shadow(true);
    RenderQueue copies, composed, blank;
    for (RenderQueue* q : {&copies, &composed, &blank})
        q->clear_color = {0.3f, 0.5f, 0.7f, 1.0f};
    const Vec2 at{100.5, 200};
    plain.draw(copies, {}, at, Color{}, 0); // the copies are of its picture
    ASSERT_EQ(copies.commands().size(), 1u);
    TextureData* tex = copies.commands()[0].texture;
    copies.clear();
    Vec2 size{static_cast<double>(tex->width), static_cast<double>(tex->height)};
    for (Vec2 o : {Vec2{1, 2}, Vec2{2, 3}, Vec2{3, 3}, Vec2{2, 1}})
        copies.push_quad(tex, {}, at + o, size, 0, 0, 1, 1, {0, 0, 0, 0.22f}, 0);
    copies.push_quad(tex, {}, at, size, 0, 0, 1, 1, Color{}, 0);
    shadowed.draw(composed, {}, at, Color{}, 0);
    EXPECT_EQ(composed.commands().size(), 1u);
    EXPECT_EQ(composed.indices().size(), 6u) << "one quad";
    Frame a, b, none;
    draw(copies, 1280, 720, a);
    draw(composed, 1280, 720, b);
    draw(blank, 1280, 720, none);
    if (!a.pixels || !b.pixels || !none.pixels) return;
    EXPECT_EQ(differing(a, b, 3), 0);
    EXPECT_GT(differing(b, none, 3), 500) << "the text and its shadow are there";
}

// Cutting and dropping what lies under an opaque card changes no pixel, and a black veil looks
// as the black quad drawn over everything did; plain shapes blend as pictures do.
TEST_F(SdlBackendTest, HiddenThingsLeftOutAndVeilsLookAsIfDrawn) {
    // Drawn one texel to a pixel, so that any texel out of place shows.
    SDL_Surface* s = make_rgba_surface(1280, 720);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y), 200, 255);
    Texture sky = texture_from_surface(s);
    auto scene = [&](RenderQueue& q, bool veil_as_quad) {
        q.clear();
        q.clear_color = {0.2f, 0.1f, 0.3f, 1.0f};
        q.push_quad(sky.get(), {}, {0, 0}, {1280, 720}, 0, 0, 1, 1, Color{}, 0);
        q.push_quad(white_texture().get(), {}, {500, 300}, {100, 100}, 0, 0, 1, 1, {1, 1, 1, 0.5f},
                    0);
        q.set_layer(1);
        if (veil_as_quad)
            q.push_quad(white_texture().get(), {}, {}, {1280, 720}, 0, 0, 1, 1, {0, 0, 0, 0.6f}, 0);
        else
            q.push_veil(0.6f, 0);
        q.push_occluder({300, 200}, {900, 500}, 0);
        q.push_quad(white_texture().get(), {}, {300, 200}, {600, 300}, 0, 0, 1, 1,
                    {0.1f, 0.6f, 0.2f, 1}, 0, Blend::Opaque);
        q.sort();
    };
    RenderQueue whole, folded;
    scene(whole, true);
    scene(folded, false);
    folded.drop_hidden();
    auto shaded = [](const RenderQueue& q) {
        double area = 0;
        const auto& v = q.vertices();
        const auto& i = q.indices();
        for (size_t k = 0; k + 2 < i.size(); k += 3)
            area += std::abs((v[i[k + 1]].x - v[i[k]].x) * (v[i[k + 2]].y - v[i[k]].y) -
                             (v[i[k + 2]].x - v[i[k]].x) * (v[i[k + 1]].y - v[i[k]].y)) /
                    2;
        return area;
    };
    EXPECT_DOUBLE_EQ(shaded(folded), 1280.0 * 720) << "each pixel shaded once";
    Frame a, b;
    draw(whole, 1280, 720, a);
    draw(folded, 1280, 720, b);
    if (!a.pixels || !b.pixels) return;
    EXPECT_EQ(differing(a, b, 2), 0);
    EXPECT_TRUE(near(b.at(400, 300), {26, 153, 51})) << "the opaque card";

    RenderQueue plain;
    plain.clear_color = {0, 0, 1, 1};
    plain.push_quad(white_texture().get(), {}, {0, 0}, {100, 100}, 0, 0, 1, 1, {1, 1, 1, 0.5f}, 0);
    plain.push_quad(white_texture().get(), {}, {200, 0}, {100, 100}, 0, 0, 1, 1, {1, 1, 1, 0.5f}, 0,
                    Blend::Add);
    Frame p;
    draw(plain, 1280, 720, p);
    if (!p.pixels) return;
    EXPECT_TRUE(near(p.at(50, 50), {128, 128, 255})) << "blended";
    EXPECT_TRUE(near(p.at(250, 50), {128, 128, 255})) << "added";
}

// A graded veil folded into what lies under it looks as its band blended over everything did.
// The pictures change smoothly from texel to texel: the software renderer places the edges of
// turned triangles and the texels of thin pieces to a pixel, which would show at a hard edge.
TEST_F(SdlBackendTest, AFoldedGradedVeilLooksAsItsBandDrawn) {
    SDL_Surface* s = make_rgba_surface(1280, 720);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(
                s->format, static_cast<Uint8>(x / 5), static_cast<Uint8>(255 - y / 3), 180, 255);
    Texture sky = texture_from_surface(s);
    // Clear at its edge, as pictures are drawn over their visible box and a pixel round it.
    SDL_Surface* d = make_rgba_surface(180, 180);
    ASSERT_NE(d, nullptr);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 180; ++x) {
            int edge = std::min({x, y, 179 - x, 179 - y});
            static_cast<Uint32*>(d->pixels)[y * (d->pitch / 4) + x] =
                SDL_MapRGBA(d->format, 250, 240, 90, static_cast<Uint8>(std::min(edge * 2, 160)));
        }
    Texture hat = texture_from_surface(d);
    const RenderQueue::VeilRow rows[] = {{0, 0.5f}, {32, 0.3f}, {64, 0.15f}, {96, 0.05f}, {128, 0}};
    auto scene = [&](RenderQueue& q, bool folded) {
        q.clear();
        q.push_quad(sky.get(), {}, {0, 0}, {1280, 720}, 0, 0, 1, 1, Color{}, 0, Blend::Opaque);
        q.cover_canvas();
        q.push_quad(hat.get(), Transform2D::make({500, 70}, 0.5, {1, 1}), {-90, -90}, {180, 180}, 0,
                    0, 1, 1, Color{}, 0);
        q.set_layer(1);
        if (folded) {
            q.push_graded_veil(rows, 5, 0);
        } else {
            Vertex v[10];
            int idx[24];
            for (int r = 0; r < 5; ++r) {
                for (int side = 0; side < 2; ++side)
                    v[r * 2 + side] = {
                        side * 1280.0f, rows[r].y, 0, 0, 0, color_byte(rows[r].alpha), 0, 0};
                if (r < 4)
                    for (int k = 0; k < 6; ++k)
                        idx[r * 6 + k] = r * 2 + std::array{0, 1, 3, 0, 3, 2}[k];
            }
            q.push_triangles(white_texture().get(), v, 10, idx, 24, 0);
        }
        q.sort();
        q.drop_hidden();
    };
    RenderQueue blended, folded;
    scene(blended, false);
    scene(folded, true);
    ASSERT_EQ(folded.commands().size(), 2u) << "the band folded away";
    Frame a, b;
    draw(blended, 1280, 720, a);
    draw(folded, 1280, 720, b);
    if (!a.pixels || !b.pixels) return;
    // Both the picture and what is behind it are darkened, each rounded to a level.
    EXPECT_EQ(differing(a, b, 3), 0);
    EXPECT_GT(differing(a, b, 0), 0) << "the band was there to fold";
}

// A canvas covered by an opaque picture is not cleared under it, yet its bars stay black.
TEST_F(SdlBackendTest, ACoveredCanvasKeepsItsBarsBlack) {
    RenderQueue q;
    q.push_quad(white_texture().get(), {}, {}, {1280, 720}, 0, 0, 1, 1, {0, 1, 0, 1}, 0,
                Blend::Opaque);
    q.cover_canvas();
    Frame full, wide;
    draw(q, 1280, 720, full);
    draw(q, 2560, 720, wide);
    if (!full.pixels || !wide.pixels) return;
    EXPECT_TRUE(near(full.at(0, 0), {0, 255, 0}));
    EXPECT_TRUE(near(full.at(1279, 719), {0, 255, 0}));
    EXPECT_TRUE(near(wide.at(320, 360), {0, 0, 0})) << "the left bar";
    EXPECT_TRUE(near(wide.at(1280, 360), {0, 255, 0}));
}

// A scene pictured as it goes fades out, eased, over the one that replaced it and is gone when
// its time is up; taking the picture adds no node. Without a renderer there is none to take.
TEST_F(SdlBackendTest, AScenePicturedAsItGoesFadesOutOverTheNextOne) {
    auto flat_scene = [](Color c) {
        auto scene = std::make_unique<Node2D>("scene");
        scene->make_child<ColorRect>("flat", Vec2{1280, 720}, c);
        return scene;
    };
    SceneTree tree;
    tree.set_current_scene(flat_scene({1, 0, 0, 1}));
    RenderQueue q;
    Frame shown;
    render_tree(tree, q);
    draw(q, 1280, 720, shown);
    size_t nodes = tree.node_count();
    scene_fade().start(tree, 5, 0.25);
    EXPECT_TRUE(scene_fade().showing());
    EXPECT_EQ(tree.node_count(), nodes);
    tree.set_current_scene(flat_scene({0, 0, 1, 1}));
    struct Step {
        double at;
        Rgb want;
    };
    const Step steps[] = {{0.0, {255, 0, 0}}, {0.125, {128, 0, 128}}, {0.25, {0, 0, 255}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        tree.frame(s.at - tree.time());
        render_tree(tree, q);
        Frame f;
        draw(q, 1280, 720, f);
        if (!f.pixels) return;
        EXPECT_TRUE(near(f.at(640, 360), s.want));
    }
    EXPECT_FALSE(scene_fade().showing());
    backend.reset();
    scene_fade().start(tree, 5, 0.25);
    EXPECT_FALSE(scene_fade().showing());
}

TEST_F(SdlBackendTest, DrawsAtAnyWindowSize) {
    RenderQueue q;
    q.push_quad(white_texture().get(), {}, {}, {100, 100}, 0, 0, 1, 1, Color{}, 0);
    const int sizes[][2] = {{1280, 720}, {1, 1}, {3000, 200}, {200, 3000}, {640, 360}};
    for (auto& s : sizes) {
        SDL_SetWindowSize(window, s[0], s[1]);
        poll();
        backend->present(q);
    }
    SUCCEED();
}

TEST_F(SdlBackendTest, TouchMouseCopiesAreDroppedAndSpaceIsOneAccept) {
    poll(); // what the new window says of itself
    click(10, 10, SDL_TOUCH_MOUSEID);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    auto events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::Accept);
    EXPECT_DOUBLE_EQ(events[0].position.x, 640);
    EXPECT_DOUBLE_EQ(events[0].position.y, 360);
}

// A controller plugged in while the game runs is opened as SDL reports it, and its A is one
// Accept; unplugged, it is let go.
TEST_F(SdlBackendTest, AControllerPluggedInLaterTapsWithItsAButton) {
    // The dummy driver's window never has the focus, and SDL holds a controller's presses
    // back from a window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    backend->present(RenderQueue{}); // controllers are looked for from the first frame on
    poll();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    EXPECT_TRUE(poll().empty());
    SDL_GameController* opened = SDL_GameControllerFromInstanceID(id);
    ASSERT_NE(opened, nullptr) << "the backend opened it on its arrival";
    SDL_Joystick* joy = SDL_GameControllerGetJoystick(opened);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_GameControllerUpdate();
    auto events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::Accept);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_GameControllerUpdate();
    EXPECT_TRUE(poll().empty()) << "letting go makes no second tap";
    SDL_JoystickDetachVirtual(index);
    poll();
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr);
}

// Alt+Enter and F11 switch between a window and desktop fullscreen, and make no tap.
TEST_F(SdlBackendTest, AltEnterAndF11ToggleFullscreen) {
    poll();
    for (SDL_Keycode sym : {SDLK_F11, SDLK_RETURN}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = sym;
        key.key.keysym.mod = sym == SDLK_RETURN ? KMOD_LALT : KMOD_NONE;
        bool was_full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_PushEvent(&key);
        auto events = poll();
        for (const InputEvent& ev : events)
            EXPECT_NE(ev.type, InputEvent::Type::Accept);
        EXPECT_NE((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, was_full);
    }
}

TEST_F(SdlBackendTest, ClicksMapThroughTheLetterboxToTheCanvas) {
    struct Case {
        int w, h, x, y;
        double cx, cy;
    };
    const Case cases[] = {
        {1280, 720, 100, 50, 100, 50},     // one to one
        {2560, 1440, 1280, 720, 640, 360}, // doubled
        {2560, 720, 1280, 360, 640, 360},  // pillarboxed: bars left and right
        {2560, 720, 640 + 100, 0, 100, 0}, // left edge of the canvas
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, c.w, c.h);
        poll();
        backend->present(RenderQueue{});
        click(c.x, c.y);
        auto events = poll();
        ASSERT_EQ(events.size(), 1u) << c.w << "x" << c.h;
        EXPECT_NEAR(events[0].position.x, c.cx, 1.0) << c.w << "x" << c.h;
        EXPECT_NEAR(events[0].position.y, c.cy, 1.0) << c.w << "x" << c.h;
    }
}

// SDL's renderer rewrites a finger as a fraction of its viewport, which the canvas's letterbox
// would otherwise still be between frames: a finger must land where the mouse does.
TEST_F(SdlBackendTest, AFingerLandsWhereTheMouseDoesAtAnyWindowShape) {
    struct Case {
        int w, h, x, y;
    };
    const Case cases[] = {
        {1280, 720, 964, 644}, // no bars
        {844, 390, 597, 348},  // a phone held sideways: bars left and right
        {390, 844, 293, 508},  // held upright: bars above and below
        {390, 844, 20, 100},   // on a bar, outside the canvas
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, c.w, c.h);
        poll();
        backend->present(RenderQueue{});
        click(c.x, c.y);
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.x = static_cast<float>(c.x) / static_cast<float>(c.w);
        finger.tfinger.y = static_cast<float>(c.y) / static_cast<float>(c.h);
        finger.tfinger.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&finger);
        auto events = poll();
        ASSERT_EQ(events.size(), 2u) << c.w << "x" << c.h;
        EXPECT_EQ(events[1].type, InputEvent::Type::TouchDown);
        EXPECT_NEAR(events[1].position.x, events[0].position.x, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(events[1].position.y, events[0].position.y, 0.01) << c.w << "x" << c.h;
    }
}
