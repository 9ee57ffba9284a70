#pragma once
#include <optional>

#include "engine/draw/canvas_item.hpp"
#include "engine/draw/texture.hpp"
#include "engine/draw/two_color_material.hpp"

namespace vw {

// A picture, or one frame of a sheet of hframes × vframes equal frames read left to right, top to
// bottom. The region, when on, is the part of the texture the sheet is cut from.
class Sprite : public Node2D {
  public:
    explicit Sprite(std::string name = "Sprite", Texture texture = {})
        : Node2D(std::move(name)), texture_(std::move(texture)) {}

    const Texture& texture() const { return texture_; }
    void set_texture(Texture t) { texture_ = std::move(t); }

    void set_hframes(int n) { hframes_ = n > 0 ? n : 1; }
    void set_vframes(int n) { vframes_ = n > 0 ? n : 1; }
    int frame_count() const { return hframes_ * vframes_; }
    int frame() const { return frame_; }
    // Out-of-range indices show the nearest frame.
    void set_frame(int f) { frame_ = f; }

    void set_centered(bool on) { centered_ = on; }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    void set_flip_h(bool on) { flip_h_ = on; }
    void set_flip_v(bool on) { flip_v_ = on; }

    // Pixels of the texture, top-left corner and size.
    void set_region(Vec2 position, Vec2 size);

    // Null until set: then drawn through the two-colour material.
    TwoColorMaterial* material() { return material_ ? &*material_ : nullptr; }
    TwoColorMaterial& use_material() { return material_ ? *material_ : material_.emplace(); }

    // Size of one frame in pixels; zero while there is no texture.
    Vec2 frame_size() const;
    // Where the frame lies in the item's frame and which part of the texture it shows.
    TexturedRect frame_rect() const;

    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  private:
    bool whole_picture() const;

    Texture texture_;
    int hframes_ = 1;
    int vframes_ = 1;
    int frame_ = 0;
    bool centered_ = true;
    bool flip_h_ = false;
    bool flip_v_ = false;
    bool region_on_ = false;
    Vec2 offset_{};
    Vec2 region_pos_{};
    Vec2 region_size_{};
    std::optional<TwoColorMaterial> material_;
};

} // namespace vw
