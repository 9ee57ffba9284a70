#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/draw/parallax.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/draw/sprite.hpp"
#include "tests/support/temp_dir.hpp"

using namespace vw;

namespace {
// Pixel sizes are all a draw needs; the pixels themselves never reach the queue.
Texture sheet(int w, int h) {
    auto t = std::make_shared<TextureData>();
    t->width = w;
    t->height = h;
    return t;
}

struct Uv {
    float u0, v0, u1, v1;
};

// push_quad writes corners top-left, top-right, bottom-right, bottom-left.
Uv quad_uv(const RenderQueue& q, size_t quad = 0) {
    const Vertex* v = &q.vertices()[quad * 4];
    return {v[0].u, v[0].v, v[2].u, v[2].v};
}

Uv drawn_uv(Sprite& s) {
    RenderQueue q;
    s.draw(q, Transform2D{}, Color{});
    return quad_uv(q);
}

void expect_uv(Uv got, Uv want) {
    EXPECT_FLOAT_EQ(got.u0, want.u0);
    EXPECT_FLOAT_EQ(got.v0, want.v0);
    EXPECT_FLOAT_EQ(got.u1, want.u1);
    EXPECT_FLOAT_EQ(got.v1, want.v1);
}

std::unique_ptr<Sprite> sheet_sprite() {
    auto s = std::make_unique<Sprite>("sheet", sheet(400, 200));
    s->set_hframes(4);
    s->set_vframes(2);
    return s;
}
} // namespace

// A scene loaded again (every retry) finds its pictures decoded: a file is decoded anew only
// when it changed on disk, and a file gone from disk fails to load even so.
TEST(TextureFile, LoadingAgainReusesTheDecodeUntilTheFileChanges) {
    test::TempDir dir;
    std::string path = dir.file("pic.png");
    auto save_square = [&](int side) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
    };
    save_square(8);
    Texture first = load_texture_file(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(load_texture_file(path), first);
    save_square(12);
    Texture changed = load_texture_file(path);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->width, 12);
    std::filesystem::remove(path);
    EXPECT_FALSE(load_texture_file(path));
}

TEST(Sprite, FrameIndexPicksItsCellOfTheSheet) {
    struct Case {
        int frame;
        Uv uv;
    };
    const Case cases[] = {
        {0, {0.0f, 0.0f, 0.25f, 0.5f}},  {3, {0.75f, 0.0f, 1.0f, 0.5f}},
        {5, {0.25f, 0.5f, 0.5f, 1.0f}},  {7, {0.75f, 0.5f, 1.0f, 1.0f}},
        {99, {0.75f, 0.5f, 1.0f, 1.0f}}, {-4, {0.0f, 0.0f, 0.25f, 0.5f}},
    };
    auto s = sheet_sprite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        s->set_frame(c.frame);
        expect_uv(drawn_uv(*s), c.uv);
    }
}

TEST(Sprite, CentredFrameWithOffsetSitsAroundThePosition) {
    auto s = sheet_sprite();
    s->set_offset({10, 0});
    RenderQueue q;
    s->draw(q, Transform2D::make({200, 100}, 0, {1, 1}), Color{});
    const Vertex& tl = q.vertices()[0];
    const Vertex& br = q.vertices()[2];
    EXPECT_FLOAT_EQ(tl.x, 160); // 200 + 10 - 100 / 2
    EXPECT_FLOAT_EQ(tl.y, 50);
    EXPECT_FLOAT_EQ(br.x, 260);
    EXPECT_FLOAT_EQ(br.y, 150);
    s->set_centered(false);
    q.clear();
    s->draw(q, Transform2D::make({200, 100}, 0, {1, 1}), Color{});
    EXPECT_FLOAT_EQ(q.vertices()[0].x, 210);
    EXPECT_FLOAT_EQ(q.vertices()[0].y, 100);
}

TEST(Sprite, FlipMirrorsTheCellNotThePlace) {
    struct Case {
        bool h, v;
        Uv uv;
    };
    const Case cases[] = {{true, false, {0.5f, 0.5f, 0.25f, 1.0f}},
                          {false, true, {0.25f, 1.0f, 0.5f, 0.5f}},
                          {true, true, {0.5f, 1.0f, 0.25f, 0.5f}}};
    auto s = sheet_sprite();
    s->set_frame(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << c.v);
        s->set_flip_h(c.h);
        s->set_flip_v(c.v);
        expect_uv(drawn_uv(*s), c.uv);
        RenderQueue q;
        s->draw(q, Transform2D{}, Color{});
        EXPECT_FLOAT_EQ(q.vertices()[0].x, -50);
        EXPECT_FLOAT_EQ(q.vertices()[0].y, -50);
    }
}

TEST(Sprite, RegionIsCutIntoFrames) {
    auto s = std::make_unique<Sprite>("r", sheet(400, 200));
    s->set_region({200, 100}, {200, 100});
    s->set_hframes(2);
    s->set_frame(1);
    EXPECT_EQ(s->frame_size(), (Vec2{100, 100}));
    expect_uv(drawn_uv(*s), {0.75f, 0.5f, 1.0f, 1.0f});
}

TEST(Sprite, WithoutATextureDrawsNothing) {
    Sprite s("empty");
    RenderQueue q;
    s.draw(q, Transform2D{}, Color{});
    s.set_texture(sheet(0, 0));
    s.draw(q, Transform2D{}, Color{});
    EXPECT_TRUE(q.commands().empty());
}

TEST(Sprite, TintReachesChildrenButOwnTintStaysHome) {
    SceneTree tree;
    auto scene = std::make_unique<Node2D>("scene");
    auto* parent = scene->make_child<Sprite>("parent", sheet(8, 8));
    auto* child = parent->make_child<Sprite>("child", sheet(8, 8));
    parent->set_modulate({1.0f, 0.5f, 1.0f, 1.0f});
    parent->set_self_modulate({0.0f, 1.0f, 1.0f, 1.0f});
    child->set_self_modulate({1.0f, 1.0f, 0.0f, 0.5f});
    tree.set_current_scene(std::move(scene));
    RenderQueue q;
    render_tree(tree, q);
    ASSERT_EQ(q.vertices().size(), 8u);
    const Vertex& p = q.vertices()[0];
    const Vertex& c = q.vertices()[4];
    EXPECT_EQ((std::array<int, 4>{p.r, p.g, p.b, p.a}), (std::array<int, 4>{0, 128, 255, 255}));
    EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), (std::array<int, 4>{255, 128, 0, 128}));
}

TEST(TwoColorMaterial, ColoursTheHeartWithBAndTheRimWithA) {
    auto s = sheet_sprite();
    TwoColorMaterial& m = s->use_material();
    EXPECT_TRUE(m.set_param("color_a", Color::from_hex("ff0000")));
    EXPECT_TRUE(m.set_param("color_b", Color::from_hex("0000ff")));
    EXPECT_FALSE(m.set_param("color_c", Color::from_hex("00ff00")));
    EXPECT_EQ(m.param("color_b"), Color::from_hex("0000ff"));
    s->set_modulate({1, 1, 1, 0.5f});
    RenderQueue q;
    s->draw(q, Transform2D{}, s->modulate());
    ASSERT_EQ(q.vertices().size(), 9u);
    ASSERT_EQ(q.commands().size(), 1u);
    const Vertex& heart = q.vertices()[0];
    EXPECT_EQ((std::array<int, 4>{heart.r, heart.g, heart.b, heart.a}),
              (std::array<int, 4>{0, 0, 255, 128}));
    EXPECT_FLOAT_EQ(heart.u, 0.125f); // middle of frame 0
    EXPECT_FLOAT_EQ(heart.v, 0.25f);
    for (size_t i = 1; i < 9; ++i) {
        const Vertex& rim = q.vertices()[i];
        EXPECT_EQ((std::array<int, 3>{rim.r, rim.g, rim.b}), (std::array<int, 3>{255, 0, 0}));
    }
}

TEST(Parallax, ScrollsByAFractionOfTheCameraAndCoversTheCanvas) {
    SceneTree tree;
    auto scene = std::make_unique<Node2D>("scene");
    auto* cam = scene->make_child<Camera2D>();
    cam->make_current();
    auto* layer = scene->make_child<CanvasLayer>("back", -1);
    auto* bg = layer->make_child<ParallaxLayer>("bg", sheet(256, 256));
    bg->set_motion_scale({0.25, 0.5});
    tree.set_current_scene(std::move(scene));
    Vec2 before = bg->first_tile();
    cam->set_position({100, 40});
    Vec2 after = bg->first_tile();
    EXPECT_NEAR(after.x - before.x, -25, 1e-9);
    EXPECT_NEAR(after.y - before.y, -20, 1e-9);
    RenderQueue q;
    render_tree(tree, q);
    float max_x = 0, max_y = 0, min_x = 1e9f, min_y = 1e9f;
    for (const Vertex& v : q.vertices()) {
        max_x = std::max(max_x, v.x), max_y = std::max(max_y, v.y);
        min_x = std::min(min_x, v.x), min_y = std::min(min_y, v.y);
    }
    EXPECT_LE(min_x, 0);
    EXPECT_LE(min_y, 0);
    EXPECT_GE(max_x, 1280);
    EXPECT_GE(max_y, 720);
}
