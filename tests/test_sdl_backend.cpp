#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/draw/render_queue.hpp"
#include "engine/platform/backend.hpp"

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

    std::unique_ptr<Backend> backend;
    SDL_Window* window = nullptr;
};
} // namespace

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

TEST_F(SdlBackendTest, TouchMouseEventsAreNotDoubledAndSpaceIsATap) {
    click(10, 10, SDL_TOUCH_MOUSEID);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    auto events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::TouchDown);
    EXPECT_DOUBLE_EQ(events[0].position.x, 640);
    EXPECT_DOUBLE_EQ(events[0].position.y, 360);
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
