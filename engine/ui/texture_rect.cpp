/*
 * Draws a texture over the control's rectangle in one of three fits. The constructor takes its
 * size from the texture; set_texture() leaves the size alone.
 */
#include "engine/ui/texture_rect.hpp"

#include <algorithm>

#include "engine/ui/panel_style.hpp"

namespace vw {

TextureRect::TextureRect(std::string name, Texture texture, Stretch stretch)
    : Control(std::move(name)), texture_(std::move(texture)), stretch_(stretch) {
    if (texture_)
        set_size({static_cast<double>(texture_->width), static_cast<double>(texture_->height)});
}

void TextureRect::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    // Also keeps the KeepCentered division below from a zero width or height.
    if (!texture_ || texture_->width <= 0 || texture_->height <= 0) return;
    Color tint = mod * self_modulate();
    Rect2 r{{}, size()};
    push_opaque_inside(q, xf, r, opaque_inset_, tint.a, z_index());
    switch (stretch_) {
    case Stretch::Scale:
        break;
    case Stretch::NineSlice:
        draw_nine_patch(q, texture_.get(), xf, r, margin_, margin_, tint, z_index());
        return;
    case Stretch::KeepCentered: {
        Vec2 tex{static_cast<double>(texture_->width), static_cast<double>(texture_->height)};
        // The smaller ratio makes the whole picture fit: 200 by 100 in a 100 by 100 control scales
        // by 0.5 and sits at (0, 25).
        double k = std::min(r.size.x / tex.x, r.size.y / tex.y);
        r = {(r.size - tex * k) / 2.0, tex * k};
        break;
    }
    }
    push_visible_picture(q, texture_.get(), xf, r.position, r.size, tint, z_index());
}

} // namespace vw
