#pragma once
#include "engine/draw/canvas_item.hpp"
#include "engine/draw/texture.hpp"

namespace vw {

// A tiled backdrop that scrolls by a fraction of the camera's motion. It is drawn in canvas space
// whatever its parent, so put it under a CanvasLayer below the world (or give it a low z).
class ParallaxLayer : public CanvasItem {
  public:
    explicit ParallaxLayer(std::string name = "ParallaxLayer", Texture texture = {})
        : CanvasItem(std::move(name)), texture_(std::move(texture)) {}

    void set_texture(Texture t) { texture_ = std::move(t); }
    // 0: fixed to the screen; 1: moves with the world.
    void set_motion_scale(Vec2 s) { motion_scale_ = s; }
    // Extra scroll in canvas pixels, for drifting backdrops.
    void set_motion_offset(Vec2 o) { motion_offset_ = o; }
    // Drawn size of one tile; zero means the texture's own size.
    // A layer that covers the whole canvas with an opaque picture needs no blending.
    void set_blend(Blend b) { blend_ = b; }
    // Draws only the parts of the picture that hold a visible pixel (see visible_parts): for
    // scattered small things on transparency, which drawn whole would shade the whole canvas for
    // a few hundredths of it. A picture whose parts are not known is drawn whole.
    void set_sparse(bool on) { sparse_ = on; }

    // Canvas position of the tile nearest the top-left corner, at or left of and above it.
    Vec2 first_tile() const;
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  private:
    Vec2 tile() const;
    // Drawn at the picture's own size: one texel to one canvas pixel.
    bool unscaled(Vec2 tile) const;
    void push_parts(RenderQueue& q, const std::vector<PixelRect>& parts, Vec2 at, Vec2 tile,
                    const Color& tint) const;

    Texture texture_;
    Vec2 motion_scale_{0.5, 0.5};
    Vec2 motion_offset_{};
    Blend blend_ = Blend::Alpha;
    bool sparse_ = false;
};

} // namespace vw
