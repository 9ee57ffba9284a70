/*
 * Scrolls the row by moving it and fades the items anew after each move.
 */
#include "game/ui/vis_control.hpp"

#include <algorithm>
#include <cmath>

namespace vw::game {

VisControl::VisControl(std::string name, Vec2 size, double separation)
    : Control(std::move(name)), row_(make_child<HBox>("row", separation)) {
    set_size(size);
    set_clip_input(true);
}

void VisControl::set_scroll(double x) {
    row_->set_position({x, 0});
    fade_items();
}

void VisControl::fade_items() {
    for (auto& c : row_->children()) {
        auto* item = static_cast<Control*>(c.get());
        // Distance from the window's left edge in window widths: an item half a window away, on
        // either side, gets alpha 0.5.
        double off = std::abs(item->position().x + row_->position().x) / size().x;
        Color tint = item->modulate();
        tint.a = static_cast<float>(std::clamp(1.0 - off, 0.0, 1.0));
        item->set_modulate(tint);
    }
}

} // namespace vw::game
