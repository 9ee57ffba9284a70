// The hat-hop loop through the frame loop: catches, casts, misses, pairs, turns and the shake.
#include <algorithm>
#include <cmath>

#include "engine/draw/camera2d.hpp"
#include "game/env/effects.hpp"
#include "tests/test_env_support.hpp"

namespace vw::test_env {
namespace {

TEST_F(PlayField, FirstHatCatchesTheSpellWithoutATapAndScoresZero) {
    MainScene* s = start_run();
    ASSERT_TRUE(frames_until([&] { return holder() != nullptr; }, 5));
    Hat* first = holder();
    EXPECT_TRUE(first->facing_opposite());
    EXPECT_TRUE(lines("spell_cast").empty());
    auto scores = lines("score_changed");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0]["old"], 0.0);
    EXPECT_EQ(scores[0]["new"], 0.0);
    EXPECT_EQ(GAMESTATE->stats.bonus, 1.0);
    EXPECT_EQ(GAMESTATE->stats.num_hats, 1);
    auto captured = lines("hat_captured");
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_FALSE(captured[0]["reversed"]);
    // No streak, no shake, no hit sound, no points label, no burst.
    EXPECT_TRUE(lines("zap").empty());
    EXPECT_EQ(s->trauma, 0.0);
    EXPECT_FALSE(contains(sounds(), "spell_hit0") || contains(sounds(), "spell_hit1") ||
                 contains(sounds(), "spell_hit2"));
    EXPECT_FALSE(first->find_as<Label>("points_gained_lbl")->visible());
    EXPECT_EQ(first->special_fx().get(), nullptr) << "the first hat's burst dies out unseen";
    EXPECT_NEAR(first->hat_area().rotation_degrees(), 180.0, 2.0);
    EXPECT_EQ(first->find_as<Node2D>("pivot")->rotation(), 0.0)
        << "the first hat's pivot is never turned";
    // The spawn decision at score 0 gives a single hat ahead.
    frame();
    ASSERT_EQ(hats_ahead().size(), 1u);
    auto spawned = lines("hat_spawned");
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[1]["special"], -1);
    double dx = spawned[1]["x"].get<double>() - spawned[0]["x"].get<double>();
    double dy = spawned[1]["y"].get<double>() - spawned[0]["y"].get<double>();
    EXPECT_GE(dx, 550.0);
    EXPECT_LE(dx, 900.0);
    EXPECT_LE(std::abs(dy), 205.0);
}

TEST_F(PlayField, ACastFliesAndTheHatAheadCatchesAndScores) {
    MainScene* s = start_run();
    frames(2);
    Hat* first = holder();
    Hat* next = hats_ahead().at(0);
    Handle<Hat> first_h = first->handle<Hat>();
    hop_to(*next);
    auto casts = lines("spell_cast");
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_NEAR(std::hypot(casts[0]["vx"].get<double>(), casts[0]["vy"].get<double>()), 1520.0,
                1e-6);
    // Camera and wizard stand on the catching hat's hit area.
    auto cams = lines("camera");
    Vec2 area = next->hat_area().global_position();
    EXPECT_NEAR(s->camera->position().x, cams.back()["x"].get<double>(), 1e-9);
    EXPECT_NEAR((s->wizard->position() - s->camera->position()).length(), 0.0, 1e-9);
    EXPECT_LT((s->camera->position() - area).length(), 40.0);
    auto anims = wizard_anims();
    ASSERT_GE(anims.size(), 4u);
    EXPECT_EQ(anims[anims.size() - 2], "DISAPPEAR");
    EXPECT_EQ(anims.back(), "FAST_APPEAR");
    // Scored with bonus 1 and the wand's multiplier; streak, shake and a hit sound.
    auto scores = lines("score_changed");
    EXPECT_DOUBLE_EQ(scores.back()["new"].get<double>(),
                     next->points_worth() * 1.0 * GAMESTATE->score_multiplier());
    auto zaps = lines("zap");
    ASSERT_EQ(zaps.size(), 1u);
    EXPECT_NEAR(zaps[0]["scale_x"].get<double>(),
                (next->position() - s->player->previous_target_pos).length() / 409.6, 1e-9);
    EXPECT_EQ(zaps[0]["color"], "ffffff");
    EXPECT_GT(s->trauma, 0.0);
    std::vector<std::string> snd = sounds();
    EXPECT_TRUE(contains(snd, "spell_cast0") || contains(snd, "spell_cast1"));
    EXPECT_TRUE(contains(snd, "spell_hit0") || contains(snd, "spell_hit1") ||
                contains(snd, "spell_hit2"));
    // The hat it left spins out and frees itself; the streak goes after its animation.
    EXPECT_TRUE(frames_until([&] { return !first_h; }, 60));
    EXPECT_TRUE(frames_until(
        [&] { return lines("zap").size() == 1 && tree.current_scene()->find("zap_fx") == nullptr; },
        60));
}

TEST_F(PlayField, ATapDuringTheSpinInIsIgnoredAndWorksOnceItEnds) {
    start_run();
    ASSERT_TRUE(frames_until([&] { return holder() != nullptr; }, 5));
    ASSERT_FALSE(holder()->ready_to_cast());
    tap();
    frame();
    EXPECT_TRUE(lines("spell_cast").empty());
    EXPECT_NE(holder(), nullptr);
    wait_castable();
    tap();
    tap(); // the second finds no hat and does nothing
    frame();
    EXPECT_EQ(lines("spell_cast").size(), 1u);
}

// Misses: one covered by a heart redirects to the upper hat of the pair standing ahead.
TEST_F(PlayField, AMissCoveredByAHeartRedirectsToTheUpperHatOfAPair) {
    MainScene* s = start_run();
    GAMESTATE->stats.special_heart_rng = -1; // the first spawn decision gives a heart pair
    frames(2);
    Hat* top = s->double_spawn_hat_top.get();
    Hat* bot = s->double_spawn_hat_bot.get();
    ASSERT_TRUE(top && bot);
    EXPECT_TRUE(top->special() == SPECIAL_KIND::HEART || bot->special() == SPECIAL_KIND::HEART);
    EXPECT_LT(top->position().y, bot->position().y);
    GAMESTATE->stats.extra_lives = 1;
    GAMESTATE->stats.bonus = 12;
    wait_castable();
    // Nothing on the line of the cast.
    top->set_position(top->position() + Vec2{0, -3000});
    bot->set_position(bot->position() + Vec2{0, 3000});
    Vec2 left_from = holder()->hat_area().global_position();
    tap();
    ASSERT_TRUE(frames_until([&] { return !lines("spell_failed").empty(); }, 200));
    EXPECT_EQ(lines("spell_failed").size(), 1u);
    EXPECT_EQ(GAMESTATE->stats.extra_lives, 0);
    EXPECT_EQ(GAMESTATE->stats.bonus, 0.0);
    EXPECT_TRUE(contains(sounds(), "combo_lost"));
    EXPECT_LT((s->wizard->position() - left_from).length(), 1e-9) << "the wizard comes back there";
    // The redirect gesture takes 0.3 s + 0.9 s = 72 frames from the retargeting's start, then the
    // spell goes for the upper hat.
    ASSERT_TRUE(frames_until([&] { return !lines("redirect").empty(); }, 120));
    int retarget_at = -1;
    for (const Json& j : lines("wizard"))
        if (j["anim"] == "APPEAR_TO_RETARGET") retarget_at = j["f"];
    Json r = lines("redirect")[0];
    EXPECT_EQ(r["target"], top->id());
    EXPECT_EQ(r["f"].get<int>() - retarget_at, 72);
    Vec2 v{r["vx"], r["vy"]};
    EXPECT_NEAR(v.length(), 1520.0, 1e-6);
    EXPECT_TRUE(spell()->is_retargeting);
    auto anims = wizard_anims();
    std::vector<std::string> tail(anims.end() - 4, anims.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"DISAPPEAR", "APPEAR_TO_RETARGET", "CAST_SPELL",
                                              "RETARGET_SPELL_LOOP"}));
    // It flies on at 836 px/s past the screen's edge and is caught; the pair is cleaned up.
    Handle<Hat> bot_h = bot->handle<Hat>();
    ASSERT_TRUE(frames_until([&] { return holder() == top; }, 400));
    EXPECT_FALSE(spell()->is_retargeting);
    EXPECT_EQ(spell()->rotation(), 0.0);
    // The pair's slots were emptied; the spawn at the end of the frame fills the top one anew.
    EXPECT_NE(s->double_spawn_hat_top.get(), top);
    EXPECT_FALSE(s->double_spawn_hat_bot);
    ASSERT_TRUE(bot_h);
    EXPECT_TRUE(bot_h->should_free());
    EXPECT_TRUE(frames_until([&] { return !bot_h; }, 60));
    EXPECT_EQ(lines("spell_failed").size(), 1u) << "a redirected flight never reports a miss";
}

// A miss stops the spell where it left the screen, and a hat may drift onto it there. It does
// not catch it then: with a heart the redirect starts and that hat catches the spell, which flies
// from it at the next cast; with none the run still ends.
TEST_F(PlayField, AHatDriftingOntoTheStoppedSpellWaitsForTheRedirect) {
    for (int hearts : {1, 0}) {
        SCOPED_TRACE(hearts);
        MainScene* s = start_run();
        frames(2);
        GAMESTATE->stats.extra_lives = hearts;
        wait_castable();
        Hat* ahead = hats_ahead().at(0);
        Handle<Hat> ahead_h = ahead->handle<Hat>();
        ahead->set_position(ahead->position() + Vec2{0, 4000});
        size_t failed = lines("spell_failed").size();
        tap();
        ASSERT_TRUE(frames_until([&] { return lines("spell_failed").size() > failed; }, 200));
        ahead->set_position(spell()->global_position());
        frames(10);
        EXPECT_EQ(holder(), nullptr) << "no catch while stopped";
        if (hearts == 0) {
            EXPECT_TRUE(
                frames_until([&] { return s->run_state() == MainScene::RunState::RunOver; }, 400));
            continue;
        }
        ASSERT_TRUE(frames_until([&] { return holder() == ahead_h.get(); }, 200));
        wait_castable();
        tap();
        frame();
        Vec2 cast_at = spell()->global_position();
        frames(3);
        EXPECT_NEAR((spell()->global_position() - cast_at).length(), 3 * 1520.0 / 60, 1e-6);
    }
}

TEST_F(PlayField, CatchingEitherHatOfAPairDismissesTheOther) {
    for (bool take_top : {true, false}) {
        MainScene* s = start_run();
        GAMESTATE->stats.special_tome_rng = -1; // a tome pair first, and no heart pair after it
        GAMESTATE->stats.special_heart_rng = 1e9;
        frames(2);
        Hat* top = s->double_spawn_hat_top.get();
        Hat* bot = s->double_spawn_hat_bot.get();
        ASSERT_TRUE(top && bot);
        Hat* taken = take_top ? top : bot;
        Hat* other = take_top ? bot : top;
        Handle<Hat> other_h = other->handle<Hat>();
        Handle<HatFx> other_fx = other->special_fx();
        bool other_special = other->special() != SPECIAL_KIND::NONE;
        other->set_position(other->position() + Vec2{0, 3000}); // off the line of the cast
        hop_to(*taken);
        Vec2 root = taken->position();
        EXPECT_NE(s->double_spawn_hat_top.get(), top);
        EXPECT_NE(s->double_spawn_hat_top.get(), bot);
        EXPECT_FALSE(s->double_spawn_hat_bot);
        ASSERT_TRUE(other_h);
        EXPECT_TRUE(other_h->should_free());
        frame();
        // A glow fades for 3 s; a burst vanishes at once.
        EXPECT_EQ(static_cast<bool>(other_fx), other_special);
        EXPECT_TRUE(frames_until([&] { return !other_h; }, 60));
        // The next spawn decision is made from the captured hat's root.
        Hat* ahead = hats_ahead().at(0);
        EXPECT_GE(ahead->position().x - root.x, 550.0);
        EXPECT_LE(ahead->position().x - root.x, 900.0);
        tree.set_current_scene(nullptr);
    }
}

TEST_F(PlayField, TheLastMissEndsTheRunAfterTheLament) {
    MainScene* s = start_run();
    frames(2);
    wait_castable();
    for (Hat* h : hats_ahead())
        h->set_position(h->position() + Vec2{0, 4000});
    tap();
    ASSERT_TRUE(frames_until([&] { return !lines("spell_failed").empty(); }, 200));
    EXPECT_TRUE(contains(sounds(), "lost_pop"));
    EXPECT_EQ(s->run_state(), MainScene::RunState::Lamenting);
    ASSERT_TRUE(frames_until([&] { return !lines("run_end").empty(); }, 400));
    auto anims = wizard_anims();
    std::vector<std::string> tail(anims.end() - 4, anims.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"DISAPPEAR", "APPEAR_LOST", "LOST_UPSET",
                                              "LOST_USPET_LOOP"}));
    EXPECT_TRUE(contains(sounds(), "nooo"));
    EXPECT_TRUE(lines("redirect").empty());
    auto* lament = s->wizard->find_as<Label>("lost_msg_lbl");
    ASSERT_NE(lament, nullptr);
    EXPECT_TRUE(std::find_if(Wizard::possible_lost_msgs.begin(), Wizard::possible_lost_msgs.end(),
                             [&](const char* m) { return lament->text() == m; }) !=
                Wizard::possible_lost_msgs.end());
    // 0.3 s + 1.04 s + the timer after the miss; the progress is saved; the spell forgets.
    int failed_at = lines("spell_failed")[0]["f"];
    Json end = lines("run_end")[0];
    EXPECT_NEAR(end["f"].get<int>() - failed_at, (0.3 + 1.04 + Wizard::DELAY_END) * 60, 3);
    EXPECT_EQ(end["score"], GAMESTATE->stats.score);
    EXPECT_EQ(end["highscore"], GAMESTATE->rules.highscore);
    EXPECT_EQ(end["difficulty"], 1);
    auto written = lines("file_written");
    EXPECT_EQ(written.back()["file"], "data.save");
    EXPECT_EQ(s->run_state(), MainScene::RunState::RunOver);
    EXPECT_EQ(holder(), nullptr);
}

// Turns are counted since the capture, whichever way the hat spins: the first hat of a run turns
// its own way, a hat the spell comes into below its middle the other way round.
TEST_F(PlayField, TheOrbitLimitComesEvery450DegreesOnNormalBothWays) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "the first hat");
        start_run();
        ASSERT_TRUE(frames_until([&] { return holder() != nullptr; }, 5));
        if (reversed) {
            frames(2);
            hop_to(*hats_ahead().at(0), 40);
        }
        ASSERT_EQ(lines("hat_captured").back()["reversed"], reversed);
        Hat* hat = holder();
        EXPECT_EQ(hat->rotation_speed() < 0, reversed);
        GAMESTATE->stats.bonus = 9;
        // The count starts at the capture and again at each limit.
        double expected = TAU * 1.25 / std::abs(hat->rotation_speed()) * 60.0;
        for (int limit = 0; limit < 2; ++limit) {
            size_t before = lines("orbit_limit_reached").size();
            int from = static_cast<int>(tree.frame_count());
            ASSERT_TRUE(
                frames_until([&] { return lines("orbit_limit_reached").size() > before; }, 600));
            int frames_taken = static_cast<int>(tree.frame_count()) - from;
            EXPECT_NEAR(frames_taken, expected, 2.0) << "limit " << limit;
            EXPECT_EQ(GAMESTATE->stats.bonus, 1.0);
        }
        tree.set_current_scene(nullptr);
    }
}

TEST_F(PlayField, TheShakeFollowsThePreference) {
    for (bool on : {true, false}) {
        SETTINGS->s_enable_screenshake = on;
        MainScene* s = start_run();
        frames(2);
        Hat* next = hats_ahead().at(0);
        double peak = 0;
        wait_castable();
        wait_aim_ahead();
        place_on_aim(*next);
        tap();
        for (int i = 0; i < 90; ++i) {
            frame();
            peak = std::max(peak, std::abs(s->camera->rotation_degrees()));
            EXPECT_LE(s->trauma, 1.0);
        }
        EXPECT_EQ(peak > 0.0, on);
        if (!on) {
            EXPECT_EQ(s->trauma, 0.0);
        }
        EXPECT_LE(peak, 4.0);
        tree.set_current_scene(nullptr);
    }
}

} // namespace
} // namespace vw::test_env
