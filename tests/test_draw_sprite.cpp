/*
 * Checks what loading and drawing pictures yields without opening a window. Loading tests write
 * image files into a temporary folder and compare the textures that come back. Drawing tests put
 * sprites or parallax layers into a RenderQueue, either by calling draw directly or by sending a
 * whole scene through render_tree, then read the vertices, commands and flags left there. Most
 * textures carry just a size; tests about visible pixels paint a real surface first, because
 * trimming depends on its alpha.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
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
    // The surface is left unset, so visible_parts has no answer for such a texture and a sprite
    // draws it whole. Tests of trimming need a painted surface instead.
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
    // Each quad takes four vertices, so quad 2 starts at vertex 8. Corners 0 and 2 lie opposite
    // each other and give the whole rectangle. The queue must already hold that quad, and nothing
    // else than quads before it.
    const Vertex* v = &q.vertices()[quad * 4];
    return {v[0].u, v[0].v, v[2].u, v[2].v};
}

// A new queue for each call keeps the sprite's quad at index 0, whatever was drawn before.
Uv drawn_uv(Sprite& s) {
    RenderQueue q;
    s.draw(q, Transform2D{}, Color{});
    return quad_uv(q);
}

// Expectations rather than assertions, so one wrong coordinate still lets the other three be
// reported.
void expect_uv(Uv got, Uv want) {
    EXPECT_FLOAT_EQ(got.u0, want.u0);
    EXPECT_FLOAT_EQ(got.v0, want.v0);
    EXPECT_FLOAT_EQ(got.u1, want.u1);
    EXPECT_FLOAT_EQ(got.v1, want.v1);
}

// Cells are 400 / 4 = 100 by 200 / 2 = 100 pixels, which makes one step 0.25 in u and 0.5 in v.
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
    // The assertion inside needs a lambda that returns nothing, and a failure leaves the lambda,
    // not the test.
    auto save_square = [&](int side) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
    };
    save_square(8);
    Texture first = load_texture_file(path);
    ASSERT_TRUE(first);
    // Textures are shared pointers, so equality here means the very same object, not merely equal
    // pictures.
    EXPECT_EQ(load_texture_file(path), first);
    save_square(12);
    Texture changed = load_texture_file(path);
    ASSERT_TRUE(changed);
    // The old texture is still held by first, so the new one cannot sit at the same address by
    // chance.
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->width, 12);
    std::filesystem::remove(path);
    EXPECT_FALSE(load_texture_file(path));
}

// Where nothing draws, a PNG gives its size without being decoded; what is not a PNG (or not a
// whole one) goes to the decoder as before, so it loads, or fails, as it would with a window.
TEST(TextureFile, WithoutPixelsAPngGivesOnlyItsSize) {
    test::TempDir dir;
    // This lambda returns the path, which rules out ASSERT_EQ: a fatal assertion can only stand in
    // a function returning void.
    auto save = [&](const std::string& name, int w, int h, bool png) {
        std::string path = dir.file(name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_EQ(png ? IMG_SavePNG(s, path.c_str()) : SDL_SaveBMP(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    };
    std::string png = save("pic.png", 300, 7, true);
    std::string bmp = save("pic.bmp", 5, 6, false);
    std::string cut = save("cut.png", 64, 64, true);
    // Half the file still begins like a PNG but lacks its end. Reading a size from the front is
    // therefore not enough to accept it, and the load below must fail.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);

    // The setting outlasts this call and affects later loads, which is why it is switched back on
    // before the final part.
    set_decode_pixels(false);
    Texture sized = load_texture_file(png);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->width, 300);
    EXPECT_EQ(sized->height, 7);
    EXPECT_EQ(sized->surface, nullptr);
    Texture other = load_texture_file(bmp);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->width, 5);
    // Pixels are present even though decoding is off, since the size shortcut applies to PNG files
    // and this one went through the decoder.
    EXPECT_NE(other->surface, nullptr);
    EXPECT_FALSE(load_texture_file(cut));

    set_decode_pixels(true);
    Texture decoded = load_texture_file(png);
    ASSERT_TRUE(decoded);
    EXPECT_NE(decoded->surface, nullptr) << "a size-only load is never handed out for drawing";
    // Once decoded in full, the picture is reused like any other, so the earlier size-only load
    // does not force a decode each time.
    EXPECT_EQ(load_texture_file(png), decoded);
}

TEST(Sprite, FrameIndexPicksItsCellOfTheSheet) {
    struct Case {
        int frame;
        Uv uv;
    };
    // Frames count along a row, then down. Frame 5 of 4 columns is column 1, row 1, so u runs 0.25
    // to 0.5 and v 0.5 to 1. Frames out of range take the nearest end: 99 draws cell 7 and -4
    // draws cell 0.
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
    // Without centring the half frame is no longer subtracted, so the corner is 200 + 10 = 210
    // across and 100 down.
    s->set_centered(false);
    // Draws append to the queue; without clearing, vertex 0 would still belong to the centred
    // quad.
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
    // Flipping swaps the ends of a texture range. Frame 5 spans u 0.25 to 0.5, so a horizontal
    // flip starts at 0.5 and ends at 0.25.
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
        // Half of the 100 pixel cell lies left of the origin in every case; a flip done by
        // negative scaling would have moved this corner to +50.
        EXPECT_FLOAT_EQ(q.vertices()[0].x, -50);
        EXPECT_FLOAT_EQ(q.vertices()[0].y, -50);
    }
}

TEST(Sprite, RegionIsCutIntoFrames) {
    auto s = std::make_unique<Sprite>("r", sheet(400, 200));
    // Frames divide the region, but texture coordinates still refer to the whole sheet. Frame 1
    // starts at x = 200 + 100 = 300, so u0 is 300 / 400 = 0.75, and v0 is 100 / 200 = 0.5.
    s->set_region({200, 100}, {200, 100});
    s->set_hframes(2);
    s->set_frame(1);
    EXPECT_EQ(s->frame_size(), (Vec2{100, 100}));
    expect_uv(drawn_uv(*s), {0.75f, 0.5f, 1.0f, 1.0f});
}

// A whole picture is drawn over the box of its visible pixels (and a pixel round them) only,
// each texel where the whole quad would put it; a clear picture draws nothing, and a sheet's
// frame or a picture without pixels is drawn whole.
TEST(Sprite, AWholePictureIsDrawnOverItsVisibleBoxOnly) {
    SDL_Surface* px = make_rgba_surface(64, 64);
    SDL_FillRect(px, nullptr, 0);
    // The blob fills x 20 to 30 and y 30 to 40, ends excluded. One pixel more on each side gives
    // the box 19 to 31 by 29 to 41 expected below, then doubled by the scale and moved by 100.
    SDL_Rect blob{20, 30, 10, 10};
    SDL_FillRect(px, &blob, SDL_MapRGBA(px->format, 255, 255, 255, 255));
    Sprite s("blob", texture_from_surface(px));
    s.set_centered(false);
    RenderQueue q;
    Transform2D xf = Transform2D::make({100, 100}, 0, {2, 2});
    s.draw(q, xf, Color{});
    ASSERT_EQ(q.vertices().size(), 4u);
    const Vertex& a = q.vertices()[0];
    const Vertex& c = q.vertices()[2];
    EXPECT_FLOAT_EQ(a.x, 100 + 19 * 2);
    EXPECT_FLOAT_EQ(a.y, 100 + 29 * 2);
    EXPECT_FLOAT_EQ(c.x, 100 + 31 * 2);
    EXPECT_FLOAT_EQ(c.y, 100 + 41 * 2);
    for (const Vertex& v : q.vertices()) {
        // Undoing the transform gives the texel under each corner: x = 138 leads to (138 - 100) /
        // 2 = 19, so u must be 19 / 64. Trimming must not stretch or shift the picture.
        EXPECT_FLOAT_EQ(v.u, (v.x - 100) / 2 / 64);
        EXPECT_FLOAT_EQ(v.v, (v.y - 100) / 2 / 64);
    }

    SDL_Surface* none = make_rgba_surface(16, 16);
    SDL_FillRect(none, nullptr, 0);
    Sprite clear("clear", texture_from_surface(none));
    q.clear();
    clear.draw(q, xf, Color{});
    EXPECT_TRUE(q.commands().empty());

    // Shares the blob texture, whose visible box is known, yet two columns make it a sheet. The
    // full 64 / 2 = 32 pixel frame is expected, not the 12 pixel box.
    Sprite frames("frames", s.texture());
    frames.set_hframes(2);
    Sprite unknown("unknown", sheet(64, 64));
    for (Sprite* whole : {&frames, &unknown}) {
        q.clear();
        whole->draw(q, Transform2D{}, Color{});
        ASSERT_EQ(q.vertices().size(), 4u);
        EXPECT_FLOAT_EQ(q.vertices()[2].x - q.vertices()[0].x, whole == &frames ? 32 : 64);
    }
}

TEST(Sprite, WithoutATextureDrawsNothing) {
    Sprite s("empty");
    RenderQueue q;
    s.draw(q, Transform2D{}, Color{});
    // A texture of size zero counts as none. The queue is not cleared between the draws, so the
    // one check at the end covers both.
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
    // Moving the scene hands over ownership only; the nodes stay where they are, so parent and
    // child remain valid.
    tree.set_current_scene(std::move(scene));
    RenderQueue q;
    render_tree(tree, q);
    ASSERT_EQ(q.vertices().size(), 8u);
    // The parent is drawn first, so its quad is vertices 0 to 3 and the child's 4 to 7. Parent
    // green is 0.5 * 1 * 255, rounded to 128, and its red is 0 from its own tint. The child keeps
    // red at 255 because that own tint is not passed down.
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
    // The tint passed in must already include the sprite's modulate. Were draw to apply it again,
    // alpha would be 0.25, or 64 instead of 128.
    s->draw(q, Transform2D{}, s->modulate());
    // One vertex in the middle and eight around it, so quad_uv does not fit this shape.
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
    // The layer moves against the camera by its own share: 100 * 0.25 = 25 across and 40 * 0.5 =
    // 20 down.
    EXPECT_NEAR(after.x - before.x, -25, 1e-9);
    EXPECT_NEAR(after.y - before.y, -20, 1e-9);
    RenderQueue q;
    render_tree(tree, q);
    // The minimums start far beyond the canvas, so an empty queue fails the checks below instead
    // of passing them.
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

namespace {
// Soft dots on transparency, one across each edge so that the tiles' seams are crossed.
Texture dots_texture() {
    SDL_Surface* s = make_rgba_surface(1280, 720);
    SDL_FillRect(s, nullptr, 0);
    auto* px = static_cast<Uint32*>(s->pixels);
    const int dots[][2] = {{100, 100}, {640, 360}, {1279, 400}, {700, 0}, {0, 719}, {900, 650}};
    for (auto& d : dots)
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                int x = d[0] + dx, y = d[1] + dy, r2 = dx * dx + dy * dy;
                // Clips dots at the picture's edge and keeps a disc of radius 4. Without the
                // bounds test, the dots at the edges would write outside the surface or into a
                // neighbouring row.
                if (x < 0 || y < 0 || x >= 1280 || y >= 720 || r2 > 16) continue;
                // The pitch is in bytes, hence the division by 4 for 32-bit pixels. Alpha falls
                // from 255 in the middle to 255 - 16 * 15 = 15 at the rim, so even the faintest
                // dot pixel counts as visible.
                px[y * (s->pitch / 4) + x] =
                    SDL_MapRGBA(s->format, 255, 240, 200, static_cast<Uint8>(255 - r2 * 15));
            }
    return texture_from_surface(s);
}

bool alpha_at(const SDL_Surface& s, int x, int y) {
    // Takes the fourth byte of a pixel as its alpha, so the surface must store four bytes a pixel
    // in the order R, G, B, A.
    return static_cast<const Uint8*>(s.pixels)[y * s.pitch + x * 4 + 3] != 0;
}
} // namespace

// The parts hold every pixel with any alpha and the pixels round it (which filtering reaches),
// and little else; a blank picture has none, and one whose pixels are gone has no answer.
TEST(VisibleParts, HoldEveryVisiblePixelAndItsNeighboursAndLittleElse) {
    Texture dots = dots_texture();
    const SDL_Surface& px = *dots->surface;
    const std::vector<PixelRect>* parts = visible_parts(*dots);
    // Null means the pixels are unknown, while an empty list means nothing is visible. Callers
    // must keep the two apart.
    ASSERT_NE(parts, nullptr);
    auto held = [&](int x, int y) {
        return std::any_of(parts->begin(), parts->end(), [&](const PixelRect& r) {
            return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        });
    };
    for (int y = 0; y < px.h; ++y)
        for (int x = 0; x < px.w; ++x) {
            if (!alpha_at(px, x, y)) continue;
            // Neighbours are limited to the picture: beside the dot at x = 1279 there is no column
            // 1280 to hold.
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, px.h - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, px.w - 1); ++nx)
                    ASSERT_TRUE(held(nx, ny)) << nx << "," << ny;
        }
    long area = 0;
    for (const PixelRect& r : *parts)
        area += static_cast<long>(r.w) * r.h;
    // That is 3456 pixels out of 921600, so returning the whole picture as a single part would
    // fail here.
    EXPECT_LT(area, 6 * 24 * 24) << "a few cells a dot";
    EXPECT_LE(parts->size(), 6u * 4);

    SDL_Surface* empty = make_rgba_surface(64, 64);
    SDL_FillRect(empty, nullptr, 0);
    Texture blank = texture_from_surface(empty);
    ASSERT_NE(visible_parts(*blank), nullptr);
    EXPECT_TRUE(visible_parts(*blank)->empty());
    EXPECT_EQ(visible_parts(*sheet(64, 64)), nullptr);
}

// Drawn by its parts, a sparse layer puts each texel where the whole tile would, draws only
// parts that reach the canvas, and a layer without known parts is drawn whole. An opaque layer
// tells the queue that the clear colour is hidden.
TEST(Parallax, SparseLayerDrawsItsPartsWhereTheWholeTileWould) {
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node2D>("scene"));
    Texture dots = dots_texture();
    auto* layer = tree.current_scene()->make_child<ParallaxLayer>("stars", dots);
    layer->set_motion_offset({300.4, -150.6});
    layer->set_sparse(true);
    RenderQueue q;
    render_tree(tree, q);
    EXPECT_FALSE(q.canvas_covered());
    Vec2 tile = layer->first_tile();
    size_t quads = q.vertices().size() / 4;
    EXPECT_GE(quads, 6u) << "a part or more a dot, where whole tiles would be 4 quads";
    // At most 24 parts are allowed for the texture, and each may show in up to four tiles.
    EXPECT_LT(quads, 6u * 4 * 4);
    for (const Vertex& v : q.vertices()) {
        // The tile this corner belongs to lies a whole number of tiles from the first.
        double tx = v.x - v.u * 1280.0 - tile.x, ty = v.y - v.v * 720.0 - tile.y;
        // Taking u * 1280 from x leaves the left edge of the corner's tile. std::remainder
        // measures to the nearest multiple, so a tiny float error below 1280 gives nearly 0, where
        // fmod would give nearly 1280.
        EXPECT_NEAR(std::remainder(tx, 1280.0), 0.0, 1e-2);
        EXPECT_NEAR(std::remainder(ty, 720.0), 0.0, 1e-2);
    }
    for (size_t i = 0; i < quads; ++i) {
        const Vertex* v = &q.vertices()[i * 4];
        // The comparisons are strict, so a part that only touches the canvas edge must not be
        // drawn either.
        EXPECT_TRUE(v[2].x > 0 && v[0].x < 1280 && v[2].y > 0 && v[0].y < 720) << "on the canvas";
    }
    EXPECT_TRUE(q.commands()[0].unscaled);

    auto* sky = tree.current_scene()->make_child<ParallaxLayer>("sky", sheet(1280, 720));
    sky->set_blend(Blend::Opaque);
    sky->set_sparse(true); // no pixels to know its parts by: drawn whole
    render_tree(tree, q);
    EXPECT_TRUE(q.canvas_covered());
    // The same queue is filled again without a clear, and the total shows that render_tree starts
    // it afresh: the stars' quads once, plus four whole tiles of sky.
    EXPECT_EQ(q.vertices().size() / 4, quads + 4);
}
