/*
 * Works out which part of a texture a frame index stands for and queues it at the item's place.
 * draw() takes one of three ways: through the material if there is one, trimmed to the visible
 * pixels for a whole plain picture, or as an ordinary quad.
 */
#include "engine/draw/sprite.hpp"

#include <algorithm>
#include <utility>

namespace vw {

void Sprite::set_region(Vec2 position, Vec2 size) {
    region_on_ = true;
    region_pos_ = position;
    region_size_ = {std::max(size.x, 0.0), std::max(size.y, 0.0)};
}

Vec2 Sprite::frame_size() const {
    if (!texture_) return {};
    Vec2 sheet = region_on_ ? region_size_
                            : Vec2{static_cast<double>(texture_->width),
                                   static_cast<double>(texture_->height)};
    return {sheet.x / hframes_, sheet.y / vframes_};
}

TexturedRect Sprite::frame_rect() const {
    Vec2 size = frame_size();
    int f = std::clamp(frame_, 0, frame_count() - 1);
    Vec2 origin = region_on_ ? region_pos_ : Vec2{};
    // The remainder is the column, the quotient the row: with 4 columns of 32-pixel square frames,
    // frame 6 is column 2, row 1 and starts at (64, 32).
    Vec2 px = origin + Vec2{size.x * (f % hframes_), size.y * (f / hframes_)};
    double tw = std::max(texture_ ? texture_->width : 1, 1);
    double th = std::max(texture_ ? texture_->height : 1, 1);
    auto u0 = static_cast<float>(px.x / tw), u1 = static_cast<float>((px.x + size.x) / tw);
    auto v0 = static_cast<float>(px.y / th), v1 = static_cast<float>((px.y + size.y) / th);
    // Swapping the texture edges mirrors the picture while its rectangle stays put.
    if (flip_h_) std::swap(u0, u1);
    if (flip_v_) std::swap(v0, v1);
    Vec2 at = centered_ ? offset_ - size / 2 : offset_;
    return {at, size, u0, v0, u1, v1};
}

void Sprite::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    if (!texture_ || texture_->width <= 0 || texture_->height <= 0) return;
    TexturedRect r = frame_rect();
    Color tint = mod * self_modulate();
    if (material_) {
        material_->draw(q, texture_.get(), xf, r, tint, z_index());
        return;
    }
    if (whole_picture())
        push_visible_picture(q, texture_.get(), xf, r.offset, r.size, tint, z_index());
    else
        q.push_quad(texture_.get(), xf, r.offset, r.size, r.u0, r.v0, r.u1, r.v1, tint, z_index());
}

// push_visible_picture() takes no texture coordinates, so a frame, region or flip needs the
// ordinary quad.
bool Sprite::whole_picture() const {
    return hframes_ == 1 && vframes_ == 1 && !region_on_ && !flip_h_ && !flip_v_;
}

} // namespace vw
