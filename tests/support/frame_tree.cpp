/*
 * Builds a scene tree of coloured squares that turn in process() while a repeating tween child of
 * each one drives its alpha through a callback.
 */
#include "tests/support/frame_tree.hpp"

#include "engine/anim/tween.hpp"
#include "engine/draw/canvas_item.hpp"

namespace vw::test {

namespace {
struct Spinner : ColorRect {
    Spinner() : ColorRect("spinner", {16, 16}, Color::from_hex("77b4ff")) {}
    void process(double dt) override { set_rotation(rotation() + dt); }
};
} // namespace

std::unique_ptr<Node> make_busy_scene(int n) {
    auto root = std::make_unique<Node2D>("busy");
    // Each pass adds two nodes, a spinner and its tween, so 100 gives 50 pairs plus the root; an
    // odd count rounds down.
    for (int i = 0; i < n / 2; ++i) {
        auto* s = root->make_child<Spinner>();
        s->set_position({static_cast<double>(i % 40) * 32, static_cast<double>(i / 40) * 32});
        auto* tw = s->make_child<Tween>();
        tw->interpolate_value("fade", 0.2, 1.0, 1.0, Trans::Quad, Ease::InOut, [s](double a) {
            s->set_modulate({1, 1, 1, static_cast<float>(a)});
        });
        tw->set_repeat(true);
        tw->start();
    }
    return root;
}

} // namespace vw::test
