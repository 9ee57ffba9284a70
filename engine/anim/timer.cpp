/*
 * Runs the countdown and raises timeout after the state is settled, so a handler may restart the
 * timer.
 */
#include "engine/anim/timer.hpp"

namespace vw {

void Timer::start(double wait_time) {
    if (wait_time > 0.0) wait_time_ = wait_time;
    time_left_ = wait_time_;
    running_ = true;
}

void Timer::process(double dt) {
    if (!running_) return;
    time_left_ -= dt;
    if (time_left_ > 1e-9) return;
    if (one_shot_) {
        running_ = false;
        time_left_ = 0.0;
    } else {
        // Adding keeps the overshoot: -0.01 with a wait of 1 leaves 0.99.
        time_left_ += wait_time_;
    }
    timeout.emit();
}

} // namespace vw
