/*
 * Moves a list of interpolations along by frame time. The typed adders wrap their ends and setter
 * into one target type; start makes the list active, and step turns elapsed time into eased
 * progress, which drive hands to the setter. Setters and signal handlers run inside step, so
 * removals made from them only mark items, and the marked ones are dropped once the pass is over.
 */
#include "engine/anim/tween.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"

namespace vw {

// Linear ignores `ease`. For Quad, t = 0.25 gives 0.0625 with In, 0.4375 with Out and 0.125 with
// InOut, whose two halves meet at 0.5.
double ease_value(double t, Trans trans, Ease ease) {
    t = std::clamp(t, 0.0, 1.0);
    if (trans == Trans::Linear) return t;
    switch (ease) {
    case Ease::In:
        return t * t;
    case Ease::Out:
        return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::InOut:
        return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
    }
    return t;
}

void Tween::add(std::string key, double duration, Trans trans, Ease ease, Target target,
                double delay) {
    // A negative duration becomes 0, which jumps to the end value on the first step after the
    // delay.
    items_.push_back(Item{std::move(key), std::max(duration, 0.0), delay, 0.0, trans, ease,
                          std::move(target), false, false});
}

void Tween::interpolate(std::string key, double duration, Trans trans, Ease ease, Apply apply,
                        double delay) {
    add(std::move(key), duration, trans, ease, std::move(apply), delay);
}

void Tween::interpolate_value(std::string key, double from, double to, double duration, Trans trans,
                              Ease ease, std::function<void(double)> set, double delay) {
    add(std::move(key), duration, trans, ease, Between<double>{from, to, std::move(set)}, delay);
}

void Tween::interpolate_vec2(std::string key, Vec2 from, Vec2 to, double duration, Trans trans,
                             Ease ease, std::function<void(Vec2)> set, double delay) {
    add(std::move(key), duration, trans, ease, Between<Vec2>{from, to, std::move(set)}, delay);
}

void Tween::interpolate_color(std::string key, Color from, Color to, double duration, Trans trans,
                              Ease ease, std::function<void(Color)> set, double delay) {
    add(std::move(key), duration, trans, ease, Between<Color>{from, to, std::move(set)}, delay);
}

// The variant's held type picks the overload, so a plain Apply gets the eased progress itself and
// the others get a blended value.
void Tween::drive(const Target& target, double e) {
    struct {
        double e;
        void operator()(const Apply& apply) const { apply(e); }
        void operator()(const Between<double>& b) const { b.set(lerp(b.from, b.to, e)); }
        void operator()(const Between<Vec2>& b) const { b.set(b.from + (b.to - b.from) * e); }
        void operator()(const Between<Color>& b) const {
            b.set(b.from.lerp(b.to, static_cast<float>(e)));
        }
    } visit{e};
    std::visit(visit, target);
}

// With nothing added the tween stays inactive. Outside a frame no number is kept, so the very next
// process call moves it.
void Tween::start() {
    active_ = !items_.empty();
    SceneTree* t = tree();
    start_frame_ = t && t->in_frame() ? t->frame_count() : NO_FRAME;
}

bool Tween::started_this_frame() const {
    return start_frame_ != NO_FRAME && tree() && tree()->frame_count() == start_frame_;
}

void Tween::remove_all() {
    if (stepping_) {
        // step still has a reference to the current item and may be inside its setter, so nothing
        // can be erased yet.
        for (auto& it : items_)
            it.finished = true, it.removed = true;
    } else {
        items_.clear();
    }
    active_ = false;
}

void Tween::remove(const std::string& key) {
    // Every item with this key goes, not just the first.
    for (auto& it : items_)
        if (it.key == key) it.finished = true, it.removed = true;
    if (!stepping_) std::erase_if(items_, [](const Item& it) { return it.removed; });
    if (items_.empty()) active_ = false;
}

void Tween::step(double dt) {
    if (!active_) return;
    stepping_ = true;
    size_t n = items_.size();
    for (size_t i = 0; i < n && active_; ++i) {
        if (items_[i].finished) continue;
        Item& it = items_[i];
        it.elapsed += dt;
        // The setter is not called during the delay. With a delay of 0.5 and a duration of 1, an
        // elapsed time of 0.75 gives t = 0.25.
        if (it.elapsed < it.delay) continue;
        double t = it.duration > 0.0 ? (it.elapsed - it.delay) / it.duration : 1.0;
        if (t >= 1.0) it.finished = true;
        double eased = ease_value(t, it.trans, it.ease);
        // The deque keeps `it` in place while handlers add interpolations.
        if (!it.removed) drive(it.target, eased);
        // Checked again because the setter may have removed its own item, which then must not
        // report completion.
        if (it.finished && !it.removed) tween_completed.emit(it.key);
    }
    stepping_ = false;
    bool all_done =
        std::all_of(items_.begin(), items_.end(), [](const Item& it) { return it.finished; });
    // A handler that called remove_all has cleared `active_`, so no overall completion is
    // reported.
    if (!active_ || !all_done) {
        std::erase_if(items_, [](const Item& it) { return it.removed; });
        return;
    }
    if (repeat_) {
        // Elapsed time returns to 0, so each round waits out its delays again.
        for (auto& it : items_)
            it.finished = false, it.elapsed = 0.0;
        return;
    }
    // Emptied and made inactive before the signal, so a handler can fill and start the same tween.
    items_.clear();
    active_ = false;
    tween_all_completed.emit();
}

} // namespace vw
