/*
 * Checks the rules of a run in GameState: difficulty presets, scoring and combo, levels, palettes,
 * special hats, hearts and the trace lines they leave. The fixture connects recorders to the
 * service's signals, so a test drives gs directly and then compares its fields with the events
 * that arrived. Tests that need a run under way call start_run, which applies a preset, resets the
 * stats and drops the events raised by the reset. Parameterised suites carry tables of expected
 * values. Random draws are checked either by replaying a second Rng from the same seed or by
 * sampling them against their ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/trace.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "support/alloc_counter.hpp"
#include "support/fresh_runtime.hpp"
#include "support/trace_capture.hpp"

using namespace vw;
using namespace vw::game;
using nlohmann::json;

namespace {

// Compares colours as text. The buffer holds six hex digits and the terminator, so alpha is not
// part of the result and needs a check of its own.
std::string hex(const Color& c) {
    char out[7];
    c.to_hex(out);
    return out;
}

// A fresh run-state service with every event recorded (the sounds it asks for among them) and
// the trace written to a file of this test's own.
class GameStateTest : protected test::FreshRuntime, public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the draws of each test repeatable. Tests that replay the stream set
        // their own value before reset_stats, which seeds the generator from it.
        runtime.seed_sequence = 1000;
        // The Fx value is used as an index into the sound list, and the name found there is what
        // gets recorded. Expectations on sounds therefore depend on the enum and the list keeping
        // the same order.
        gs.fx_requested.connect([this](Fx f) {
            fx.emplace_back(Audio::available_sounds()[static_cast<size_t>(f)].name);
        });
        gs.score_changed.connect([this](double o, double n, bool tome) {
            scores.push_back({o, n, tome});
        });
        gs.bonus_changed.connect([this](double b, Color c) { bonuses.push_back({b, hex(c)}); });
        gs.new_highscore.connect([this] { ++highscores; });
        gs.extra_life_gained.connect([this](int64_t n) { gained.push_back(n); });
        gs.extra_life_lost.connect([this](int64_t n) { lost.push_back(n); });
        gs.pallete_changed.connect([this] { ++palettes; });
    }

    // The preset has to come first, because reset_stats draws the first heart and tome thresholds
    // from the limits it sets. The events are cleared last, since the reset itself raises
    // pallete_changed and would otherwise count as one palette too many.
    void start_run(int64_t difficulty) {
        gs.set_difficulty(difficulty_of(difficulty));
        gs.reset_stats(0);
        clear_events();
    }
    // The fx list is not emptied here, so sounds() covers the whole test, even across several
    // calls of start_run.
    void clear_events() {
        scores.clear();
        bonuses.clear();
        gained.clear();
        lost.clear();
        highscores = 0;
        palettes = 0;
    }
    // With the default single point, a multiplier of 10 and a combo starting at 0, the captures
    // add 0, 10, 20 and so on. That gives 5 * n * (n - 1) in all until the combo reaches its cap.
    void capture(int n, double points = 1.0) {
        for (int i = 0; i < n; ++i)
            gs.add_score(points);
    }

    std::vector<json> trace_lines(const std::string& ev = "") const { return trace.lines(ev); }
    const std::vector<std::string>& sounds() const { return fx; }

    // Keeps the score on both sides of a change, so a test can check the amount added as well as
    // the total. The flag tells a flat tome bonus from a normal capture.
    struct ScoreEvent {
        double old_score, new_score;
        bool tome;
    };
    struct BonusEvent {
        double bonus;
        std::string color;
    };

    // gtest builds a new fixture object for each test, so each one starts with its own service and
    // empty recorders.
    GameState gs;
    test::TraceCapture trace;
    std::vector<ScoreEvent> scores;
    std::vector<BonusEvent> bonuses;
    std::vector<int64_t> gained, lost;
    std::vector<std::string> fx;
    int highscores = 0;
    int palettes = 0;
};

} // namespace

// ---- Run state, presets and palettes ----

TEST_F(GameStateTest, FreshServiceHoldsTheScheduleOfMultiplierTen) {
    EXPECT_EQ(gs.name(), "GAMESTATE");
    EXPECT_EQ(gs.rules.selected_difficulty, DIFFICULTY::NORMAL);
    EXPECT_DOUBLE_EQ(gs.rules.GS_orbit_limit_tau_mult, 1.25);
    EXPECT_DOUBLE_EQ(gs.score_multiplier(), 10);
    // These are the values held before a preset is applied: 15, 30, 50 and 15 times the multiplier
    // 10. Setting Normal replaces the last three with 3500, 5800 and 1750, as the preset table
    // below shows.
    EXPECT_DOUBLE_EQ(gs.rules.specials_after_score, 150);
    EXPECT_DOUBLE_EQ(gs.rules.special_heart_max_per_score, 300);
    EXPECT_DOUBLE_EQ(gs.rules.special_tome_max_per_score, 500);
    EXPECT_DOUBLE_EQ(gs.rules.special_tome_bonus_score, 150);
    EXPECT_EQ(gs.stats.hats_per_level, 3);
    EXPECT_EQ(gs.max_extra_lives, 3);
    EXPECT_EQ(gs.bonus_hearts_limit, 3);
    EXPECT_EQ(gs.times_seen_rewarded_ad_limit, 2);
    EXPECT_FALSE(gs.HAT);
}

// One row holds the multiplier in force when the preset is applied and the values that must
// follow. The four score limits scale with it, for example 3500 * 11 / 10 = 3850, while tau and
// the highscore depend on the difficulty alone.
struct PresetCase {
    double m;
    int64_t difficulty;
    double after, heart, tome, tome_bonus, tau, highscore;
};

class PresetTest : public GameStateTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTest, AppliesTheRowOfTheDifficultyScaledByTheMultiplier) {
    const PresetCase& c = GetParam();
    // Three different values, so that loading the best score of the wrong difficulty shows up.
    gs.progress.easier_diff_highscore = 111;
    gs.progress.normal_diff_highscore = 222;
    gs.progress.harder_diff_highscore = 333;
    // The multiplier goes in before the difficulty, because the limits are computed from it at the
    // moment the preset is applied.
    gs.use_wand_multiplier(c.m);
    gs.set_difficulty(difficulty_of(c.difficulty));
    EXPECT_EQ(gs.rules.selected_difficulty, difficulty_of(c.difficulty));
    EXPECT_DOUBLE_EQ(gs.rules.specials_after_score, c.after);
    EXPECT_DOUBLE_EQ(gs.rules.special_heart_max_per_score, c.heart);
    EXPECT_DOUBLE_EQ(gs.rules.special_tome_max_per_score, c.tome);
    EXPECT_DOUBLE_EQ(gs.rules.special_tome_bonus_score, c.tome_bonus);
    EXPECT_DOUBLE_EQ(gs.rules.GS_orbit_limit_tau_mult, c.tau);
    EXPECT_DOUBLE_EQ(gs.rules.highscore, c.highscore);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetTest,
                         ::testing::Values(PresetCase{10, 0, 10, 1100, 1600, 550, 2.65, 111},
                                           PresetCase{10, 1, 150, 3500, 5800, 1750, 1.25, 222},
                                           PresetCase{10, 2, 150, 8800, 14600, 4400, 0.9, 333},
                                           PresetCase{11, 0, 11, 1210, 1760, 605, 2.65, 111},
                                           PresetCase{11, 1, 165, 3850, 6380, 1925, 1.25, 222},
                                           PresetCase{11, 2, 165, 9680, 16060, 4840, 0.9, 333},
                                           // Every value other than 0 and 1 is Harder.
                                           PresetCase{10, 7, 150, 8800, 14600, 4400, 0.9, 333},
                                           PresetCase{10, -1, 150, 8800, 14600, 4400, 0.9, 333}));

// Pins down when the multiplier is read. The limits are fixed by set_difficulty, so a wand drawn
// later changes what a capture scores but leaves the special schedule where it was: 150 * 11 / 10
// = 165 stays 165 after the switch back to 10.
TEST_F(GameStateTest, PresetKeepsTheMultiplierOfTheRunBefore) {
    gs.use_wand_multiplier(11); // the last hat of the run before drew an 11 wand
    gs.set_difficulty(DIFFICULTY::NORMAL);
    gs.reset_stats(0);
    gs.use_wand_multiplier(10); // every hat of the new run draws a 10 wand
    EXPECT_DOUBLE_EQ(gs.rules.specials_after_score, 165);
    EXPECT_DOUBLE_EQ(gs.rules.special_heart_max_per_score, 3850);
    EXPECT_DOUBLE_EQ(gs.rules.special_tome_max_per_score, 6380);
    EXPECT_DOUBLE_EQ(gs.rules.special_tome_bonus_score, 1925);
    EXPECT_DOUBLE_EQ(gs.score_multiplier(), 10);
}

// The first heart and tome thresholds are each drawn between specials_after_score and their own
// maximum. Drawing 300 runs per difficulty makes a band that is too wide likely to show.
TEST_F(GameStateTest, FirstThresholdsLieInTheirBandsOnEveryDifficulty) {
    struct Row {
        int64_t difficulty;
        double after, heart, tome;
    };
    for (const Row& r : {Row{0, 10, 1100, 1600}, Row{1, 150, 3500, 5800}, Row{2, 150, 8800, 14600}})
        for (int run = 0; run < 300; ++run) {
            start_run(r.difficulty);
            EXPECT_GE(gs.stats.special_heart_rng, r.after);
            EXPECT_LE(gs.stats.special_heart_rng, r.heart);
            EXPECT_GE(gs.stats.special_tome_rng, r.after);
            EXPECT_LE(gs.stats.special_tome_rng, r.tome);
        }
}

// Replays the reset with a second generator from the same seed. Adding, dropping or swapping a
// draw in reset_stats changes the values that follow it, and so changes what a given seed plays.
TEST_F(GameStateTest, ResetReseedsThenDrawsHeartTomeAndPaletteInThatOrder) {
    runtime.seed_sequence = 77;
    gs.set_difficulty(DIFFICULTY::NORMAL);
    gs.reset_stats(0);
    Rng expected(77);
    EXPECT_DOUBLE_EQ(gs.stats.special_heart_rng, expected.randf_range(150, 3500));
    EXPECT_DOUBLE_EQ(gs.stats.special_tome_rng, expected.randf_range(150, 5800));
    EXPECT_EQ(gs.stats.rng_palette, expected.pick(39));
    // Compares the next raw number of both streams, which shows that the reset consumed exactly
    // these three draws and nothing more.
    EXPECT_EQ(gameplay_rng().randi(), expected.randi());
}

// Dirties the run state first, so that each zero checked afterwards comes from the reset and not
// from a field that was never touched.
TEST_F(GameStateTest, ResetPutsBackTheRunAndKeepsProgressAndPreset) {
    start_run(0);
    capture(40);
    gs.special_hat_effect(SPECIAL_KIND::HEART);
    gs.calc_special_hat();
    gs.leave_run(GameState::Leave::Retry);
    gs.stats.bonus_hearts_used = 2;
    gs.stats.times_seen_rewarded_ad = 1;
    gs.use_wand_multiplier(11);
    // Written to a difficulty other than the one being played. The reset must neither clear it nor
    // load it into rules.highscore.
    gs.progress.normal_diff_highscore = 9000;
    const double lifetime = gs.progress.lifetime_num_hats_hit;
    const double best = gs.rules.highscore;
    gs.stats.color_in_palette = 2;
    // Drops the palette events of the 40 captures, so the count below belongs to the reset alone.
    clear_events();

    gs.reset_stats(0);
    EXPECT_EQ(palettes, 1);
    EXPECT_FALSE(gs.is_retry());
    EXPECT_EQ(gs.stats.bonus_hearts_used, 0);
    EXPECT_EQ(gs.stats.times_seen_rewarded_ad, 0);
    EXPECT_EQ(gs.stats.extra_lives, 0);
    EXPECT_FALSE(gs.stats.is_new_highscore);
    EXPECT_DOUBLE_EQ(gs.stats.score, 0);
    EXPECT_DOUBLE_EQ(gs.stats.bonus, 0);
    EXPECT_EQ(gs.stats.num_hats, 0);
    EXPECT_EQ(gs.stats.level, 0);
    EXPECT_EQ(gs.stats.hats_per_level, 3);
    EXPECT_EQ(gs.stats.special_hearts_spawned, 0);
    EXPECT_EQ(gs.stats.special_tomes_spawned, 0);
    EXPECT_EQ(gs.stats.color_in_palette, 0);
    // Left alone:
    EXPECT_DOUBLE_EQ(gs.progress.lifetime_num_hats_hit, lifetime);
    EXPECT_DOUBLE_EQ(gs.rules.highscore, best);
    EXPECT_DOUBLE_EQ(gs.progress.normal_diff_highscore, 9000);
    // The multiplier belongs to the wand and not to the run, so it outlives the reset.
    EXPECT_DOUBLE_EQ(gs.score_multiplier(), 11);
    EXPECT_DOUBLE_EQ(gs.rules.GS_orbit_limit_tau_mult, 2.65);
    EXPECT_EQ(gs.rules.selected_difficulty, DIFFICULTY::EASIER);
}

// The need per level is 3 plus one for each full ten levels, so starting at level 25 gives 3 + 2 =
// 5. A reset has to derive it from the level passed in rather than fall back to 3.
TEST_F(GameStateTest, ResetFromALaterLevelNeedsMoreCapturesPerLevel) {
    gs.set_difficulty(DIFFICULTY::NORMAL);
    gs.reset_stats(25);
    EXPECT_EQ(gs.stats.level, 25);
    EXPECT_EQ(gs.stats.hats_per_level, 5);
}

struct SpinCase {
    int64_t difficulty;
    int64_t level;
    double rounded;
};

class SpinTest : public GameStateTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinTest, SpinSpeedByLevelToTwoDecimals) {
    const SpinCase& c = GetParam();
    // Only the two inputs of the formula are set, without a preset or reset, which shows that the
    // spin speed needs nothing else from a run.
    gs.rules.selected_difficulty = difficulty_of(c.difficulty);
    gs.stats.level = c.level;
    // The table has two decimals, so the result is rounded the same way before comparing: anything
    // from 1.215 up to just below 1.225 passes as 1.22.
    EXPECT_DOUBLE_EQ(std::round(gs.calc_rotation_speed() * 100) / 100, c.rounded);
}

// Flattens the table into 24 cases, with one row per difficulty and one column per level. The
// columns must stay in the order of the levels array, since the two are paired by index.
std::vector<SpinCase> spin_cases() {
    const int64_t levels[] = {0, 1, 5, 10, 20, 30, 50, 100};
    const double table[3][8] = {{1.10, 1.23, 1.71, 2.23, 3.06, 3.68, 4.48, 5.23},
                                {1.22, 1.38, 1.95, 2.57, 3.49, 4.14, 4.89, 5.46},
                                {1.45, 1.61, 2.18, 2.80, 3.72, 4.37, 5.12, 5.69}};
    std::vector<SpinCase> out;
    for (int64_t d = 0; d < 3; ++d)
        for (int i = 0; i < 8; ++i)
            out.push_back({d, levels[i], table[d][i]});
    return out;
}

INSTANTIATE_TEST_SUITE_P(SpinTable, SpinTest, ::testing::ValuesIn(spin_cases()));

// Works on unrounded speeds, which the table above cannot do. The levels run from 0 to 196 in
// steps of 7, so the fixed gap is also tested between and beyond the tabled ones.
TEST_F(GameStateTest, HarderSpinsAlwaysNormalPlusPointTwoThree) {
    for (int64_t level = 0; level <= 200; level += 7) {
        gs.stats.level = level;
        gs.rules.selected_difficulty = DIFFICULTY::NORMAL;
        const double normal = gs.calc_rotation_speed();
        gs.rules.selected_difficulty = DIFFICULTY::HARDER;
        EXPECT_NEAR(gs.calc_rotation_speed() - normal, 0.23, 1e-12);
    }
}

// Bounds for the drift radius and for the magnitude of its speed. The upper speed grows with the
// spin passed in: at level 0 on Normal it is 1.464, which is 1.2 times the spin of 1.22.
struct DriftCase {
    int64_t difficulty;
    int64_t level;
    double radius_lo, radius_hi, speed_lo, speed_hi;
};

class DriftTest : public GameStateTest, public ::testing::WithParamInterface<DriftCase> {};

// Samples the draws and checks two things: none leaves the range, and the extremes come close to
// both ends. The second catches a range that is too narrow, which a plain bounds check would let
// through.
TEST_P(DriftTest, DrawsCoverTheRangesAndBothSenses) {
    const DriftCase& c = GetParam();
    gs.rules.selected_difficulty = difficulty_of(c.difficulty);
    gs.stats.level = c.level;
    const double spin = gs.calc_rotation_speed();
    // The starting extremes lie far outside the tabled ranges, so the first draw replaces them.
    double r_min = 1e9, r_max = -1e9, s_min = 1e9, s_max = -1e9;
    int negative = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const DriftValues v = gs.calc_outer_orbit_values(spin);
        EXPECT_GE(v.phase, 0);
        EXPECT_LE(v.phase, 360);
        r_min = std::min(r_min, v.radius);
        r_max = std::max(r_max, v.radius);
        // The sign is drawn separately from the size, so the range applies to the absolute value
        // and the sign is counted on its own.
        s_min = std::min(s_min, std::abs(v.speed));
        s_max = std::max(s_max, std::abs(v.speed));
        negative += v.speed < 0 ? 1 : 0;
    }
    const double tol = 0.01; // the table's own rounding
    // The smallest and largest draws must fall within 2 percent of the range from its ends, plus
    // the tolerance. For 10.2 to 11.2 that is 0.03, so the minimum has to lie below 10.23. With
    // 4000 even draws, missing such a strip has a chance of about e^-80.
    const double reach = 0.02 * (c.radius_hi - c.radius_lo) + tol;
    EXPECT_GE(r_min, c.radius_lo - tol);
    EXPECT_LE(r_max, c.radius_hi + tol);
    EXPECT_LT(r_min, c.radius_lo + reach);
    EXPECT_GT(r_max, c.radius_hi - reach);
    const double s_reach = 0.02 * (c.speed_hi - c.speed_lo) + tol;
    EXPECT_GE(s_min, c.speed_lo - tol);
    EXPECT_LE(s_max, c.speed_hi + tol);
    EXPECT_LT(s_min, c.speed_lo + s_reach);
    EXPECT_GT(s_max, c.speed_hi - s_reach);
    // Of 4000 draws, more than 1333 and fewer than 2666 must be negative. The margin is wide
    // enough that a fair coin does not fail it by chance.
    EXPECT_GT(negative, draws / 3);
    EXPECT_LT(negative, draws * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(DriftRanges, DriftTest,
                         ::testing::Values(DriftCase{0, 0, 10.2, 11.2, 0.15, 1.1},
                                           DriftCase{1, 0, 12.44, 14.64, 0.5, 1.464},
                                           DriftCase{2, 0, 12.9, 20.3, 0.8, 2.465},
                                           DriftCase{1, 50, 19.77, 58.63, 0.5, 5.86}));

// Fixes the order in which the generator is used, since another order would give other drifts for
// the same seed. The ranges are those of the Easier row at level 0, where the spin is 1.1.
TEST_F(GameStateTest, DriftDrawsPhaseRadiusSpeedThenSign) {
    gs.rules.selected_difficulty = DIFFICULTY::EASIER;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        gameplay_rng().seed(seed);
        const DriftValues v = gs.calc_outer_orbit_values(1.1);
        Rng r(seed);
        const double phase = r.randf_range(0, 360);
        const double radius = r.randf_range(10.2, 11.2);
        const double speed = r.randf_range(0.15, 1.1);
        EXPECT_DOUBLE_EQ(v.phase, phase);
        EXPECT_NEAR(v.radius, radius, 1e-12);
        // The coin is flipped after the speed has been drawn, and heads makes it negative. The
        // comparison allows a tiny error because the service computes its bounds, while they are
        // literals here.
        EXPECT_NEAR(v.speed, r.coin_flip() ? -speed : speed, 1e-12);
    }
}

// A new palette is an independent pick, so the same key may come twice running. Over 4000 picks
// each of the 39 keys is expected about 103 times, and about as many immediate repeats, so a zero
// in either count points to a changed draw.
TEST_F(GameStateTest, NewPaletteMayRepeatAndPicksAmongAllThirtyNineKeys) {
    std::vector<int> seen(39, 0);
    int repeats = 0;
    for (int i = 0; i < 4000; ++i) {
        const int64_t before = gs.stats.rng_palette;
        // Put on the last colour each time, so the zero below proves that a palette change
        // restarts the cycle.
        gs.stats.color_in_palette = 3;
        gs.new_hat_color_pallete();
        ASSERT_GE(gs.stats.rng_palette, 0);
        ASSERT_LT(gs.stats.rng_palette, 39);
        EXPECT_EQ(gs.stats.color_in_palette, 0);
        ++seen[static_cast<size_t>(gs.stats.rng_palette)];
        repeats += gs.stats.rng_palette == before ? 1 : 0;
    }
    EXPECT_EQ(palettes, 4000);
    EXPECT_GT(repeats, 0);
    for (int count : seen)
        EXPECT_GT(count, 0);
}

TEST_F(GameStateTest, HatColoursCycleThroughThePalette) {
    std::vector<int64_t> taken;
    for (int i = 0; i < 6; ++i) {
        // Read before the step, the way a hat would take its colour: the first gets 0, and the
        // fifth wraps round to 0 again.
        taken.push_back(gs.stats.color_in_palette);
        gs.increment_hat_color();
    }
    EXPECT_EQ(taken, (std::vector<int64_t>{0, 1, 2, 3, 0, 1}));
}

// ---- Scoring, combo tiers and levels ----

TEST_F(GameStateTest, FirstCaptureScoresNothingAndRaisesNoHighscore) {
    start_run(1);
    // Set after start_run, because applying the preset loads the stored best. With a best of 0 the
    // capture still scores 0, which does not beat it.
    gs.rules.highscore = 0;
    const double lifetime = gs.progress.lifetime_num_hats_hit;
    // The combo starts at 0 and is multiplied in before it grows, so 2.0 * 0 * 10 adds nothing.
    // Both events are raised all the same.
    gs.add_score(2.0);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_DOUBLE_EQ(scores[0].old_score, 0);
    EXPECT_DOUBLE_EQ(scores[0].new_score, 0);
    EXPECT_FALSE(scores[0].tome);
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_DOUBLE_EQ(bonuses[0].bonus, 1);
    EXPECT_EQ(bonuses[0].color, "ffffff");
    EXPECT_EQ(gs.stats.num_hats, 1);
    EXPECT_DOUBLE_EQ(gs.progress.lifetime_num_hats_hit, lifetime + 1);
    EXPECT_EQ(highscores, 0);
}

// The expected score sums 10 * (0 + 1 + ... + n-1). Ten captures give 10 * 45 = 450, or 495 with
// multiplier 11. The 41st is the first to count at the cap of 40, reaching 8200, and each one
// after it adds a flat 400.
struct StreakCase {
    int captures;
    double multiplier;
    double score;
    double bonus;
};

class StreakTest : public GameStateTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(StreakTest, StreakScoresFiveNTimesNMinusOneUntilTheCap) {
    const StreakCase& c = GetParam();
    start_run(1);
    gs.use_wand_multiplier(c.multiplier);
    capture(c.captures);
    EXPECT_DOUBLE_EQ(gs.stats.score, c.score);
    EXPECT_DOUBLE_EQ(gs.stats.bonus, c.bonus);
}

INSTANTIATE_TEST_SUITE_P(Streaks, StreakTest,
                         ::testing::Values(StreakCase{1, 10, 0, 1}, StreakCase{2, 10, 10, 2},
                                           StreakCase{3, 10, 30, 3}, StreakCase{10, 10, 450, 10},
                                           StreakCase{41, 10, 5 * 41 * 40, 40},
                                           StreakCase{42, 10, 5 * 41 * 40 + 400, 40},
                                           StreakCase{50, 10, 5 * 41 * 40 + 9 * 400, 40},
                                           // The wand of the hat initialised last counts.
                                           StreakCase{10, 11, 495, 10}));

TEST_F(GameStateTest, CaptureAtTheCapAddsFortyTimesAndRaisesNoBonusEvent) {
    start_run(1);
    // Jumps straight to the cap. The combo cannot grow from there, so no bonus event is due, while
    // the score still rises by 1.5 * 40 * 10 = 600.
    gs.stats.bonus = 40;
    gs.add_score(1.5);
    EXPECT_DOUBLE_EQ(gs.stats.score, 1.5 * 40 * 10);
    EXPECT_TRUE(bonuses.empty());
    EXPECT_DOUBLE_EQ(gs.stats.bonus, 40);
    EXPECT_EQ(gs.combo_tier(), 7);
}

// Ten levels at 3 captures take 30, the next ten at 4 take 40 more, then 50 and 60, which gives
// levels 10, 20, 30 and 40 at 30, 70, 120 and 180 captures. The rows on either side of a step
// catch an error of one, as 33 and 34 do for level 11.
struct LevelCase {
    int captures;
    int64_t level;
    int64_t hats_per_level;
};

class LevelTest : public GameStateTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, LevelsNeedOneCaptureMoreEveryTenLevels) {
    const LevelCase& c = GetParam();
    start_run(1);
    capture(c.captures);
    EXPECT_EQ(gs.stats.level, c.level);
    EXPECT_EQ(gs.stats.hats_per_level, c.hats_per_level);
    // start_run has cleared the palette of the reset, so what is left is one change per level
    // gained.
    EXPECT_EQ(palettes, c.level);
    EXPECT_EQ(std::count(sounds().begin(), sounds().end(), "level_up"), c.level)
        << "every level-up has its sound";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest,
                         ::testing::Values(LevelCase{2, 0, 3}, LevelCase{3, 1, 3},
                                           LevelCase{29, 9, 3}, LevelCase{30, 10, 4},
                                           LevelCase{33, 10, 4}, LevelCase{34, 11, 4},
                                           LevelCase{69, 19, 4}, LevelCase{70, 20, 5},
                                           LevelCase{120, 30, 6}, LevelCase{180, 40, 7}));

TEST_F(GameStateTest, NewHighscoreComesOncePerRunAndNotForAnEqualScore) {
    start_run(1);
    // Replaces the best loaded by the preset, so it has to follow start_run.
    gs.rules.highscore = 10;
    capture(2); // 0 then 10: equal to the best
    EXPECT_EQ(highscores, 0);
    capture(1); // 30
    EXPECT_EQ(highscores, 1);
    EXPECT_TRUE(gs.stats.is_new_highscore);
    // The third capture both beats the best and completes the level, and the highscore sound comes
    // first.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"new_best", "level_up"}));
    capture(5);
    gs.bonus_reset(true); // a continue keeps the flag
    capture(3);
    EXPECT_EQ(highscores, 1);
    // The counter goes back to 0 and so does the once-per-run flag. The two captures score 10
    // against a best of 0, so the event has to come again.
    start_run(1);
    gs.rules.highscore = 0;
    capture(2);
    EXPECT_EQ(highscores, 1);
}

// A tier spans 5 points of combo under the cap of 40, and the top one takes in the cap itself: 34
// is still tier 6, while 35 and 40 are both tier 7.
struct TierCase {
    double bonus;
    int64_t tier;
    const char* color_a;
};

class TierTest : public GameStateTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(TierTest, TierAndColourOfTheBonus) {
    const TierCase& c = GetParam();
    gs.stats.bonus = c.bonus;
    EXPECT_EQ(gs.combo_tier(), c.tier);
    EXPECT_EQ(hex(gs.get_fx_colors()), c.color_a);
    EXPECT_FLOAT_EQ(gs.get_fx_colors().a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Tiers, TierTest,
                         ::testing::Values(TierCase{0, 0, "ffffff"}, TierCase{4, 0, "ffffff"},
                                           TierCase{5, 1, "37a1ff"}, TierCase{9, 1, "37a1ff"},
                                           TierCase{10, 2, "ff6b64"}, TierCase{15, 3, "00ff04"},
                                           TierCase{20, 4, "ff76d0"}, TierCase{25, 5, "e68080"},
                                           TierCase{34, 6, "a476ff"}, TierCase{35, 7, "e6cc80"},
                                           TierCase{40, 7, "e6cc80"}));

// With a cap of 0 there is no band width to divide by, yet the tier has to stay within 0 to 7, as
// it selects a colour. Any combo then counts as full, and none as the lowest tier.
TEST_F(GameStateTest, TierSurvivesABrokenCap) {
    gs.stats.bonus = 3;
    gs.bonus_cap = 0;
    EXPECT_EQ(gs.combo_tier(), 7);
    gs.stats.bonus = 0;
    EXPECT_EQ(gs.combo_tier(), 0);
}

TEST_F(GameStateTest, TomeBonusAddsTheFlatScoreOnlyAndMayLiftAboveTheBest) {
    start_run(1);
    gs.rules.highscore = 1000;
    capture(5); // 100 points, bonus 5
    const double lifetime = gs.progress.lifetime_num_hats_hit;
    clear_events();
    // The 3.0 points must not count: the score rises by the tome bonus of 1750 alone, from 100 to
    // 1850, which passes the best of 1000.
    gs.add_score(3.0, true);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_DOUBLE_EQ(scores[0].old_score, 100);
    EXPECT_DOUBLE_EQ(scores[0].new_score, 100 + 1750);
    EXPECT_TRUE(scores[0].tome);
    EXPECT_EQ(highscores, 1);
    EXPECT_TRUE(bonuses.empty());
    EXPECT_DOUBLE_EQ(gs.stats.bonus, 5);
    // Five captures at 3 per level make one level and leave 2 over. The tome must not add a third.
    EXPECT_EQ(gs.stats.num_hats, 2);
    EXPECT_EQ(gs.stats.level, 1);
    EXPECT_DOUBLE_EQ(gs.progress.lifetime_num_hats_hit, lifetime);
}

// ---- Combo resets, special hats and hearts ----

struct BonusResetCase {
    double bonus;
    bool from_life_lost;
    bool sound;
    double after;
};

class BonusResetTest : public GameStateTest,
                       public ::testing::WithParamInterface<BonusResetCase> {};

TEST_P(BonusResetTest, FallsBackAndAlwaysRaisesTheEvent) {
    const BonusResetCase& c = GetParam();
    gs.stats.bonus = c.bonus;
    gs.bonus_reset(c.from_life_lost);
    EXPECT_DOUBLE_EQ(gs.stats.bonus, c.after);
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_DOUBLE_EQ(bonuses[0].bonus, c.after);
    EXPECT_EQ(bonuses[0].color, "ffffff");
    EXPECT_EQ(sounds(),
              c.sound ? std::vector<std::string>{"combo_lost"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BonusResets, BonusResetTest,
                         ::testing::Values(BonusResetCase{1, false, false, 1},
                                           BonusResetCase{12, false, true, 1},
                                           BonusResetCase{12, true, true, 0},
                                           BonusResetCase{1, true, false, 0},
                                           BonusResetCase{0, false, false, 1}));

// The fall to 0 after a lost life costs one capture, since the next one is multiplied by 0 and
// only lifts the combo to 1.
TEST_F(GameStateTest, CaptureAfterAFallBackToZeroScoresNothing) {
    start_run(1);
    capture(6);
    gs.bonus_reset(true);
    const double before = gs.stats.score;
    capture(1);
    EXPECT_DOUBLE_EQ(gs.stats.score, before);
    EXPECT_DOUBLE_EQ(gs.stats.bonus, 1);
}

TEST_F(GameStateTest, NoSpecialRightAfterTheReset) {
    for (double m : {10.0, 11.0})
        for (int64_t d : {0, 1, 2}) {
            // Set before start_run, so the limits are scaled by it. The lowest threshold possible
            // is then 10 or 11, out of reach of a score of 0.
            gs.use_wand_multiplier(m);
            start_run(d);
            EXPECT_EQ(gs.calc_special_hat(), SPECIAL_KIND::NONE);
        }
}

// Walks through the schedule with thresholds fixed by hand. A hat becomes special once the score
// has passed a threshold, and the new one is drawn from n to n + 1 times the maximum, where n
// counts the specials of that kind so far. After the first heart this is 3500 to 7000, after the
// second 7000 to 10500.
TEST_F(GameStateTest, SpecialScheduleFollowsTheWorkedExample) {
    start_run(1);
    gs.stats.special_heart_rng = 2000;
    gs.stats.special_tome_rng = 4000;
    struct Row {
        double score;
        int64_t result;
        double band_lo, band_hi; // of the new draw
        double next;             // the draw the example supposes; 0 keeps the real one
    };
    // At 9100 both thresholds, 9050 and 9000, have been passed and the heart wins. The tome is not
    // lost but waits for the next decision, at 9500.
    const Row rows[] = {
        {1990, -1, 0, 0, 0},          {2100, 0, 3500, 7000, 6200}, {4060, 1, 5800, 11600, 9000},
        {6300, 0, 7000, 10500, 9050}, {9100, 0, 10500, 14000, 0},  {9500, 1, 11600, 17400, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.score);
        const double heart = gs.stats.special_heart_rng, tome = gs.stats.special_tome_rng;
        gs.stats.score = r.score;
        ASSERT_EQ(static_cast<int64_t>(gs.calc_special_hat()), r.result);
        // Refers to the threshold that was redrawn, so the assignment at the end of the loop
        // writes the supposed value back into the service for the next row.
        double& drawn = r.result == 0 ? gs.stats.special_heart_rng : gs.stats.special_tome_rng;
        if (r.result == -1) {
            EXPECT_DOUBLE_EQ(gs.stats.special_heart_rng, heart);
            EXPECT_DOUBLE_EQ(gs.stats.special_tome_rng, tome);
            continue;
        }
        // The kind that was not chosen must keep its threshold.
        EXPECT_DOUBLE_EQ(r.result == 0 ? gs.stats.special_tome_rng : gs.stats.special_heart_rng,
                         r.result == 0 ? tome : heart);
        EXPECT_GE(drawn, r.band_lo);
        EXPECT_LE(drawn, r.band_hi);
        if (r.next > 0) drawn = r.next;
    }
    EXPECT_EQ(gs.stats.special_hearts_spawned, 3);
    EXPECT_EQ(gs.stats.special_tomes_spawned, 2);
}

TEST_F(GameStateTest, ScoreFarAheadGivesHeartsUntilTheirBandCatchesUp) {
    start_run(1);
    gs.stats.special_heart_rng = 2000;
    gs.stats.special_tome_rng = 4000;
    gs.stats.extra_lives = 3; // the schedule ignores the hearts held
    gs.stats.score = 12000;
    int hearts = 0;
    SPECIAL_KIND result = SPECIAL_KIND::NONE;
    // The third heart draws from 10500 to 14000, so a fourth may follow. That one draws at least
    // 14000 and ends the series, giving 3 or 4 hearts. The assertion also stops the loop if the
    // threshold never gets ahead of the score.
    while ((result = gs.calc_special_hat()) == SPECIAL_KIND::HEART)
        ASSERT_LE(++hearts, 5);
    EXPECT_GE(hearts, 3); // bands [0,3500], [3500,7000], [7000,10500] all lie below 12000
    EXPECT_GT(gs.stats.special_heart_rng, 12000);
    // The call that ended the loop already returned the tome, so it has been counted without
    // another call.
    EXPECT_EQ(result, SPECIAL_KIND::TOME);
    EXPECT_EQ(gs.stats.special_tomes_spawned, 1);
}

// Type 0 is a heart, 1 a tome and -1 no special. A heart at the limit of 3 changes nothing and
// raises no event; otherwise the event carries the new number of lives.
struct HeartCase {
    int64_t s_type;
    int64_t lives_before;
    int64_t lives_after;
    bool gained_event;
    double score_after;
};

class SpecialEffectTest : public GameStateTest, public ::testing::WithParamInterface<HeartCase> {};

TEST_P(SpecialEffectTest, HeartGrantsUpToThreeAndTomeAddsTheFlatBonus) {
    const HeartCase& c = GetParam();
    start_run(1);
    gs.stats.extra_lives = c.lives_before;
    gs.special_hat_effect(static_cast<SPECIAL_KIND>(c.s_type));
    EXPECT_EQ(gs.stats.extra_lives, c.lives_after);
    EXPECT_EQ(gained,
              c.gained_event ? std::vector<int64_t>{c.lives_after} : std::vector<int64_t>{});
    EXPECT_DOUBLE_EQ(gs.stats.score, c.score_after);
}

INSTANTIATE_TEST_SUITE_P(SpecialEffects, SpecialEffectTest,
                         ::testing::Values(HeartCase{0, 0, 1, true, 0}, HeartCase{0, 2, 3, true, 0},
                                           HeartCase{0, 3, 3, false, 0},
                                           HeartCase{1, 1, 1, false, 1750},
                                           HeartCase{-1, 1, 1, false, 0}));

// The returned value tells whether the run is over. Only a miss without hearts returns true and
// plays the sound, while a miss with hearts raises the event with the number left.
struct LoseLifeCase {
    int64_t lives_before;
    bool lost;
    int64_t lives_after;
    bool lost_event;
};

class LoseLifeTest : public GameStateTest, public ::testing::WithParamInterface<LoseLifeCase> {};

TEST_P(LoseLifeTest, AMissTakesAHeartOrEndsTheRun) {
    const LoseLifeCase& c = GetParam();
    gs.stats.extra_lives = c.lives_before;
    EXPECT_EQ(gs.lose_life(), c.lost);
    EXPECT_EQ(gs.stats.extra_lives, c.lives_after);
    EXPECT_EQ(lost, c.lost_event ? std::vector<int64_t>{c.lives_after} : std::vector<int64_t>{});
    EXPECT_EQ(sounds(), c.lost ? std::vector<std::string>{"lost_pop"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(LoseLife, LoseLifeTest,
                         ::testing::Values(LoseLifeCase{0, true, 0, false},
                                           LoseLifeCase{1, false, 0, true},
                                           LoseLifeCase{2, false, 1, true},
                                           LoseLifeCase{3, false, 2, true}));

// Two of the three captures for level 1 are done before the miss. One more must complete the
// level, so neither losing the heart nor the combo reset may clear num_hats.
TEST_F(GameStateTest, MissDoesNotTouchTheCountTowardTheNextLevel) {
    start_run(1);
    capture(2);
    gs.stats.extra_lives = 1;
    gs.lose_life();
    gs.bonus_reset(true);
    EXPECT_EQ(gs.stats.num_hats, 2);
    capture(1);
    EXPECT_EQ(gs.stats.level, 1);
}

// ---- Trace ----

TEST_F(GameStateTest, TraceFollowsARunStartCapturesAndAMiss) {
    runtime.seed_sequence = 5;
    // Lies between the second score, 10, and the third, 30, so the new best falls on the same
    // capture as the first level-up and fixes the order of both. It must be stored before
    // set_difficulty loads it.
    gs.progress.normal_diff_highscore = 25;
    gs.set_difficulty(DIFFICULTY::NORMAL);
    gs.reset_stats(0);
    capture(3);
    gs.calc_special_hat();
    // Written straight to the field, so it adds no line to the trace, and gives the reset below a
    // combo to lose.
    gs.stats.bonus = 12;
    gs.lose_life();
    gs.bonus_reset(true);

    std::vector<std::string> evs;
    for (const json& j : trace_lines())
        evs.push_back(j["ev"]);
    // The order is part of what is tested: a capture reports score, then combo, then a new best,
    // and only then the level-up with its palette change before it. In the reset the palette line
    // comes ahead of run_start.
    const std::vector<std::string> expected = {
        "pallete_changed",  "run_start",     // reset
        "score_changed",    "bonus_changed", // 0
        "score_changed",    "bonus_changed", // 10
        "score_changed",    "bonus_changed", "new_highscore", "pallete_changed", "level_up", // 30
        "special_decision", "lose_life",     "bonus_changed", "bonus_reset"};
    EXPECT_EQ(evs, expected);

    // Has to be drawn from in the order of the reset: heart, tome, then palette. Moving the checks
    // that use it around would compare the wrong draws.
    Rng expected_rng(5);
    const json start = trace_lines("run_start").at(0);
    EXPECT_EQ(start["difficulty"], 1);
    EXPECT_EQ(start["multiplier"], 10.0);
    EXPECT_EQ(start["highscore"], 25.0);
    EXPECT_EQ(start["specials_after_score"], 150.0);
    EXPECT_EQ(start["heart_max"], 3500.0);
    EXPECT_EQ(start["tome_max"], 5800.0);
    EXPECT_EQ(start["tome_bonus"], 1750.0);
    EXPECT_EQ(start["heart_rng"].get<double>(), expected_rng.randf_range(150, 3500));
    EXPECT_EQ(start["tome_rng"].get<double>(), expected_rng.randf_range(150, 5800));
    EXPECT_EQ(start["orbit_limit_tau_mult"], 1.25);
    EXPECT_EQ(trace_lines("pallete_changed").at(0)["palette"], expected_rng.pick(39));

    // The index counts from 0, so this is the third capture, 10 to 30.
    const json third = trace_lines("score_changed").at(2);
    EXPECT_EQ(third["old"], 10.0);
    EXPECT_EQ(third["new"], 30.0);
    EXPECT_EQ(third["tome"], false);
    const json bonus = trace_lines("bonus_changed").at(2);
    EXPECT_EQ(bonus["bonus"], 3.0);
    EXPECT_EQ(bonus["color"], "ffffff");
    const json level = trace_lines("level_up").at(0);
    EXPECT_EQ(level["level"], 1);
    EXPECT_EQ(level["hats_per_level"], 3);
    const json decision = trace_lines("special_decision").at(0);
    EXPECT_EQ(decision["score"], 30.0);
    EXPECT_EQ(decision["result"], -1);
    EXPECT_EQ(decision["heart_rng"].get<double>(), gs.stats.special_heart_rng);
    EXPECT_EQ(decision["tome_rng"].get<double>(), gs.stats.special_tome_rng);
    const json life = trace_lines("lose_life").at(0);
    EXPECT_EQ(life["result"], true);
    EXPECT_EQ(life["lives"], 0);
    const json reset = trace_lines("bonus_reset").at(0);
    EXPECT_EQ(reset["from_life_lost"], true);
    EXPECT_EQ(reset["bonus"], 0.0);
    EXPECT_EQ(sounds(),
              (std::vector<std::string>{"new_best", "level_up", "lost_pop", "combo_lost"}));
}

// The lines carry the number of lives after the change, so two hearts and a miss read 1, 2 and
// then 1. lose_life leaves its own line even when the run goes on.
TEST_F(GameStateTest, HeartEventsReachTheTrace) {
    gs.special_hat_effect(SPECIAL_KIND::HEART);
    gs.special_hat_effect(SPECIAL_KIND::HEART);
    gs.lose_life();
    const auto gained_lines = trace_lines("extra_life_gained");
    ASSERT_EQ(gained_lines.size(), 2u);
    EXPECT_EQ(gained_lines[1]["lives"], 2);
    const auto lost_lines = trace_lines("extra_life_lost");
    ASSERT_EQ(lost_lines.size(), 1u);
    EXPECT_EQ(lost_lines[0]["lives"], 1);
    EXPECT_EQ(trace_lines("lose_life").at(0)["result"], false);
}

// The default recorders grow vectors and strings, which would count as allocations here, so they
// are replaced by listeners that only write a number. Those of new_highscore and pallete_changed
// may stay, as they just raise an integer.
TEST_F(GameStateTest, RulesAllocateNothingOnThePlayPath) {
    // Listeners of the kind the HUD connects: no recording into growing lists.
    gs.score_changed.disconnect_all();
    gs.bonus_changed.disconnect_all();
    gs.extra_life_gained.disconnect_all();
    gs.extra_life_lost.disconnect_all();
    gs.fx_requested.disconnect_all();
    double shown = 0;
    gs.score_changed.connect([&](double, double n, bool) { shown = n; });
    gs.bonus_changed.connect([&](double b, Color) { shown += b; });
    gs.fx_requested.connect([&](Fx fx) { shown += static_cast<double>(fx); });
    start_run(1);
    capture(4); // warm the trace file's buffer
    gs.calc_special_hat();
    // Counts from here on, after the run start and the first captures have done their one-time
    // work.
    test::AllocCounter counter;
    // With the four warm-up captures this makes 204, enough to pass level 40 and the combo cap, so
    // level-ups, palette changes and captures at the cap are all measured.
    for (int i = 0; i < 200; ++i) {
        gs.add_score(1.4);
        gs.calc_special_hat();
        (void)gs.calc_outer_orbit_values(gs.calc_rotation_speed());
        gs.increment_hat_color();
    }
    gs.special_hat_effect(SPECIAL_KIND::HEART);
    gs.special_hat_effect(SPECIAL_KIND::TOME);
    gs.bonus_reset();
    gs.lose_life();
    EXPECT_EQ(counter.count(), 0u);
    // Proves that the listeners were really called, as a silent service would also allocate
    // nothing.
    EXPECT_GT(shown, 0);
}
