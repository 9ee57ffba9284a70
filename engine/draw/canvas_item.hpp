#pragma once
#include <optional>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/draw/render_queue.hpp"

namespace vw {

// Something drawn. Its tint (modulate) colours it and everything below it; its own tint
// (self_modulate) colours it alone.
class CanvasItem : public Node {
  public:
    explicit CanvasItem(std::string name = {}) : Node(std::move(name)) {
        draw_kind_ = DrawKind::Item;
    }

    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool is_visible_in_tree() const;

    const Color& modulate() const { return modulate_; }
    void set_modulate(const Color& c) { modulate_ = c; }
    const Color& self_modulate() const { return self_modulate_; }
    void set_self_modulate(const Color& c) { self_modulate_ = c; }
    int z_index() const { return z_index_; }
    void set_z_index(int z) { z_index_ = z; }
    // Drawn, with everything below it, at this canvas layer rather than its tree's, yet placed as
    // its tree places it: a thing of the world that must show over a screen's veil.
    std::optional<int> drawn_layer() const { return drawn_layer_; }
    void set_drawn_layer(int layer) { drawn_layer_ = layer; }

    void describe(TraceLine& line) const override;

    virtual Transform2D local_transform() const { return {}; }
    Transform2D global_transform() const;
    // Colour that reaches this item: every ancestor's tint times its own.
    Color inherited_modulate() const;

    // Called while drawing, with this item's canvas transform and the inherited tint (own tint
    // not yet applied).
    virtual void draw(RenderQueue&, const Transform2D&, const Color&) {}

  private:
    bool visible_ = true;
    Color modulate_{};
    Color self_modulate_{};
    int z_index_ = 0;
    std::optional<int> drawn_layer_;
};

// The node as a canvas item, or null; by its draw kind, without a cast.
inline const CanvasItem* as_canvas_item(const Node* n) {
    return n && n->draw_kind() == Node::DrawKind::Item ? static_cast<const CanvasItem*>(n)
                                                       : nullptr;
}

class Node2D : public CanvasItem {
  public:
    using CanvasItem::CanvasItem;

    Vec2 position() const { return position_; }
    void set_position(Vec2 p) { position_ = p; }
    double rotation() const { return rotation_; }
    void set_rotation(double r) {
        rotation_ = r;
        cos_ = std::cos(r);
        sin_ = std::sin(r);
    }
    double rotation_degrees() const { return rad_to_deg(rotation_); }
    void set_rotation_degrees(double d) { set_rotation(deg_to_rad(d)); }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }

    // The same as Transform2D::make, with the sine and cosine taken when the rotation was set:
    // a transform is asked for far more often than a rotation changes.
    Transform2D local_transform() const override {
        return {{cos_ * scale_.x, sin_ * scale_.x}, {-sin_ * scale_.y, cos_ * scale_.y}, position_};
    }
    Vec2 global_position() const { return global_transform().origin; }
    double global_rotation() const { return global_transform().rotation(); }

  private:
    Vec2 position_{};
    double rotation_ = 0.0;
    double cos_ = 1.0;
    double sin_ = 0.0;
    Vec2 scale_{1, 1};
};

// Children are drawn in screen space, above or below the world by layer.
class CanvasLayer : public Node {
  public:
    explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1)
        : Node(std::move(name)), layer_(layer) {
        draw_kind_ = DrawKind::Layer;
    }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }
    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    int layer_order() const override { return layer_; }
    bool layer_shown() const override { return visible_; }

  private:
    int layer_;
    bool visible_ = true;
};

// A filled rectangle, for backdrops and placeholders.
class ColorRect : public Node2D {
  public:
    ColorRect(std::string name, Vec2 size, Color color)
        : Node2D(std::move(name)), size_(size), color_(color) {}
    Vec2 size() const { return size_; }
    void set_size(Vec2 s) { size_ = s; }
    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  private:
    Vec2 size_;
    Color color_;
};

} // namespace vw
