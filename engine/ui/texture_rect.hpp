#pragma once
#include "engine/draw/texture.hpp"
#include "engine/ui/control.hpp"

namespace vw {

// A picture in the interface, drawn over the control's rectangle: stretched to it, nine-sliced
// (corners kept at their size, edges and middle stretched), or whole and centred at the
// largest size that fits. It takes no touches unless told to stop them.
class TextureRect : public Control {
  public:
    enum class Stretch { Scale, NineSlice, KeepCentered };

    explicit TextureRect(std::string name = "TextureRect", Texture texture = {},
                         Stretch stretch = Stretch::Scale);

    const Texture& texture() const { return texture_; }
    void set_texture(Texture t) { texture_ = std::move(t); }
    void set_stretch(Stretch s) { stretch_ = s; }
    // The corner size of a nine-sliced picture, in its pixels and on screen.
    void set_slice_margin(double m) { margin_ = m; }
    // The picture's pixels are opaque this far inside its edges and in: shown upright and
    // unfaded, it hides what lies under that rectangle. Negative when it is not.
    void set_opaque_inset(double inset) { opaque_inset_ = inset; }

    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  private:
    Texture texture_;
    Stretch stretch_;
    double margin_ = 16.0;
    double opaque_inset_ = -1.0;
};

} // namespace vw
