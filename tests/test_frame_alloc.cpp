#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"
#include "engine/draw/canvas_item.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/draw/render_tree.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/support/frame_tree.hpp"

using namespace vw;

namespace {
// Allocations over `counted` frames updated and drawn after `warm_up` of them, `each` run with
// every counted frame.
template <class Each>
size_t allocations_drawing(SceneTree& tree, RenderQueue& queue, int warm_up, int counted,
                           Each each) {
    for (int i = 0; i < warm_up; ++i) {
        tree.frame(1.0 / 60);
        render_tree(tree, queue);
    }
    test::AllocCounter counter;
    for (int i = 0; i < counted; ++i) {
        tree.frame(1.0 / 60);
        render_tree(tree, queue);
        each();
    }
    return counter.count();
}
} // namespace

TEST(SteadyFrame, UpdatesDrawsAndEmitsWithoutAllocating) {
    if (!test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    SceneTree tree;
    tree.set_current_scene(test::make_busy_scene(1000));
    RenderQueue queue;
    Signal<double> changed;
    double sum = 0;
    changed.connect([&](double v) { sum += v; });
    // Warm-up: vectors reach their working size.
    EXPECT_EQ(allocations_drawing(tree, queue, 30, 240, [&] { changed.emit(1.0); }), 0u);
    EXPECT_GT(queue.commands().size(), 0u);
}

namespace {
// A band like the play field's top shade, over the busy scene's turning squares.
struct TopBand : CanvasItem {
    TopBand() : CanvasItem("band") {}
    void draw(RenderQueue& q, const Transform2D&, const Color&) override {
        const RenderQueue::VeilRow rows[] = {{0, 0.5f}, {64, 0.15f}, {128, 0}};
        q.push_graded_veil(rows, 3, 0);
    }
};

struct CoveredCanvas : CanvasItem {
    CoveredCanvas() : CanvasItem("sky") {}
    void draw(RenderQueue& q, const Transform2D&, const Color&) override {
        q.push_quad(white_texture().get(), {}, {}, {1280, 720}, 0, 0, 1, 1, Color{}, 0,
                    Blend::Opaque);
        q.cover_canvas();
    }
};
} // namespace

// Cutting what passes under a graded veil and darkening it costs no allocation either.
TEST(SteadyFrame, AGradedVeilFoldsWithoutAllocating) {
    if (!test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node2D>("scene"));
    tree.current_scene()->make_child<CanvasLayer>("back", -1)->make_child<CoveredCanvas>();
    tree.current_scene()->add_child(test::make_busy_scene(600));
    auto* band = tree.current_scene()->make_child<CanvasLayer>("top", 1)->make_child<TopBand>();
    RenderQueue queue;
    // Warm-up: a whole turn of the squares, so that the cut pieces have met their most.
    EXPECT_EQ(allocations_drawing(tree, queue, 400, 240, [] {}), 0u);
    size_t folded = queue.indices().size();
    band->hide();
    render_tree(tree, queue);
    EXPECT_GT(folded, queue.indices().size()) << "what passed under the band was cut";
}
