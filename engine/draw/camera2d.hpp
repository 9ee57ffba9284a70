#pragma once
#include "engine/draw/canvas_item.hpp"

namespace vw {

// The view of the world: its position (plus offset) is shown at the centre of the canvas,
// turned by its rotation when rotating is on. What is drawn may trail the position while a glide
// runs; everything else (screen exits, taps) sees the position itself, so a glide changes no rule.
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
    void set_rotating(bool on) { rotating_ = on; }
    bool current() const { return current_; }
    void make_current() { current_ = true; }

    // World to canvas.
    Transform2D view_transform() const;
    // World to canvas as drawn: the view shifted by what is left of the glide.
    Transform2D drawn_transform() const;

    // Moves to `to`, the drawn view easing out from where it is now over `seconds`.
    void glide_to(Vec2 to, double seconds);
    // How far the drawn view still trails the position.
    Vec2 glide_lag() const;
    void process(double dt) override { glide_elapsed_ += dt; }

  private:
    Vec2 offset_{};
    bool rotating_ = false;
    bool current_ = false;
    Vec2 glide_from_{};
    double glide_time_ = 0.0;
    double glide_elapsed_ = 0.0;
};

} // namespace vw
