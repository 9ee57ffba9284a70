// Steady play through the frame loop allocates nothing: hats spawn, catch the spell, spin out and
// are freed, effects and streaks come and go, the wizard animates and sounds play.
#include <sstream>

#include "game/env/bot.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/test_env_support.hpp"

namespace vw::test_env {
namespace {

constexpr int WARM_UP_FRAMES = 300; // the first hops grow the field's lists to their working size
constexpr int COUNTED_FRAMES = 1200;

TEST_F(PlayField, SteadyPlayAllocatesNothingWithOrWithoutATrace) {
    if (!test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    tree.root()->make_child<Bot>(1.0, 11, 0, DIFFICULTY::NORMAL, nullptr);
    MainScene* s = start_run();
    frames(WARM_UP_FRAMES);
    const char* seen[] = {"hat_spawned", "hat_freed", "zap", "sound", "wizard"};
    for (bool traced : {true, false}) {
        std::vector<size_t> before;
        for (const char* ev : seen)
            before.push_back(lines(ev).size());
        if (!traced) Trace::get().close();
        size_t allocations = 0;
        std::ostringstream per_frame; // "frame:count" for each frame that allocated
        double caught_before = GAMESTATE->progress.lifetime_num_hats_hit;
        for (int i = 0; i < COUNTED_FRAMES; ++i) {
            size_t n;
            {
                test::AllocCounter counter;
                frame();
                n = counter.count();
            }
            allocations += n;
            if (n) per_frame << tree.frame_count() - 1 << ':' << n << ' ';
        }
        EXPECT_EQ(allocations, 0u)
            << (traced ? "traced" : "untraced") << "; frame:allocations " << per_frame.str();
        EXPECT_GE(GAMESTATE->progress.lifetime_num_hats_hit - caught_before, 8)
            << "the bot kept catching";
        EXPECT_EQ(s->run_state(), MainScene::RunState::Playing);
        for (size_t i = 0; traced && i < before.size(); ++i)
            EXPECT_GT(lines(seen[i]).size(), before[i]) << seen[i] << " during the count";
    }
}

} // namespace
} // namespace vw::test_env
