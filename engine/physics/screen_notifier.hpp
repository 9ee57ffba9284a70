#pragma once
#include "engine/draw/canvas_item.hpp"

namespace vw {

// Watches a rectangle of its own frame against the canvas seen through the current camera, on
// every fixed step. It starts as off screen: the first step that finds it on screen raises
// screen_entered, and screen_exited comes only after that.
class ScreenNotifier : public Node2D {
  public:
    explicit ScreenNotifier(std::string name = "ScreenNotifier") : Node2D(std::move(name)) {}

    void set_rect(Vec2 position, Vec2 size) { rect_pos_ = position, rect_size_ = size; }

    Signal<> screen_entered;
    Signal<> screen_exited;

    // Compares with the view now; the fixed step calls it.
    void check();

  protected:
    void physics_process(double) override { check(); }
    void exit_tree() override { on_screen_ = false; }

  private:
    bool in_view() const;

    Vec2 rect_pos_{-10, -10};
    Vec2 rect_size_{20, 20};
    bool on_screen_ = false;
};

} // namespace vw
