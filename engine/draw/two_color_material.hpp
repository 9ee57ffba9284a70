#pragma once
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/draw/render_queue.hpp"

namespace vw {

// The rectangle of a texture to draw: pixels `size` at `offset` in the item's frame, showing the
// texture's normalised rectangle u0..u1, v0..v1.
struct TexturedRect {
    Vec2 offset;
    Vec2 size;
    float u0, v0, u1, v1;
};

// Two colours over a picture: "color_b" at its heart fading out to "color_a" at its rim. Drawn as
// one textured fan whose vertex colours the GPU blends, so it costs one draw of the picture.
class TwoColorMaterial {
  public:
    // Sets "color_a" or "color_b"; false for any other name.
    bool set_param(std::string_view name, const Color& c);
    // The named colour, white for an unknown name.
    Color param(std::string_view name) const;
    const Color& color_a() const { return color_a_; }
    const Color& color_b() const { return color_b_; }

    void draw(RenderQueue& q, TextureData* tex, const Transform2D& xf, const TexturedRect& r,
              const Color& tint, int z) const;

  private:
    Color color_a_{};
    Color color_b_{};
};

} // namespace vw
