/*
 * Compares the bounding box of the transformed rectangle with the canvas, and emits a signal only
 * when the answer changes.
 */
#include "engine/physics/screen_notifier.hpp"

#include <algorithm>

#include "engine/draw/camera2d.hpp"
#include "engine/draw/render_tree.hpp"

namespace vw {

bool ScreenNotifier::in_view() const {
    const Camera2D* cam = tree() ? current_camera(*tree()) : nullptr;
    Transform2D xf = cam ? cam->view_transform() * global_transform() : global_transform();
    const Vec2 corners[4] = {rect_pos_, rect_pos_ + Vec2{rect_size_.x, 0}, rect_pos_ + rect_size_,
                             rect_pos_ + Vec2{0, rect_size_.y}};
    Vec2 lo = xf.xform(corners[0]), hi = lo;
    // A rotated rectangle is judged by its upright bounds, so it can count as in view slightly
    // before its own outline reaches the canvas.
    for (const Vec2& c : corners) {
        Vec2 p = xf.xform(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return hi.x > 0 && lo.x < Camera2D::CANVAS_W && hi.y > 0 && lo.y < Camera2D::CANVAS_H;
}

void ScreenNotifier::check() {
    bool now = in_view();
    if (now == on_screen_) return;
    // Stored before emitting, so a listener that calls check() does not raise the same signal
    // again.
    on_screen_ = now;
    if (now)
        screen_entered.emit();
    else
        screen_exited.emit();
}

} // namespace vw
