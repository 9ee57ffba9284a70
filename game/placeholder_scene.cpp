/*
 * Shows a simple scene: a two-band background, a square that turns as time passes, and a disc that
 * grows and fades wherever the screen is touched. Placeholder builds the fixed parts in ready and
 * adds a Ripple for each touch; a Ripple runs its own tween and then removes itself, so nothing
 * has to keep track of it.
 */
#include "game/placeholder_scene.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/canvas_item.hpp"

namespace vw::game {

namespace {
class Ripple : public Node2D {
  public:
    Ripple(Vec2 at, Color color) : Node2D("ripple"), color_(color) { set_position(at); }

    void ready() override {
        auto* tween = make_child<Tween>();
        tween->interpolate_value("grow", 0.2, 1.6, 0.6, Trans::Quad, Ease::Out, [this](double s) {
            set_scale({s, s});
        });
        tween->interpolate_value("fade", 1.0, 0.0, 0.6, Trans::Linear, Ease::In,
                                 [this](double a) { alpha_ = static_cast<float>(a); });
        // Both values run for 0.6 seconds, so the node is freed once it has faded to nothing.
        tween->tween_all_completed.connect(this, [this] { queue_free(); });
        tween->start();
    }
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override {
        Color c = mod * color_;
        c.a *= alpha_;
        // The quad runs from -64 to 64 on both axes, so its middle is the node's origin and the
        // disc grows evenly around the touch.
        q.push_quad(disc_texture().get(), xf, {-64, -64}, {128, 128}, 0, 0, 1, 1, c, 1, Blend::Add);
    }

  private:
    Color color_;
    float alpha_ = 1.0f;
};

class Placeholder : public Node2D {
  public:
    Placeholder() : Node2D("placeholder") {}

    void ready() override {
        make_child<ColorRect>("sky", Vec2{1280, 720}, Color::from_hex("1b1038"));
        make_child<ColorRect>("horizon", Vec2{1280, 240}, Color::from_hex("2a1c5c"))
            ->set_position({0, 480});
        auto* hat = make_child<ColorRect>("marker", Vec2{80, 80}, Color::from_hex("77b4ff"));
        hat->set_position({260 - 40, 360 - 40});
        marker_ = hat->handle<ColorRect>();
    }
    void process(double dt) override {
        spin_ += dt;
        // The square is held by a handle and checked each frame, so the scene carries on if the
        // node is gone.
        if (auto* m = marker_.get()) m->set_rotation(spin_);
    }
    void unhandled_input(const InputEvent& ev) override {
        if (ev.type != InputEvent::Type::TouchDown) return;
        static const char* colors[] = {"ff5d5d", "77b4ff", "fc85ae", "9df3c4"};
        // The colours go round in turn: the fifth touch gets the first one again.
        make_child<Ripple>(ev.position, Color::from_hex(colors[taps_++ % 4]));
        trace("placeholder_tap").num("x", ev.position.x).num("y", ev.position.y);
    }

  private:
    Handle<ColorRect> marker_;
    double spin_ = 0.0;
    int taps_ = 0;
};
} // namespace

std::unique_ptr<Node> make_placeholder_scene() {
    return std::make_unique<Placeholder>();
}

} // namespace vw::game
