#pragma once
#include "engine/ui/box.hpp"

namespace vw::game {

// UI/vis_control: the visible window of a wardrobe page. It clips input to its rectangle, so
// only the item in view can be pressed, and holds the row that scrolls inside it. An item
// fades out as it leaves the window, so the ones beside it do not crowd the card.
class VisControl : public Control {
  public:
    VisControl(std::string name, Vec2 size, double separation);

    HBox* row() const { return row_; }
    // The row's x relative to the window.
    double scroll() const { return row_->position().x; }
    void set_scroll(double x);

  private:
    void fade_items();

    HBox* row_;
};

} // namespace vw::game
