#include "engine/ui/backdrop.hpp"

#include "engine/draw/camera2d.hpp"
#include "engine/draw/texture.hpp"

namespace vw {

Backdrop::Backdrop(std::string name, Color color) : Control(std::move(name)), color_(color) {
    set_size({Camera2D::CANVAS_W, Camera2D::CANVAS_H});
}

void Backdrop::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    q.push_quad(white_texture().get(), xf, {}, size(), 0, 0, 1, 1, mod * self_modulate() * color_,
                z_index());
}

} // namespace vw
