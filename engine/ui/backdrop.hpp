#pragma once
#include "engine/ui/control.hpp"

namespace vw {

// A flat colour over the whole canvas that keeps every touch from what lies below while shown.
class Backdrop : public Control {
  public:
    Backdrop(std::string name, Color color);
    bool gui_input(const InputEvent& ev) override {
        return ev.is_touch() && accepts_point(ev.position);
    }
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  private:
    Color color_;
};

} // namespace vw
