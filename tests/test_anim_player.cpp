/*
 * Checks how an animation player feeds setters, fires timed calls and reports its end. Most tests
 * step a Puppet's player by hand and compare the fields its tracks write, along with a log that
 * keeps calls and finish signals in the order they came. One test lets a SceneTree's frames do the
 * stepping instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/core/scene_tree.hpp"

using namespace vw;

namespace {
// The setters capture this, so a Puppet must stay where it was built. player is declared last and
// so destroyed first, while the fields its callbacks write still exist.
struct Puppet {
    int frame = -1;
    double alpha = 0;
    Vec2 pos{};
    bool shown = false;
    std::vector<std::string> log;
    AnimationPlayer player;

    Puppet() {
        // A 25-frame sheet whose shown frame is the whole part of the value.
        player.add_animation("cast", 0.9)
            .track<double>([this](double v) { frame = static_cast<int>(v); },
                           {{0, 0.0}, {0.9, 24.0}})
            .track<Vec2>([this](Vec2 p) { pos = p; }, {{0.3, {0, 0}}, {0.6, {30, 60}}})
            .track<double>([this](double v) { shown = v > 0; }, {{0, 0.0}, {0.5, 1.0}},
                           Animation::Interp::Discrete)
            .call(0.0, [this] { log.push_back("start"); })
            .call(0.9, [this] { log.push_back("end"); });
        player.add_animation("loop", 0.5, true)
            .track<double>([this](double v) { alpha = v; }, {{0, 0.0}, {0.5, 1.0}})
            .call(0.0, [this] { log.push_back("lap"); });
        player.animation_finished.connect(
            [this](const std::string& n) { log.push_back("done " + n); });
    }
    // Rounds to whole 1/60 s steps: 0.46 s is 27.6 steps and runs as 28.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            player.advance(1.0 / 60);
    }
};
} // namespace

TEST(AnimationPlayer, TracksFeedSettersBetweenKeys) {
    Puppet p;
    ASSERT_TRUE(p.player.play("cast"));
    // play itself applies the keys and calls at time 0; nothing has been advanced yet.
    EXPECT_EQ(p.frame, 0);
    EXPECT_EQ(p.log, (std::vector<std::string>{"start"}));
    struct Step {
        double until;
        int frame;
        Vec2 pos;
        bool shown;
    };
    // The sheet gains 24 frames in 0.9 s, so 0.2 s gives 5.33, shown as 5. At 0.45 s the position
    // is halfway between its keys at 0.3 and 0.6; outside them it holds the nearest key. shown is
    // discrete and flips at 0.5 without passing through values between.
    const Step steps[] = {{0.2, 5, {0, 0}, false},
                          {0.45, 12, {15, 30}, false},
                          {0.6, 16, {30, 60}, true},
                          {0.9, 24, {30, 60}, true}};
    double at = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.until);
        p.player.advance(s.until - at);
        at = s.until;
        EXPECT_EQ(p.frame, s.frame);
        EXPECT_NEAR(p.pos.x, s.pos.x, 1e-9);
        EXPECT_NEAR(p.pos.y, s.pos.y, 1e-9);
        EXPECT_EQ(p.shown, s.shown);
    }
    EXPECT_EQ(p.log, (std::vector<std::string>{"start", "end", "done cast"}));
    EXPECT_FALSE(p.player.is_playing());
    EXPECT_EQ(p.player.current_animation(), "");
}

TEST(AnimationPlayer, FinishedComesOnceAndLoopsNeverFinish) {
    Puppet p;
    p.player.play("cast");
    p.run(3.0);
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "done cast"), 1);
    p.log.clear();
    p.player.play("loop");
    p.run(1.25);
    EXPECT_TRUE(p.player.is_playing());
    EXPECT_EQ(p.player.current_animation(), "loop");
    // One lap call comes from play and one from each wrap, at 0.5 and 1.0 s. The run ends 0.25 s
    // into the third lap, hence alpha 0.5.
    EXPECT_EQ(p.log, (std::vector<std::string>{"lap", "lap", "lap"}));
    EXPECT_NEAR(p.alpha, 0.5, 1e-6);
}

TEST(AnimationPlayer, SpeedStopAndRestart) {
    Puppet p;
    p.player.set_playback_speed(2.0);
    p.player.play("cast");
    p.run(0.46); // 0.9 s of animation and a step to spare
    EXPECT_FALSE(p.player.is_playing());
    EXPECT_EQ(p.frame, 24);
    p.player.set_playback_speed(1.0);
    p.player.play("cast");
    p.run(0.3);
    p.player.stop();
    int held = p.frame;
    p.run(1.0);
    EXPECT_EQ(p.frame, held);
    // The one finish is from the double-speed run; stopping midway reports none.
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "done cast"), 1);
    p.player.play("cast");
    p.run(0.1);
    p.player.play("cast"); // restarts, even while playing
    EXPECT_EQ(p.frame, 0);
    EXPECT_DOUBLE_EQ(p.player.position(), 0.0);
    // A failed play leaves the current animation as it was.
    EXPECT_FALSE(p.player.play("missing"));
    EXPECT_EQ(p.player.current_animation(), "cast");
}

TEST(AnimationPlayer, FinishedListenerMayChainTheNextAnimation) {
    Puppet p;
    p.player.animation_finished.connect([&](const std::string& n) {
        // Starts an animation from inside the finish signal. A player that cleared its state after
        // signalling would wipe out the loop just started.
        if (n == "cast") p.player.play("loop");
    });
    p.player.play("cast");
    p.run(1.0);
    EXPECT_EQ(p.player.current_animation(), "loop");
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "done cast"), 1);
}

TEST(AnimationPlayer, RunsOnTheFrameClockInTheTree) {
    SceneTree tree;
    auto scene = std::make_unique<Node>("scene");
    auto* player = scene->make_child<AnimationPlayer>("anim");
    double v = 0;
    player->add_animation("fade", 1.0)
        .track<double>([&](double x) { v = x; }, {{0, 0.0}, {1, 1.0}});
    // Moving the scene passes on ownership without moving the nodes, so player stays valid.
    tree.set_current_scene(std::move(scene));
    player->play("fade");
    for (int i = 0; i < 30; ++i)
        tree.frame(1.0 / 60);
    EXPECT_NEAR(v, 0.5, 1e-9);
}

// A stall of any length, or a time that is no number, fires a lap or two, not one for every
// lap it spans, and the loop goes on from its start.
TEST(AnimationPlayer, ALoopSteppedByAnyLengthEndsAndPlaysOn) {
    for (double stall : {1e9, 1e308, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(stall);
        Puppet p;
        p.player.play("loop");
        // Drops the lap that play fired, leaving those of the stall.
        p.log.clear();
        p.player.advance(stall);
        EXPECT_LE(p.log.size(), 2u);
        p.log.clear();
        p.run(1.25);
        // The loop went on from its start without a new play, so the wraps at 0.5 and 1.0 s give
        // two laps here, not three.
        EXPECT_EQ(p.log, (std::vector<std::string>{"lap", "lap"}));
        EXPECT_NEAR(p.alpha, 0.5, 1e-6);
    }
}
