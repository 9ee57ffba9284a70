/*
 * Plays code-built animations by moving a position along and handing it to the tracks and timed
 * calls. Within a step the tracks are set first, so a call sees the pose of its moment or later.
 * Every play and stop bumps a run counter, which lets a step notice that a call has changed
 * playback under it.
 */
#include "engine/anim/animation_player.hpp"

#include <cmath>

namespace vw {

Animation& Animation::call(double time, std::function<void()> fn) {
    if (fn) calls_.push_back({time, std::move(fn)});
    return *this;
}

void Animation::apply(double time) const {
    for (const auto& t : tracks_)
        t(time);
}

void Animation::fire(double from, double to, bool inclusive) const {
    for (const auto& c : calls_)
        if ((c.time > from || (inclusive && c.time == from)) && c.time <= to) c.fn();
}

Animation& AnimationPlayer::add_animation(const std::string& name, double length, bool loop) {
    for (auto& n : anims_)
        if (n.name == name) return n.anim = Animation(length, loop);
    // A deque keeps its elements in place as it grows, so `playing_` and references handed out
    // earlier stay valid.
    anims_.push_back({name, Animation(length, loop)});
    return anims_.back().anim;
}

const AnimationPlayer::Named* AnimationPlayer::find(std::string_view name) const {
    for (const auto& n : anims_)
        if (n.name == name) return &n;
    return nullptr;
}

const std::string& AnimationPlayer::current_animation() const {
    static const std::string NONE;
    return playing_ ? playing_->name : NONE;
}

// An unknown name leaves the current playback untouched. The calls at 0 are fired here because
// later steps exclude their start time.
bool AnimationPlayer::play(std::string_view name) {
    const Named* n = find(name);
    if (!n) return false;
    playing_ = n;
    ++run_;
    position_ = 0;
    n->anim.apply(0);
    n->anim.fire(0, 0, true);
    return true;
}

void AnimationPlayer::stop() {
    playing_ = nullptr;
    ++run_;
}

// A call may stop or restart playback, so each step checks that the same run is still going.
void AnimationPlayer::advance(double dt) {
    if (!playing_ || dt <= 0) return;
    const Named* n = playing_;
    const Animation& a = n->anim;
    const uint64_t run = run_;
    double from = position_;
    double to = from + dt * speed_;
    if (a.loop()) {
        // With a length of 0 the loop below would subtract nothing and never end.
        if (a.length() <= 0) return;
        // A stall of many loops skips the events of the loops between.
        to = drop_stalled_cycles(to, a.length());
        // With length 1, going from 0.9 to 1.1 fires (0.9, 1], then the calls at 0, and goes on
        // with (0, 0.1].
        for (; to >= a.length() && run_ == run; to -= a.length(), from = 0) {
            a.fire(from, a.length(), false);
            if (run_ == run) a.fire(0, 0, true);
        }
        // A call that started another run has already set `position_` for it.
        if (run_ != run) return;
        position_ = to;
        a.apply(to);
        a.fire(from, to, false);
        return;
    }
    bool ends = to >= a.length();
    position_ = ends ? a.length() : to;
    a.apply(position_);
    a.fire(from, position_, false);
    if (!ends || run_ != run) return;
    // Cleared before the signal, so a handler can start the next animation.
    playing_ = nullptr;
    ++run_;
    animation_finished.emit(n->name);
}

} // namespace vw
