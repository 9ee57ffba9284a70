#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/backdrop.hpp"
#include "engine/ui/panel_style.hpp"
#include "engine/ui/texture_rect.hpp"

using namespace vw;

namespace {
Texture solid(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
    SDL_Surface* s = make_rgba_surface(w, h);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
    return texture_from_surface(s);
}

struct Triangle {
    Vertex v[3];
    double area() const {
        return std::abs((v[1].x - v[0].x) * (v[2].y - v[0].y) -
                        (v[2].x - v[0].x) * (v[1].y - v[0].y)) /
               2;
    }
};

// The triangles the queue would draw with `tex`, in order.
std::vector<Triangle> drawn_with(const RenderQueue& q, const TextureData* tex) {
    std::vector<Triangle> out;
    for (const DrawCommand& c : q.commands()) {
        if (c.texture != tex) continue;
        for (uint32_t i = c.first_index; i < c.first_index + c.index_count; i += 3)
            out.push_back({{q.vertices()[q.indices()[i]], q.vertices()[q.indices()[i + 1]],
                            q.vertices()[q.indices()[i + 2]]}});
    }
    return out;
}

double area_of(const std::vector<Triangle>& ts) {
    double a = 0;
    for (const Triangle& t : ts)
        a += t.area();
    return a;
}

void push_rect(RenderQueue& q, const Texture& tex, Vec2 at, Vec2 size, int z = 0) {
    q.push_quad(tex.get(), {}, at, size, 0, 0, 1, 1, Color{}, z);
}
} // namespace

// Under an occluder, whatever lies wholly inside goes, a large picture reaching under it is cut
// into the parts around it with its texture where it was, and small ones stay whole. What is
// above it (a higher layer, or pushed later at its own place) is untouched, whatever the order
// of pushing.
TEST(RenderQueue, AnOccluderDropsWhatLiesUnderItAndCutsLargePicturesAroundIt) {
    Texture sky = solid(4, 4, 10, 20, 30), item = solid(4, 4, 200, 0, 0),
            card = solid(4, 4, 0, 200, 0);
    RenderQueue q;
    push_rect(q, sky, {0, 0}, {1280, 720});
    push_rect(q, item, {300, 200}, {100, 100}); // inside
    push_rect(q, item, {150, 80}, {80, 40});    // reaches out, too small to cut
    const Vertex tri[3] = {{500, 300, 255, 255, 255, 255, 0, 0},
                           {600, 300, 255, 255, 255, 255, 1, 0},
                           {550, 400, 255, 255, 255, 255, 0, 1}};
    const int order[3] = {0, 1, 2};
    q.push_triangles(item.get(), tri, 3, order, 3, 0);
    q.set_layer(1);
    q.push_occluder({200, 100}, {1000, 600}, 0);
    push_rect(q, card, {200, 100}, {800, 500});
    q.set_layer(0);
    push_rect(q, item, {600, 400}, {50, 50}); // pushed later, still on the lower layer
    q.sort();
    q.drop_hidden();

    std::vector<Triangle> sky_parts = drawn_with(q, sky.get());
    EXPECT_DOUBLE_EQ(area_of(sky_parts), 1280.0 * 720 - 800.0 * 500);
    for (const Triangle& t : sky_parts)
        for (const Vertex& v : t.v) {
            EXPECT_FALSE(v.x > 200 && v.x < 1000 && v.y > 100 && v.y < 600)
                << "a corner inside the occluder at " << v.x << "," << v.y;
            EXPECT_FLOAT_EQ(v.u, v.x / 1280);
            EXPECT_FLOAT_EQ(v.v, v.y / 720);
        }
    std::vector<Triangle> items = drawn_with(q, item.get());
    ASSERT_EQ(items.size(), 2u) << "only the quad reaching out stays";
    EXPECT_DOUBLE_EQ(area_of(items), 80.0 * 40);
    EXPECT_DOUBLE_EQ(area_of(drawn_with(q, card.get())), 800.0 * 500);
}

// Things at the occluder's own place: what came before it lies under it, what comes after lies
// on top; an occluder that hides nothing leaves the list as it was.
TEST(RenderQueue, AtOneSortPlaceOnlyWhatCameBeforeAnOccluderIsUnderIt) {
    Texture under = solid(4, 4, 1, 1, 1), over = solid(4, 4, 2, 2, 2);
    RenderQueue q;
    push_rect(q, under, {300, 300}, {10, 10});
    q.push_occluder({0, 0}, {1280, 720}, 0);
    push_rect(q, over, {300, 300}, {10, 10});
    push_rect(q, under, {320, 300}, {10, 10}); // the same picture again, now on top
    q.sort();
    q.drop_hidden();
    ASSERT_EQ(q.commands().size(), 2u);
    EXPECT_EQ(q.commands()[0].texture, over.get());
    EXPECT_EQ(drawn_with(q, under.get())[0].v[0].x, 320.0f);

    RenderQueue plain;
    push_rect(plain, under, {300, 300}, {10, 10});
    plain.push_occluder({0, 0}, {100, 100}, 0);
    push_rect(plain, over, {0, 0}, {50, 50});
    plain.sort();
    std::vector<int> before = plain.indices();
    plain.drop_hidden();
    EXPECT_EQ(plain.indices(), before);
}

// Black at some opacity darkens what is under it: each veil keeps 1 - opacity of the colours
// below it, veils compose, and what is above a veil keeps its colours.
TEST(RenderQueue, AVeilDarkensOnlyWhatLiesUnderIt) {
    Texture a = solid(4, 4, 255, 255, 255), b = solid(4, 4, 255, 255, 255);
    RenderQueue q;
    q.clear_color = {0.8f, 0.4f, 0.2f, 1.0f};
    push_rect(q, a, {0, 0}, {100, 100});
    q.set_layer(1);
    q.push_veil(0.5f, 0);
    q.set_layer(2);
    q.push_veil(0.5f, 0);
    push_rect(q, b, {0, 0}, {100, 100});
    q.sort();
    q.drop_hidden();
    for (const Triangle& t : drawn_with(q, a.get()))
        for (const Vertex& v : t.v) {
            EXPECT_EQ(v.r, 64);
            EXPECT_EQ(v.a, 255) << "opacity stays";
        }
    for (const Triangle& t : drawn_with(q, b.get()))
        EXPECT_EQ(t.v[0].r, 255);
    EXPECT_FLOAT_EQ(q.canvas_color().r, 0.2f) << "where nothing is drawn, veils darken the canvas";
}

// A quad drawn upright at whole pixels, one texel to each, is drawn unscaled (sampled without
// filtering, it looks the same); anything else is filtered.
TEST(RenderQueue, OnlyATexelToAWholePixelCountsAsUnscaled) {
    Texture pic = solid(40, 20, 255, 255, 255);
    struct Case {
        const char* what;
        Transform2D xf;
        Vec2 size;
        float u1;
        bool unscaled;
    } cases[] = {
        {"a texel to a whole pixel", Transform2D::make({100, 50}, 0, {1, 1}), {40, 20}, 1, true},
        {"half a pixel off", Transform2D::make({100.5, 50}, 0, {1, 1}), {40, 20}, 1, false},
        {"turned", Transform2D::make({100, 50}, 0.1, {1, 1}), {40, 20}, 1, false},
        {"stretched", Transform2D::make({100, 50}, 0, {1, 1}), {80, 20}, 1, false},
        {"half the picture a texel to a pixel",
         Transform2D::make({100, 50}, 0, {1, 1}),
         {20, 20},
         0.5f,
         true},
    };
    for (const Case& c : cases) {
        RenderQueue q;
        q.push_quad(pic.get(), c.xf, {}, c.size, 0, 0, c.u1, 1, Color{}, 0);
        EXPECT_EQ(q.commands()[0].unscaled, c.unscaled) << c.what;
    }
}

// A graded veil darkens what lies under it by its opacity at each height, in place of its band:
// whatever crosses a row is cut along it, each corner keeping 1 - the opacity there, and nothing
// is lost. What lies above it, or below its last row, keeps its colours.
TEST(RenderQueue, AGradedVeilCutsWhatIsUnderItAlongItsRowsAndDarkensIt) {
    Texture sky = solid(4, 4, 255, 255, 255), hat = solid(4, 4, 255, 255, 255),
            score = solid(4, 4, 255, 255, 255);
    const RenderQueue::VeilRow rows[] = {{0, 0.5f}, {64, 0.25f}, {128, 0}};
    // At the height y, on the side of the rows where the triangle with its middle at `mid` is.
    auto opacity = [&](float y, float mid) {
        if (mid <= 0 || mid >= 128) return 0.0f;
        return mid < 64 ? 0.5f - 0.25f * y / 64 : 0.25f - 0.25f * (y - 64) / 64;
    };
    RenderQueue q;
    push_rect(q, sky, {0, 0}, {1280, 720});
    q.cover_canvas();
    q.push_quad(hat.get(), Transform2D::make({300, 40}, 0.4, {1, 1}), {-60, -60}, {120, 120}, 0, 0,
                1, 1, Color{}, 0);
    q.set_layer(1);
    q.push_graded_veil(rows, 3, 0);
    push_rect(q, score, {20, 10}, {200, 60});
    q.sort();
    q.drop_hidden();
    EXPECT_TRUE(drawn_with(q, white_texture().get()).empty()) << "the band is not drawn";
    for (const Texture* t : {&sky, &hat}) {
        std::vector<Triangle> drawn = drawn_with(q, t->get());
        for (const Triangle& tri : drawn)
            for (const Vertex& v : tri.v) {
                float mid = (tri.v[0].y + tri.v[1].y + tri.v[2].y) / 3;
                for (float row : {64.0f, 128.0f}) {
                    bool above = std::max({tri.v[0].y, tri.v[1].y, tri.v[2].y}) <= row;
                    bool below = std::min({tri.v[0].y, tri.v[1].y, tri.v[2].y}) >= row;
                    EXPECT_TRUE(above || below) << "cut along the row at " << row;
                }
                EXPECT_NEAR(v.r, 255 * (1 - opacity(v.y, mid)), 1.0) << "at height " << v.y;
                EXPECT_EQ(v.a, 255) << "opacity stays";
            }
        EXPECT_NEAR(area_of(drawn), t == &sky ? 1280.0 * 720 : 120.0 * 120, 0.5);
    }
    for (const Triangle& tri : drawn_with(q, score.get()))
        EXPECT_EQ(tri.v[0].r, 255) << "above the veil";
}

// Darkening cannot stand in for the band over colours added to what is under them (their sum is
// capped at white) nor over the clear colour. Across the whole pixels where colours are added
// under it, the band is drawn and nothing under it darkened; over the clear colour, all of it.
TEST(RenderQueue, AGradedVeilIsDrawnWhereDarkeningCannotStandInForIt) {
    Texture sky = solid(4, 4, 255, 255, 255), glow = solid(4, 4, 255, 255, 255);
    const RenderQueue::VeilRow rows[] = {{0, 0.5f}, {128, 0}};
    struct Case {
        const char* what;
        bool covered;
        Vec2 glow_at;
        float band_x0, band_x1; // where the band is drawn; none when equal
    } cases[] = {
        {"a glow added under the band", true, {400.5, 100}, 400, 451},
        {"the clear colour under the band", false, {400, 400}, 0, 1280},
        {"a glow added below the band", true, {400, 400}, 0, 0},
    };
    for (const Case& c : cases) {
        RenderQueue q;
        push_rect(q, sky, {0, 0}, {1280, 720});
        if (c.covered) q.cover_canvas();
        q.push_quad(glow.get(), {}, c.glow_at, {50, 50}, 0, 0, 1, 1, Color{}, 0, Blend::Add);
        q.set_layer(1);
        q.push_graded_veil(rows, 2, 0);
        q.sort();
        q.drop_hidden();
        std::vector<Triangle> band = drawn_with(q, white_texture().get());
        ASSERT_EQ(band.empty(), c.band_x0 == c.band_x1) << c.what;
        if (!band.empty()) {
            EXPECT_EQ(band[0].v[0].x, c.band_x0) << c.what;
            EXPECT_EQ(band[0].v[1].x, c.band_x1) << c.what;
        }
        for (const Triangle& t : drawn_with(q, glow.get()))
            EXPECT_EQ(t.v[0].r, 255) << c.what << ": added colours keep theirs";
        for (const Triangle& t : drawn_with(q, sky.get())) {
            float mid_x = (t.v[0].x + t.v[1].x + t.v[2].x) / 3;
            float mid_y = (t.v[0].y + t.v[1].y + t.v[2].y) / 3;
            bool under_band = mid_y < 128 && mid_x > c.band_x0 && mid_x < c.band_x1;
            bool darkened = t.v[0].r < 255 || t.v[1].r < 255 || t.v[2].r < 255;
            EXPECT_EQ(darkened, c.covered && mid_y < 128 && !under_band)
                << c.what << " at " << mid_x << ", " << mid_y;
        }
        EXPECT_NEAR(area_of(drawn_with(q, sky.get())), 1280.0 * 720, 0.5) << c.what;
    }
}

// A nine-sliced picture whose middle is one colour draws that middle as a plain shape of the
// colour, opaque when nothing fades it, and its corners and edges from the picture; a middle of
// many colours is drawn from the picture. The answer outlives the pixels (freed on upload).
TEST(NinePatch, AMiddleOfOneColourIsDrawnAsAPlainShape) {
    Texture framed = solid(12, 12, 40, 30, 80);
    SDL_Rect border{0, 0, 12, 2};
    SDL_FillRect(framed->surface, &border, SDL_MapRGBA(framed->surface->format, 255, 0, 0, 128));
    auto middle_of = [](const RenderQueue& q) {
        for (const DrawCommand& c : q.commands())
            if (c.texture == white_texture().get()) return &c;
        return static_cast<const DrawCommand*>(nullptr);
    };
    RenderQueue q;
    draw_nine_patch(q, framed.get(), {}, {{100, 100}, {300, 200}}, 4, 16, Color{}, 0);
    const DrawCommand* middle = middle_of(q);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->blend, Blend::Opaque);
    const Vertex& corner = q.vertices()[q.indices()[middle->first_index]];
    EXPECT_EQ(corner.x, 116.0f);
    EXPECT_EQ(corner.y, 116.0f);
    EXPECT_EQ(corner.b, 80);
    EXPECT_EQ(drawn_with(q, framed.get()).size(), 16u) << "eight slices from the picture";

    SDL_FreeSurface(framed->surface);
    framed->surface = nullptr;
    q.clear();
    draw_nine_patch(q, framed.get(), {}, {{100, 100}, {300, 200}}, 4, 16, {1, 1, 1, 0.5f}, 0);
    ASSERT_NE(middle_of(q), nullptr);
    EXPECT_EQ(middle_of(q)->blend, Blend::Alpha) << "faded, it blends";

    Texture speckled = solid(12, 12, 40, 30, 80);
    SDL_Rect dot{6, 6, 1, 1};
    SDL_FillRect(speckled->surface, &dot, SDL_MapRGBA(speckled->surface->format, 0, 0, 0, 255));
    q.clear();
    draw_nine_patch(q, speckled.get(), {}, {{100, 100}, {300, 200}}, 4, 16, Color{}, 0);
    EXPECT_EQ(middle_of(q), nullptr);
    EXPECT_EQ(drawn_with(q, speckled.get()).size(), 18u);
}

// Through the scene: a black backdrop darkens the layers under it instead of drawing over them,
// a coloured one is drawn; an opaque picture hides what lies wholly under its opaque inside,
// unless it is faded or turned.
TEST(RenderQueue, BackdropsAndOpaquePicturesFoldIntoTheDrawList) {
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node2D>("scene"));
    Texture dot = solid(4, 4, 255, 255, 255);
    auto* under = tree.current_scene()->make_child<CanvasLayer>("under", 0);
    auto* sprite = under->make_child<Sprite>("thing", dot);
    sprite->set_position({300, 300});
    auto* top = tree.current_scene()->make_child<CanvasLayer>("top", 1);
    auto* backdrop = top->make_child<Backdrop>("backdrop", Color{0, 0, 0, 0.75f});
    RenderQueue q;
    render_tree(tree, q);
    ASSERT_EQ(drawn_with(q, dot.get()).size(), 2u);
    EXPECT_EQ(drawn_with(q, dot.get())[0].v[0].g, 64);
    EXPECT_TRUE(drawn_with(q, white_texture().get()).empty());
    backdrop->set_visible(false);

    auto* tinted = top->make_child<Backdrop>("tinted", Color{0.1f, 0, 0, 0.75f});
    render_tree(tree, q);
    EXPECT_EQ(drawn_with(q, white_texture().get()).size(), 2u);
    tinted->set_visible(false);

    auto* turner = top->make_child<Node2D>("turner");
    auto* card = turner->make_child<TextureRect>("card", solid(4, 4, 9, 9, 9));
    card->set_position({200, 200});
    card->set_size({300, 300});
    card->set_opaque_inset(16);
    render_tree(tree, q);
    EXPECT_TRUE(drawn_with(q, dot.get()).empty()) << "hidden under the card";
    card->set_modulate({1, 1, 1, 0.99f});
    render_tree(tree, q);
    EXPECT_EQ(drawn_with(q, dot.get()).size(), 2u) << "seen through a fading card";
    card->set_modulate({});
    turner->set_rotation(0.1);
    render_tree(tree, q);
    EXPECT_EQ(drawn_with(q, dot.get()).size(), 2u) << "a turned card hides no upright rectangle";
}

// A thing of the world drawn at a layer of its own stays where the camera shows it, yet it and
// what hangs under it lie over that layer's veil; what the tree draws after it is back in the
// world, under the veil.
TEST(RenderQueue, AnItemDrawnAtALayerOfItsOwnIsPlacedByTheCameraOverThatLayersVeil) {
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node2D>("scene"));
    Node* scene = tree.current_scene();
    auto* cam = scene->make_child<Camera2D>();
    cam->set_position({100, 40});
    cam->make_current();
    Texture dimmed = solid(4, 4, 255, 255, 255), lifted = solid(4, 4, 255, 255, 255),
            hung = solid(4, 4, 255, 255, 255), after = solid(4, 4, 255, 255, 255);
    scene->make_child<CanvasLayer>("screen", 1)->make_child<Backdrop>("dim", Color{0, 0, 0, 0.75f});
    scene->make_child<Sprite>("in_the_world", dimmed)->set_position({300, 300});
    auto* over = scene->make_child<Sprite>("over_the_dim", lifted);
    over->set_position({300, 300});
    over->set_z_index(1);
    over->set_drawn_layer(1);
    over->make_child<Sprite>("under_it", hung);
    scene->make_child<Sprite>("drawn_after", after);
    RenderQueue q;
    render_tree(tree, q);
    ASSERT_EQ(drawn_with(q, lifted.get()).size(), 2u);
    for (const TextureData* t : {lifted.get(), hung.get()})
        EXPECT_EQ(drawn_with(q, t)[0].v[0].g, 255);
    for (const TextureData* t : {dimmed.get(), after.get()})
        EXPECT_EQ(drawn_with(q, t)[0].v[0].g, 64);
    EXPECT_EQ(drawn_with(q, lifted.get())[0].v[0].x, drawn_with(q, dimmed.get())[0].v[0].x);
    EXPECT_EQ(drawn_with(q, lifted.get())[0].v[0].y, drawn_with(q, dimmed.get())[0].v[0].y);
    EXPECT_NE(drawn_with(q, lifted.get())[0].v[0].x, 300.0f) << "the camera places it";
}
