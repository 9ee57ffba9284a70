/*
 * Fades a backdrop by moving a linear level between 0 and 1 in process() and easing it into the
 * alpha; the fade calls set the direction and leave the level alone, so a fade reversed half-way
 * carries on from where it was.
 */
#include "engine/ui/fading_backdrop.hpp"

#include <algorithm>

#include "engine/anim/tween.hpp"

namespace vw {

FadingBackdrop::FadingBackdrop(std::string name, Color color, double seconds)
    : Backdrop(std::move(name), color), seconds_(seconds) {
    hide();
    apply();
}

void FadingBackdrop::fade_in() {
    direction_ = 1;
    show();
    apply();
}

void FadingBackdrop::fade_out() {
    if (visible()) direction_ = -1;
}

void FadingBackdrop::process(double dt) {
    if (direction_ == 0) return;
    // The clamp lands exactly on 0 or 1, which the equality tests below rely on.
    level_ = std::clamp(level_ + direction_ * dt / seconds_, 0.0, 1.0);
    apply();
    if (level_ == 1.0 && direction_ > 0) direction_ = 0;
    if (level_ == 0.0 && direction_ < 0) {
        direction_ = 0;
        hide();
    }
}

void FadingBackdrop::apply() {
    set_modulate({1, 1, 1, static_cast<float>(ease_value(level_, Trans::Quad, Ease::InOut))});
}

} // namespace vw
