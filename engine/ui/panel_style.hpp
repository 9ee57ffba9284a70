#pragma once
#include "engine/draw/render_queue.hpp"
#include "engine/draw/texture.hpp"
#include "engine/ui/control.hpp"

namespace vw {

// How a panel, button or bar is drawn: a rounded, bordered, shadowed shape made from generated
// textures, or a picture (nine-sliced) once the art brings one.
struct PanelStyle {
    Color fill = Color::from_hex("2b1d57");
    Color border = Color::from_hex("8f7cff");
    double border_width = 3.0;
    double radius = 18.0;
    bool shadow = true;
    Texture art;              // drawn nine-sliced in place of the shape when set
    double art_margin = 16.0; // the picture's corner size, in its pixels and on screen
};

// Draws the style over the rectangle (local coordinates under xf).
void draw_panel(RenderQueue& q, const Transform2D& xf, const Rect2& r, const PanelStyle& style,
                const Color& mod, int z);

// A texture's `margin_tex` pixel corners drawn `margin_px` large; the edges and middle stretch.
void draw_nine_patch(RenderQueue& q, TextureData* tex, const Transform2D& xf, const Rect2& r,
                     double margin_tex, double margin_px, const Color& c, int z);

} // namespace vw
