#pragma once
#include "engine/draw/canvas_item.hpp"

namespace vw {

// The view of the world: its position (plus offset) is shown at the centre of the canvas,
// turned by its rotation when rotating is on.
class Camera2D : public Node2D {
  public:
    static constexpr const char* GROUP = "_cameras";
    static constexpr double CANVAS_W = 1280.0;
    static constexpr double CANVAS_H = 720.0;

    explicit Camera2D(std::string name = "Camera2D") : Node2D(std::move(name)) {
        add_to_group(GROUP);
    }

    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    bool rotating() const { return rotating_; }
    void set_rotating(bool on) { rotating_ = on; }
    double zoom() const { return zoom_; }
    void set_zoom(double z) { zoom_ = z > 0.0 ? z : 1.0; }
    bool current() const { return current_; }
    void make_current() { current_ = true; }
    void clear_current() { current_ = false; }

    // World to canvas.
    Transform2D view_transform() const;
    // The world point under a canvas point.
    Vec2 canvas_to_world(Vec2 p) const { return view_transform().affine_inverse().xform(p); }

  private:
    Vec2 offset_{};
    bool rotating_ = false;
    bool current_ = false;
    double zoom_ = 1.0;
};

} // namespace vw
