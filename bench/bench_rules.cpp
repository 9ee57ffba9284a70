/*
 * Times two scoring rules on a live game state, each with the trace off and on. A Run connects its
 * listeners before it sets the difficulty and resets the stats, so the timed calls also pay for
 * signal delivery.
 */
#include <benchmark/benchmark.h>

#include "engine/core/trace.hpp"
#include "game/globals/gamestate.hpp"

using namespace vw;
using namespace vw::game;

namespace {

// A Normal run with listeners shaped like the HUD's; range(0) = 1 writes the trace to /dev/null.
struct Run {
    explicit Run(const benchmark::State& state) {
        if (state.range(0) != 0) Trace::get().open("/dev/null");
        // The listeners capture `this`, so a Run must stay where it was built.
        gs.score_changed.connect([this](double, double n, bool) { shown = n; });
        gs.bonus_changed.connect([this](double b, Color) { shown += b; });
        gs.pallete_changed.connect([this] { shown += 1; });
        gs.set_difficulty(DIFFICULTY::NORMAL);
        gs.reset_stats(0);
    }
    // The trace is shared by the whole process; closing it keeps a traced run from slowing the
    // untraced one after it.
    ~Run() { Trace::get().close(); }
    GameState gs;
    double shown = 0;
};

} // namespace

static void BM_AddScore(benchmark::State& state) {
    Run run(state);
    for (auto _ : state) {
        run.gs.add_score(1.4);
        benchmark::DoNotOptimize(run.shown);
    }
}
BENCHMARK(BM_AddScore)->Arg(0)->Arg(1)->ArgName("traced");

static void BM_CalcSpecialHat(benchmark::State& state) {
    Run run(state);
    int64_t specials = 0;
    for (auto _ : state) {
        // Written straight to the field, so the cost of add_score and its signals stays out of
        // this timing.
        run.gs.stats.score += 350; // a few specials among many single hats, as in play
        specials += run.gs.calc_special_hat() != SPECIAL_KIND::NONE ? 1 : 0;
    }
    benchmark::DoNotOptimize(specials);
    state.counters["special_share"] =
        static_cast<double>(specials) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CalcSpecialHat)->Arg(0)->Arg(1)->ArgName("traced");
