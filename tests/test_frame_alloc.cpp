#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/draw/render_tree.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/support/frame_tree.hpp"

using namespace vw;

TEST(SteadyFrame, UpdatesDrawsAndEmitsWithoutAllocating) {
    if (!test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    SceneTree tree;
    tree.set_current_scene(test::make_busy_scene(1000));
    RenderQueue queue;
    Signal<double> changed;
    double sum = 0;
    changed.connect([&](double v) { sum += v; });
    for (int i = 0; i < 30; ++i) { // warm-up: vectors reach their working size
        tree.frame(1.0 / 60);
        render_tree(tree, queue);
    }
    test::AllocCounter counter;
    for (int i = 0; i < 240; ++i) {
        tree.frame(1.0 / 60);
        render_tree(tree, queue);
        changed.emit(1.0);
    }
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_GT(queue.commands().size(), 0u);
}
