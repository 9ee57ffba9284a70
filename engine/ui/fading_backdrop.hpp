#pragma once
#include "engine/ui/backdrop.hpp"

namespace vw {

// A screen's backdrop, with the screen drawn on it as its children: it eases in when shown and
// out before it hides itself, so the screen never cuts in or out. It takes touches only while up;
// on its way out it already lets them through to what it uncovers.
class FadingBackdrop : public Backdrop {
  public:
    FadingBackdrop(std::string name, Color color, double seconds);

    void fade_in();
    void fade_out();
    // Shown and not on its way out.
    bool up() const { return visible() && direction_ >= 0; }
    bool gui_input(const InputEvent& ev) override { return up() && Backdrop::gui_input(ev); }
    void process(double dt) override;

  private:
    void apply();

    double seconds_;
    double level_ = 0.0; // 0 hidden, 1 fully shown
    int direction_ = 0;
};

} // namespace vw
