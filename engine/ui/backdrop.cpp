#include "engine/ui/backdrop.hpp"

#include "engine/draw/camera2d.hpp"
#include "engine/draw/texture.hpp"

namespace vw {

Backdrop::Backdrop(std::string name, Color color) : Control(std::move(name)), color_(color) {
    set_size({Camera2D::CANVAS_W, Camera2D::CANVAS_H});
}

void Backdrop::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    Color c = mod * self_modulate() * color_;
    // Plain black over the whole canvas only darkens what is under it, which costs no pass.
    bool whole_canvas = xf.x == Vec2{1, 0} && xf.y == Vec2{0, 1} && xf.origin == Vec2{} &&
                        size() == Vec2{Camera2D::CANVAS_W, Camera2D::CANVAS_H};
    if (whole_canvas && c.r == 0 && c.g == 0 && c.b == 0)
        q.push_veil(c.a, z_index());
    else
        q.push_quad(white_texture().get(), xf, {}, size(), 0, 0, 1, 1, c, z_index());
}

} // namespace vw
