/*
 * Covers the canvas with copies of one picture, shifted against the camera's motion. first_tile()
 * turns the drawn camera view into a start at or just before the top-left corner, and draw() steps
 * from there by whole tiles until the canvas ends. Quads are pushed with an identity transform, so
 * the item's own transform has no effect.
 */
#include "engine/draw/parallax.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw/camera2d.hpp"
#include "engine/draw/render_tree.hpp"

namespace vw {

namespace {
// Tiles smaller than this would flood the draw list.
constexpr double MIN_TILE = 16.0;

double wrap_start(double scroll, double tile) {
    // fmod keeps the sign of scroll, so a positive rest is moved back one tile. The result lies
    // above -tile and at most 0: with tile 100, 30 gives -70 and -130 gives -30.
    double s = std::fmod(scroll, tile);
    return s > 0 ? s - tile : s;
}
} // namespace

Vec2 ParallaxLayer::tile() const {
    return {std::max(static_cast<double>(texture_->width), MIN_TILE),
            std::max(static_cast<double>(texture_->height), MIN_TILE)};
}

Vec2 ParallaxLayer::first_tile() const {
    Vec2 focus{Camera2D::CANVAS_W / 2, Camera2D::CANVAS_H / 2};
    if (const Camera2D* cam = tree() ? current_camera(*tree()) : nullptr)
        focus = cam->drawn_transform().affine_inverse().xform(focus);
    // With scale 0.5, no offset and a tile 256 wide, a focus at x 1000 scrolls by -500 and starts
    // at -244.
    Vec2 scroll = motion_offset_ - focus * motion_scale_;
    Vec2 t = texture_ ? tile() : Vec2{MIN_TILE, MIN_TILE};
    return {wrap_start(scroll.x, t.x), wrap_start(scroll.y, t.y)};
}

bool ParallaxLayer::unscaled(Vec2 tile) const {
    return tile.x == texture_->width && tile.y == texture_->height;
}

// The parts of one tile at `at` that reach the canvas.
void ParallaxLayer::push_parts(RenderQueue& q, const std::vector<PixelRect>& parts, Vec2 at,
                               Vec2 tile, const Color& tint) const {
    double tw = texture_->width, th = texture_->height;
    // Parts are in texels and positions in canvas pixels: a picture 8 wide on a tile of 16 doubles
    // them, while texture coordinates still divide by 8.
    Vec2 scale{tile.x / tw, tile.y / th};
    for (const PixelRect& r : parts) {
        Vec2 p = at + Vec2{r.x * scale.x, r.y * scale.y};
        Vec2 size{r.w * scale.x, r.h * scale.y};
        if (p.x >= Camera2D::CANVAS_W || p.y >= Camera2D::CANVAS_H || p.x + size.x <= 0 ||
            p.y + size.y <= 0)
            continue;
        q.push_quad(texture_.get(), Transform2D{}, p, size, static_cast<float>(r.x / tw),
                    static_cast<float>(r.y / th), static_cast<float>((r.x + r.w) / tw),
                    static_cast<float>((r.y + r.h) / th), tint, z_index(), blend_, unscaled(tile));
    }
}

void ParallaxLayer::draw(RenderQueue& q, const Transform2D&, const Color& mod) {
    if (!texture_ || texture_->width <= 0 || texture_->height <= 0) return;
    Vec2 t = tile();
    Vec2 start = first_tile();
    Color tint = mod * self_modulate();
    const std::vector<PixelRect>* parts = sparse_ ? visible_parts(*texture_) : nullptr;
    for (double y = start.y; y < Camera2D::CANVAS_H; y += t.y)
        for (double x = start.x; x < Camera2D::CANVAS_W; x += t.x) {
            if (parts)
                push_parts(q, *parts, {x, y}, t, tint);
            else
                q.push_quad(texture_.get(), Transform2D{}, {x, y}, t, 0, 0, 1, 1, tint, z_index(),
                            blend_, unscaled(t));
        }
    // Its tiles leave no gap, and drawn opaque they hide everything under them.
    if (blend_ == Blend::Opaque) q.cover_canvas();
}

} // namespace vw
