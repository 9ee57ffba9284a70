#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

namespace vw {

template <class T> struct Key {
    double time;
    T value;
};

// A named animation authored in code: value tracks that feed setters with values blended between
// keys, and calls made when playback passes a time.
class Animation {
  public:
    enum class Interp { Linear, Discrete };

    explicit Animation(double length = 1.0, bool loop = false) { set_length(length), loop_ = loop; }

    double length() const { return length_; }
    void set_length(double s) { length_ = s > 0 ? s : 0; }
    bool loop() const { return loop_; }

    // T is double, Vec2 or Color. Keys are sorted by time; before the first key the first value
    // holds, after the last the last.
    template <class T>
    Animation& track(std::function<void(T)> set, std::vector<Key<T>> keys,
                     Interp interp = Interp::Linear);
    Animation& call(double time, std::function<void()> fn);

    // Sets every track to its value at `time`.
    void apply(double time) const;
    // Runs the calls in (from, to], and those at `from` too when `inclusive`.
    void fire(double from, double to, bool inclusive) const;

  private:
    struct Call {
        double time;
        std::function<void()> fn;
    };
    std::vector<std::function<void(double)>> tracks_;
    std::vector<Call> calls_;
    double length_ = 1.0;
    bool loop_ = false;
};

// Plays one named animation at a time, on the frame clock.
class AnimationPlayer : public Node {
  public:
    explicit AnimationPlayer(std::string name = "AnimationPlayer") : Node(std::move(name)) {}

    // Replaces an animation of the same name.
    Animation& add_animation(const std::string& name, double length, bool loop = false);

    // Starts `name` from its beginning, even when it is the one playing; false if unknown.
    bool play(std::string_view name);
    // Holds the current pose.
    void stop();
    bool is_playing() const { return playing_ != nullptr; }
    // Empty when nothing plays.
    const std::string& current_animation() const;
    double position() const { return position_; }
    void set_playback_speed(double s) { speed_ = s > 0 ? s : 0; }

    // Moves playback on by dt seconds of frame time (before the speed factor).
    void advance(double dt);

    // Raised when a non-looping animation reaches its end.
    Signal<const std::string&> animation_finished;

  protected:
    void process(double dt) override { advance(dt); }

  private:
    struct Named {
        std::string name;
        Animation anim;
    };
    const Named* find(std::string_view name) const;

    std::deque<Named> anims_;
    const Named* playing_ = nullptr;
    uint64_t run_ = 0; // bumped by every play and stop
    double position_ = 0;
    double speed_ = 1.0;
};

namespace detail {
inline double mix(double a, double b, double t) {
    return lerp(a, b, t);
}
inline Vec2 mix(Vec2 a, Vec2 b, double t) {
    return a + (b - a) * t;
}
inline Color mix(const Color& a, const Color& b, double t) {
    return a.lerp(b, static_cast<float>(t));
}
} // namespace detail

template <class T>
Animation& Animation::track(std::function<void(T)> set, std::vector<Key<T>> keys, Interp interp) {
    if (keys.empty() || !set) return *this;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key<T>& a, const Key<T>& b) { return a.time < b.time; });
    tracks_.push_back([set = std::move(set), keys = std::move(keys), interp](double t) {
        size_t i = 0;
        while (i + 1 < keys.size() && keys[i + 1].time <= t)
            ++i;
        const Key<T>& k = keys[i];
        if (t <= k.time || i + 1 == keys.size() || interp == Interp::Discrete) return set(k.value);
        const Key<T>& next = keys[i + 1];
        set(detail::mix(k.value, next.value, (t - k.time) / (next.time - k.time)));
    });
    return *this;
}

} // namespace vw
