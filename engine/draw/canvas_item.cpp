/*
 * Works out what a canvas item inherits by walking up its parents, and where the camera puts the
 * world on the canvas. Transforms and tints pass through plain nodes but stop at a CanvasLayer,
 * which starts a fresh space; visibility goes on past it to the root. Camera2D keeps the rule
 * position and the drawn one apart by a lag that fades to zero.
 */
#include "engine/draw/canvas_item.hpp"

#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"

namespace vw {

namespace {
const CanvasItem* canvas_parent(const Node* n) {
    for (Node* p = n->parent(); p; p = p->parent()) {
        if (p->draw_kind() == Node::DrawKind::Layer) return nullptr;
        if (const CanvasItem* ci = as_canvas_item(p)) return ci;
    }
    return nullptr;
}
} // namespace

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (const CanvasItem* ci = as_canvas_item(n); ci && !ci->visible_) return false;
        if (n->draw_kind() == DrawKind::Layer && !static_cast<const CanvasLayer*>(n)->visible())
            return false;
    }
    return true;
}

void CanvasItem::describe(TraceLine& line) const {
    line.boolean("visible", is_visible_in_tree())
        .color("tint", modulate_)
        .color("own_tint", self_modulate_);
}

Transform2D CanvasItem::global_transform() const {
    const CanvasItem* p = canvas_parent(this);
    return p ? p->global_transform() * local_transform() : local_transform();
}

Color CanvasItem::inherited_modulate() const {
    const CanvasItem* p = canvas_parent(this);
    return p ? p->inherited_modulate() * modulate_ : modulate_;
}

void ColorRect::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    q.push_quad(white_texture().get(), xf, {}, size_, 0, 0, 1, 1, mod * self_modulate() * color_,
                z_index());
}

Transform2D Camera2D::view_transform() const {
    Transform2D world = global_transform();
    Vec2 focus = world.origin + offset_;
    double rot = rotating_ ? world.rotation() : 0.0;
    Transform2D view = Transform2D::make({CANVAS_W / 2, CANVAS_H / 2}, -rot, {1, 1});
    // The right factor applies first: with the focus at (1000, 500) and no rotation, world point
    // (1100, 500) lands at (740, 360).
    return view * Transform2D::make(-focus, 0.0, {1, 1});
}

Transform2D Camera2D::drawn_transform() const {
    Transform2D view = view_transform();
    Vec2 lag = glide_lag();
    if (lag == Vec2{}) return view;
    return view * Transform2D::make(-lag, 0.0, {1, 1});
}

void Camera2D::glide_to(Vec2 to, double seconds) {
    // Taken before the position and timers change, so a glide begun during another starts from the
    // view as drawn. From 0 to 100 this stores -100; at half time the lag is -25, so 75 is shown.
    glide_from_ = glide_lag() + position() - to;
    glide_time_ = seconds;
    glide_elapsed_ = 0.0;
    set_position(to);
}

Vec2 Camera2D::glide_lag() const {
    // Also catches a glide of zero seconds before the division.
    if (glide_elapsed_ >= glide_time_) return {};
    double left = 1.0 - glide_elapsed_ / glide_time_;
    return glide_from_ * (left * left);
}

} // namespace vw
