#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/physics/area2d.hpp"
#include "tests/support/play_scene.hpp"

using namespace vw;

namespace {
// The play scene after a second of play: every emitter full, the ring in motion.
void warm(SceneTree& tree, RenderQueue& q) {
    tree.set_current_scene(test::make_play_scene());
    for (int i = 0; i < 60; ++i) {
        tree.frame(1.0 / 60);
        render_tree(tree, q);
    }
}
} // namespace

// The draw list of the typical reference scene's load: backdrop, 16 sprites, 400 particles.
static void BM_DrawListPlayScene(benchmark::State& state) {
    SceneTree tree;
    RenderQueue q;
    warm(tree, q);
    for (auto _ : state) {
        render_tree(tree, q);
        benchmark::DoNotOptimize(q.vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(q.vertices().size());
    state.counters["commands"] = static_cast<double>(q.commands().size());
}
BENCHMARK(BM_DrawListPlayScene);

// Logic of one frame of that scene: turning sprites, animations, 400 particles, areas, notices.
static void BM_FramePlayScene(benchmark::State& state) {
    SceneTree tree;
    RenderQueue q;
    warm(tree, q);
    for (auto _ : state)
        tree.frame(1.0 / 60);
}
BENCHMARK(BM_FramePlayScene);

static void BM_Particles400Step(benchmark::State& state) {
    Particles p("p", 400);
    p.set_lifetime(1.0);
    p.set_initial_velocity(100, 0.5);
    for (int i = 0; i < 60; ++i)
        p.step(1.0 / 60);
    for (auto _ : state) {
        p.step(1.0 / 60);
        benchmark::DoNotOptimize(p.live_count());
    }
}
BENCHMARK(BM_Particles400Step);

// One overlap pass over 10 hexagon areas, neighbours overlapping.
static void BM_AreaStep10(benchmark::State& state) {
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node2D>("scene"));
    const std::vector<Vec2> hexagon = {{40, 0},  {20, 34},   {-20, 34},
                                       {-40, 0}, {-20, -34}, {20, -34}};
    for (int i = 0; i < 10; ++i) {
        auto* a = tree.current_scene()->make_child<Area2D>();
        a->set_polygon(hexagon);
        a->set_position(Vec2::from_angle(i * TAU / 10) * 110);
    }
    Area2D::step_all(tree);
    for (auto _ : state) {
        Area2D::step_all(tree);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AreaStep10);
