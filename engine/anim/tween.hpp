#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

namespace vw {

enum class Trans { Linear, Quad };
enum class Ease { In, Out, InOut };

double ease_value(double t, Trans trans, Ease ease);

// Interpolates values through setters, stepped by the frame (or by hand in tests). Each finished
// interpolation reports tween_completed; when none is left running, tween_all_completed follows
// in the same step, unless the tween repeats, in which case every interpolation starts over.
class Tween : public Node {
  public:
    using Apply = std::function<void(double eased)>;

    explicit Tween(std::string name = "Tween") : Node(std::move(name)) {
        items_.reserve(ROOM);
        adding_.reserve(ROOM);
    }

    // Generic form: apply receives the eased progress in [0, 1].
    void interpolate(std::string key, double duration, Trans trans, Ease ease, Apply apply,
                     double delay = 0.0);
    void interpolate_value(std::string key, double from, double to, double duration, Trans trans,
                           Ease ease, std::function<void(double)> set, double delay = 0.0);
    void interpolate_vec2(std::string key, Vec2 from, Vec2 to, double duration, Trans trans,
                          Ease ease, std::function<void(Vec2)> set, double delay = 0.0);
    void interpolate_color(std::string key, Color from, Color to, double duration, Trans trans,
                           Ease ease, std::function<void(Color)> set, double delay = 0.0);

    // Started inside a frame, it first moves in the next one: the frame's time had passed
    // before the start, so a tween begun by another's completion adds up with it.
    void start();
    void remove_all();
    void remove(const std::string& key);
    bool is_active() const { return active_; }
    void set_repeat(bool on) { repeat_ = on; }
    bool repeats() const { return repeat_; }
    // Run on the fixed step instead of the frame.
    void set_physics_mode(bool on) { physics_mode_ = on; }

    void step(double dt);

    Signal<const std::string&> tween_completed;
    Signal<> tween_all_completed;

  protected:
    void process(double dt) override {
        if (!physics_mode_ && !started_this_frame()) step(dt);
    }
    void physics_process(double dt) override {
        if (physics_mode_ && !started_this_frame()) step(dt);
    }

  private:
    // A setter between two values. The ends are kept here rather than captured, so the setter
    // stays small enough for std::function to hold without allocating.
    template <class T> struct Between {
        T from;
        T to;
        std::function<void(T)> set;
    };
    using Target = std::variant<Apply, Between<double>, Between<Vec2>, Between<Color>>;
    struct Item {
        std::string key;
        double duration;
        double delay;
        double elapsed;
        Trans trans;
        Ease ease;
        Target target;
        bool finished;
        bool removed;
    };
    void add(std::string key, double duration, Trans trans, Ease ease, Target target, double delay);
    static void drive(const Target& target, double eased);
    bool started_this_frame() const;
    // Interpolations added by a handler during a step wait in `adding_` until the step ends,
    // so the one being stepped stays in place. Both keep their room: steady use allocates
    // nothing.
    static constexpr size_t ROOM = 8; // more at once than any of the game's tweens holds
    std::vector<Item> items_;
    std::vector<Item> adding_;
    bool active_ = false;
    bool repeat_ = false;
    bool physics_mode_ = false;
    bool stepping_ = false;
    static constexpr uint64_t NO_FRAME = ~uint64_t{0};
    uint64_t start_frame_ = NO_FRAME;
};

} // namespace vw
