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
    double s = std::fmod(scroll, tile);
    return s > 0 ? s - tile : s;
}
} // namespace

Vec2 ParallaxLayer::tile() const {
    Vec2 t = tile_size_.x > 0 && tile_size_.y > 0 ? tile_size_
                                                  : Vec2{static_cast<double>(texture_->width),
                                                         static_cast<double>(texture_->height)};
    return {std::max(t.x, MIN_TILE), std::max(t.y, MIN_TILE)};
}

Vec2 ParallaxLayer::first_tile() const {
    Vec2 focus{Camera2D::CANVAS_W / 2, Camera2D::CANVAS_H / 2};
    if (const Camera2D* cam = tree() ? current_camera(*tree()) : nullptr)
        focus = cam->canvas_to_world(focus);
    Vec2 scroll = motion_offset_ - focus * motion_scale_;
    Vec2 t = texture_ ? tile() : Vec2{MIN_TILE, MIN_TILE};
    return {wrap_start(scroll.x, t.x), wrap_start(scroll.y, t.y)};
}

void ParallaxLayer::draw(RenderQueue& q, const Transform2D&, const Color& mod) {
    if (!texture_ || texture_->width <= 0 || texture_->height <= 0) return;
    Vec2 t = tile();
    Vec2 start = first_tile();
    Color tint = mod * self_modulate();
    for (double y = start.y; y < Camera2D::CANVAS_H; y += t.y)
        for (double x = start.x; x < Camera2D::CANVAS_W; x += t.x)
            q.push_quad(texture_.get(), Transform2D{}, {x, y}, t, 0, 0, 1, 1, tint, z_index(),
                        blend_);
}

} // namespace vw
