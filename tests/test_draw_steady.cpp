/*
 * Runs a ready-made play scene frame by frame, updating the tree and then drawing it. One test
 * proves that a warmed-up scene no longer allocates memory; the other writes a picture on request.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/physics/area2d.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/support/picture_window.hpp"
#include "tests/support/play_scene.hpp"

using namespace vw;

TEST(PlayScene, SteadyFramesAllocateNothing) {
    SceneTree tree;
    tree.set_current_scene(test::make_play_scene());
    int notices = 0;
    for (Node* n : tree.group(Area2D::GROUP)) {
        auto* a = static_cast<Area2D*>(n);
        a->area_entered.connect([&](Area2D*) { ++notices; });
        a->area_exited.connect([&](Area2D*) { ++notices; });
    }
    // Kept across all frames so that the storage grown during warm-up is reused.
    RenderQueue queue;
    // Warm-up: two turns of the breathing ring, so every list has met its largest size.
    for (int i = 0; i < 300; ++i) {
        tree.frame(1.0 / 60);
        render_tree(tree, queue);
    }
    int before = notices;
    // Created after the warm-up, so the first growth of lists stays out of the count.
    test::AllocCounter counter;
    for (int i = 0; i < 200; ++i) {
        tree.frame(1.0 / 60);
        render_tree(tree, queue);
    }
    EXPECT_EQ(counter.count(), 0u);
    // Guards against an empty success: a scene where nothing happened would allocate nothing
    // either.
    EXPECT_GT(notices, before); // areas kept meeting and parting during the count
    auto* sparks = tree.current_scene()->find_as<Particles>("sparks");
    EXPECT_GT(sparks->live_count(), 150);
}

// A look at the scene: VW_DEMO_PNG=out.png, under xvfb-run.
TEST(PlayScene, DemoScreenshot) {
    const char* out = std::getenv("VW_DEMO_PNG");
    // Skipping also leaves the test, so no window is needed in ordinary runs.
    if (!out) GTEST_SKIP() << "set VW_DEMO_PNG to write a picture";
    std::string error;
    auto backend = test::picture_window(error);
    ASSERT_TRUE(backend) << error;
    SceneTree tree;
    tree.set_current_scene(test::make_play_scene());
    EXPECT_TRUE(test::save_frame(
        *backend, tree, 90, [&] { tree.frame(1.0 / 60); }, out, error))
        << error;
}
