/*
 * Sizes a box to its visible child controls and places them in child order: min_size adds their
 * lengths and takes the greatest breadth, and fit applies that size, then walks the same children
 * again.
 */
#include "engine/ui/box.hpp"

#include <algorithm>

namespace vw {

namespace {
template <class Fn> void each_shown(const Node& box, Fn fn) {
    for (auto& c : box.children())
        if (auto* ctl = dynamic_cast<Control*>(c.get()); ctl && ctl->visible()) fn(*ctl);
}
} // namespace

Vec2 BoxContainer::min_size() const {
    double along = 0.0, across = 0.0;
    int n = 0;
    each_shown(*this, [&](Control& c) {
        Vec2 s = c.size();
        along += vertical_ ? s.y : s.x;
        across = std::max(across, vertical_ ? s.x : s.y);
        ++n;
    });
    // Gaps lie only between children: three have two, and an empty box has none.
    along += separation_ * std::max(n - 1, 0);
    return vertical_ ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::fit() {
    // Comes first because the centring below reads size().
    set_size(min_size());
    double at = 0.0;
    each_shown(*this, [&](Control& c) {
        Vec2 s = c.size();
        if (vertical_) {
            c.set_position({(size().x - s.x) / 2, at});
            at += s.y + separation_;
        } else {
            c.set_position({at, (size().y - s.y) / 2});
            at += s.x + separation_;
        }
    });
}

} // namespace vw
