/*
 * Times the engine's frequent work by itself: emitting a signal, stepping a tween, running a frame
 * of a tree and building its draw list. Each benchmark sets up outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include "engine/anim/tween.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/draw/render_tree.hpp"
#include "tests/support/frame_tree.hpp"

using namespace vw;

static void BM_SignalEmit4Listeners(benchmark::State& state) {
    Signal<double, double> sig;
    // Each listener adds 1.0 - 0.5, so one emit adds 2.0; the sum gives the calls a result that
    // must be kept.
    double sink = 0;
    for (int i = 0; i < 4; ++i)
        sig.connect([&sink](double a, double b) { sink += a - b; });
    for (auto _ : state) {
        sig.emit(1.0, 0.5);
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_SignalEmit4Listeners);

static void BM_TweenStep8Interpolations(benchmark::State& state) {
    Tween tw;
    double v[8] = {};
    for (int i = 0; i < 8; ++i)
        tw.interpolate_value("k", 0, 1, 1.0, Trans::Quad, Ease::InOut,
                             [&v, i](double x) { v[i] = x; });
    // Without repeating, the one-second tween would end after about 60 steps and the remaining
    // passes would time a finished one.
    tw.set_repeat(true);
    tw.start();
    for (auto _ : state) {
        tw.step(1.0 / 60);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_TweenStep8Interpolations);

static void BM_FrameOf1000NodeTree(benchmark::State& state) {
    SceneTree tree;
    tree.set_current_scene(test::make_busy_scene(1000));
    for (auto _ : state)
        tree.frame(1.0 / 60);
}
BENCHMARK(BM_FrameOf1000NodeTree);

static void BM_DrawListOf1000NodeTree(benchmark::State& state) {
    SceneTree tree;
    tree.set_current_scene(test::make_busy_scene(1000));
    RenderQueue q;
    for (auto _ : state) {
        // The tree is not stepped between passes, so the cost of a frame's logic stays out of this
        // figure.
        render_tree(tree, q);
        benchmark::DoNotOptimize(q.commands().data());
    }
}
BENCHMARK(BM_DrawListOf1000NodeTree);
