/*
 * Checks when a body is reported as coming into or leaving the camera's view. Each test builds a
 * small scene with a current camera, moves the body or the camera, and steps the tree before it
 * reads the counters. The counters run on through a test, so the checks compare totals.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/physics/screen_notifier.hpp"

using namespace vw;

namespace {
struct Watched {
    SceneTree tree;
    Node2D* body = nullptr;
    Camera2D* cam = nullptr;
    int entered = 0, exited = 0;

    Watched() {
        auto scene = std::make_unique<Node2D>("scene");
        cam = scene->make_child<Camera2D>();
        cam->set_position({640, 360}); // canvas and world agree
        cam->make_current();
        body = scene->make_child<Node2D>("body");
        auto* n = body->make_child<ScreenNotifier>("vis");
        n->screen_entered.connect([this] { ++entered; });
        n->screen_exited.connect([this] { ++exited; });
        tree.set_current_scene(std::move(scene));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            tree.frame(SceneTree::FIXED_STEP);
    }
};
} // namespace

TEST(ScreenNotifier, ReportsLeavingTheViewOnceThenComingBack) {
    Watched w;
    w.body->set_position({640, 360});
    w.step();
    EXPECT_EQ(w.entered, 1);
    // The last position is 1390. Several steps pass beyond the edge, yet the exit is counted once.
    for (double x = 640; x < 1400; x += 25) {
        w.body->set_position({x, 360});
        w.step();
    }
    EXPECT_EQ(w.exited, 1);
    EXPECT_GE(w.body->position().x, 1290.0); // the rect's edge went past 1280 first
    w.body->set_position({640, 360});
    w.step(3);
    EXPECT_EQ(w.entered, 2);
    EXPECT_EQ(w.exited, 1);
}

TEST(ScreenNotifier, BornOffScreenSaysNothingUntilSeen) {
    Watched w;
    w.body->set_position({-500, 360});
    w.step(5);
    EXPECT_EQ(w.entered + w.exited, 0);
}

TEST(ScreenNotifier, UsesTheCurrentCameraView) {
    Watched w;
    w.body->set_position({1200, 360});
    w.step();
    ASSERT_EQ(w.entered, 1);
    // The view now spans x -700 to 580, and the body is at 1200.
    w.cam->set_offset({-700, 0}); // the view slides left, past the body
    w.step();
    EXPECT_EQ(w.exited, 1);
    w.cam->set_offset({0, 0});
    w.cam->set_rotating(true);
    // The body is 560 from the view's centre, more than half the height of 360, so it stays out;
    // at 900 it is 260 away and comes in.
    w.cam->set_rotation(PI / 2); // turned: the body's x becomes the canvas y
    w.step();
    EXPECT_EQ(w.entered, 1);
    w.body->set_position({900, 360});
    w.step();
    EXPECT_EQ(w.entered, 2);
}

// The drawn view glides after the camera; the screen exit is judged where the camera stands.
TEST(ScreenNotifier, AGlidingCameraIsJudgedAtItsTargetWhileTheViewEasesOut) {
    Watched w;
    w.body->set_position({640, 360});
    w.step();
    w.cam->glide_to({1640, 360}, 0.3);
    w.step();
    EXPECT_EQ(w.exited, 1); // at once, though the view still shows it
    double last = w.cam->glide_lag().x;
    EXPECT_LT(last, 0.0);
    EXPECT_GT(last, -1000.0);
    // The glide starts with a lag of -1000, so this is how far the first step brought the view.
    double first_step = last + 1000.0;
    for (int i = 0; i < 16; ++i) {
        w.step();
        double lag = w.cam->glide_lag().x;
        EXPECT_GT(lag, last) << "frame " << i;
        EXPECT_LE(lag - last, first_step + 1e-9) << "easing out: no step beats the first";
        last = lag;
    }
    w.step(3);
    EXPECT_EQ(w.cam->glide_lag(), Vec2{});
    Vec2 drawn = w.cam->drawn_transform().xform({1640, 360});
    EXPECT_NEAR(drawn.x, 640.0, 1e-9);
}
