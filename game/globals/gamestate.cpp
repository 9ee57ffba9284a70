/*
 * Turns the difficulty table and the player's captures into the numbers of a run: score, combo,
 * hearts, levels and special-hat thresholds. set_difficulty fills the rules, and reset_stats then
 * draws the first thresholds from them, so the two must run in that order. During play add_score
 * drives the rest, raising the combo, testing for a record and counting captures, which may end in
 * a level-up. Changes go out as signals, while random draws share the gameplay generator.
 * check_data stores the best score, and leave_run or continue_game_with_extra_life decides what
 * follows.
 */
#include "game/globals/gamestate.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/hats.hpp"

namespace vw::game {

namespace {

// One row per difficulty. Thresholds scale with the multiplier in force when the run starts.
struct DifficultyPreset {
    // Names the Progress field holding this difficulty's best score: set_difficulty reads through
    // it and check_data writes through it, so both stay on the same field.
    double Progress::*highscore_source;
    double orbit_limit_tau_mult;
    double heart_band_per_m;
    double tome_band_per_m;
    double specials_after_per_m;
    // Spin speed: spin_base + (spin_gain - 4.35 / e^(spin_rate x level)).
    double spin_base;
    // Speed climbs with the level towards spin_base + spin_gain without reaching it; a gain above
    // 4.35 keeps level 0 faster than spin_base.
    double spin_gain;
    double spin_rate;
    // Drift radius in [radius_lo + 2c, max(radius_hi + 2c, radius_mult x c)],
    // drift speed magnitude in [speed_lo, speed_mult x c].
    double radius_lo;
    double radius_hi;
    double radius_mult;
    double speed_lo;
    double speed_mult;
};

// In DIFFICULTY order.
constexpr std::array<DifficultyPreset, 3> PRESETS{{
    {.highscore_source = &Progress::easier_diff_highscore,
     .orbit_limit_tau_mult = 2.65,
     .heart_band_per_m = 110,
     .tome_band_per_m = 160,
     .specials_after_per_m = 1,
     .spin_base = 1.05,
     .spin_gain = 4.4,
     .spin_rate = 0.03,
     .radius_lo = 8,
     .radius_hi = 9,
     .radius_mult = 10,
     .speed_lo = 0.15,
     .speed_mult = 1.0},
    {.highscore_source = &Progress::normal_diff_highscore,
     .orbit_limit_tau_mult = 1.25,
     .heart_band_per_m = 350,
     .tome_band_per_m = 580,
     .specials_after_per_m = 15,
     .spin_base = 1.15,
     .spin_gain = 4.42,
     .spin_rate = 0.037,
     .radius_lo = 10,
     .radius_hi = 12,
     .radius_mult = 12,
     .speed_lo = 0.5,
     .speed_mult = 1.2},
    {.highscore_source = &Progress::harder_diff_highscore,
     .orbit_limit_tau_mult = 0.9,
     .heart_band_per_m = 880,
     .tome_band_per_m = 1460,
     .specials_after_per_m = 15,
     .spin_base = 1.15,
     .spin_gain = 4.65,
     .spin_rate = 0.037,
     .radius_lo = 10,
     .radius_hi = 14,
     .radius_mult = 14,
     .speed_lo = 0.8,
     .speed_mult = 1.7},
}};

// Indexes the table without a range check, so the value must be one of the three enumerators;
// difficulty_of maps any number to one.
const DifficultyPreset& preset_of(DIFFICULTY difficulty) {
    return PRESETS[static_cast<size_t>(difficulty)];
}

// A zero or negative step never divides: tuning fields are plain public fields.
bool is_multiple(int64_t n, int64_t step) {
    return step > 0 && n % step == 0;
}

// Bands are fixed multiples of the width, not measured from the score, so a score that ran ahead
// of them passes the new threshold at once.
void draw_next_threshold(double& threshold, int64_t& spawned, double band) {
    // With a band of 3500 the first redraw gives 3500 to 7000 and the second 7000 to 10500. The
    // count must rise after the draw, or the first band would be skipped.
    threshold = gameplay_rng().randf_range(band * static_cast<double>(spawned + 1),
                                           band * static_cast<double>(spawned + 2));
    ++spawned;
}

} // namespace

// Uses the multiplier as it stands now; a later use_wand_multiplier does not rescale these rules.
// Normal at multiplier 10 gives a heart maximum of 3500, a tome maximum of 5800, a tome bonus of
// 1750 and no specials before 150.
void GameState::set_difficulty(DIFFICULTY difficulty) {
    const DifficultyPreset& p = preset_of(difficulty);
    const double m = score_multiplier_;
    rules.selected_difficulty = difficulty;
    rules.highscore = progress.*p.highscore_source;
    rules.GS_orbit_limit_tau_mult = p.orbit_limit_tau_mult;
    rules.special_heart_max_per_score = p.heart_band_per_m * m;
    rules.special_tome_max_per_score = p.tome_band_per_m * m;
    rules.special_tome_bonus_score = rules.special_heart_max_per_score / 2;
    rules.specials_after_score = p.specials_after_per_m * m;
}

void GameState::reset_stats(int64_t from_level) {
    Rng& rng = gameplay_rng();
    rng.randomize();
    // The new run has begun, so a pending retry ends here; otherwise is_retry() would stay true
    // during play.
    is_retry_ = false;
    stats = RunStats{};
    stats.level = from_level;
    // Gives a run started at a higher level the quota that level_up would have built step by step:
    // level 25 with a step of 10 gives 3 + 2 = 5. The test keeps a zero step from dividing.
    stats.hats_per_level = 3 + (increase_hpl_mod > 0 ? from_level / increase_hpl_mod : 0);
    stats.special_heart_rng =
        rng.randf_range(rules.specials_after_score, rules.special_heart_max_per_score);
    stats.special_tome_rng =
        rng.randf_range(rules.specials_after_score, rules.special_tome_max_per_score);
    new_hat_color_pallete();
    trace("run_start")
        .integer("difficulty", static_cast<int64_t>(rules.selected_difficulty))
        .num("multiplier", score_multiplier_)
        .num("highscore", rules.highscore)
        .num("specials_after_score", rules.specials_after_score)
        .num("heart_max", rules.special_heart_max_per_score)
        .num("tome_max", rules.special_tome_max_per_score)
        .num("tome_bonus", rules.special_tome_bonus_score)
        .num("heart_rng", stats.special_heart_rng)
        .num("tome_rng", stats.special_tome_rng)
        .num("orbit_limit_tau_mult", rules.GS_orbit_limit_tau_mult);
}

// Normal gives 1.15 + 4.42 - 4.35 = 1.22 at level 0 and about 2.57 at level 10.
double GameState::calc_rotation_speed() const {
    const DifficultyPreset& p = preset_of(rules.selected_difficulty);
    return p.spin_base +
           (p.spin_gain - 4.35 / std::exp(p.spin_rate * static_cast<double>(stats.level)));
}

// Const for the run state, yet each call advances the shared gameplay generator, so an extra call
// shifts later draws.
DriftValues GameState::calc_outer_orbit_values(double c) const {
    const DifficultyPreset& p = preset_of(rules.selected_difficulty);
    Rng& rng = gameplay_rng();
    DriftValues v{};
    v.phase = rng.randf_range(0, 360);
    // The max keeps the upper bound above the lower one for small c. On Normal, c = 1 gives 12 to
    // 14, where 2c + 12 wins, and c = 2 gives 14 to 24, where 12c wins.
    v.radius =
        rng.randf_range(p.radius_lo + 2 * c, std::max(p.radius_hi + 2 * c, p.radius_mult * c));
    v.speed = rng.randf_range(p.speed_lo, p.speed_mult * c);
    if (rng.coin_flip()) v.speed = -v.speed;
    return v;
}

// The draw does not exclude the palette in play, so listeners may be told of a change that brings
// the same one.
void GameState::new_hat_color_pallete() {
    stats.rng_palette = gameplay_rng().pick(static_cast<uint32_t>(Hats::HAT_PALETTES.size()));
    stats.color_in_palette = 0;
    trace("pallete_changed").integer("palette", stats.rng_palette);
    pallete_changed.emit();
}

void GameState::increment_hat_color() {
    ++stats.color_in_palette;
    // Wraps at the first palette's length whichever palette is in play, so all palettes need the
    // same number of colours.
    if (stats.color_in_palette >= static_cast<int64_t>(Hats::HAT_PALETTES[0].size()))
        stats.color_in_palette = 0;
}

void GameState::add_score(double hat_points_worth, bool _spec_tome) {
    const double old_score = stats.score;
    // A tome adds its fixed bonus only: it neither raises the combo nor counts as a capture
    // towards the next level.
    if (_spec_tome) {
        stats.score += rules.special_tome_bonus_score;
        raise_score_changed(old_score, true);
        check_new_highscore();
        return;
    }
    // Uses the combo before it grows: worth 1 at bonus 3 and multiplier 10 adds 30, then the bonus
    // becomes 4. At bonus 0, as in a fresh run, the capture adds nothing but starts the combo.
    stats.score += hat_points_worth * stats.bonus * score_multiplier_;
    raise_score_changed(old_score, false);
    if (stats.bonus < bonus_cap) {
        stats.bonus += 1;
        raise_bonus_changed();
    }
    check_new_highscore();
    count_capture();
}

int64_t GameState::combo_tier() const {
    const auto top = static_cast<double>(Hats::SPELL_FX_COLORS.size() - 1);
    const double tier = std::floor(stats.bonus / bonus_cap * (top + 1));
    // A bad cap (zero, NaN) must still name a table row.
    if (!(tier > 0)) return 0;
    // At the cap the quotient equals the row count, one past the last row, so it is clamped. With
    // eight rows and a cap of 40, bonus 12 gives tier 2 and bonus 40 gives 7. Clamping before the
    // cast also handles an infinite tier.
    return static_cast<int64_t>(std::min(tier, top));
}

const FxColors& GameState::fx_colors() const {
    return Hats::SPELL_FX_COLORS[static_cast<size_t>(combo_tier())];
}

void GameState::bonus_reset(bool _from_life_lost) {
    // Tested before the bonus is overwritten; at 0 or 1 there is no combo to lose, so no sound is
    // asked for.
    if (stats.bonus > 1) fx_requested.emit(Fx::combo_lost);
    stats.bonus = _from_life_lost ? 0 : 1;
    raise_bonus_changed();
    trace("bonus_reset").boolean("from_life_lost", _from_life_lost).num("bonus", stats.bonus);
}

// Not a plain query: a hit uses up its threshold and draws the next. If the score has passed both,
// the heart wins and the tome's threshold stays due for a later call.
SPECIAL_KIND GameState::calc_special_hat() {
    SPECIAL_KIND result = SPECIAL_KIND::NONE;
    if (stats.score >= stats.special_heart_rng) {
        draw_next_threshold(stats.special_heart_rng, stats.special_hearts_spawned,
                            rules.special_heart_max_per_score);
        result = SPECIAL_KIND::HEART;
    } else if (stats.score >= stats.special_tome_rng) {
        draw_next_threshold(stats.special_tome_rng, stats.special_tomes_spawned,
                            rules.special_tome_max_per_score);
        result = SPECIAL_KIND::TOME;
    }
    trace("special_decision")
        .num("score", stats.score)
        .integer("result", static_cast<int64_t>(result))
        .num("heart_rng", stats.special_heart_rng)
        .num("tome_rng", stats.special_tome_rng);
    return result;
}

void GameState::special_hat_effect(SPECIAL_KIND s_type) {
    // A heart at the maximum number of lives does nothing and raises no event.
    if (s_type == SPECIAL_KIND::HEART && stats.extra_lives < max_extra_lives) {
        ++stats.extra_lives;
        trace("extra_life_gained").integer("lives", stats.extra_lives);
        extra_life_gained.emit(stats.extra_lives);
    } else if (s_type == SPECIAL_KIND::TOME) {
        add_score(0, true);
    }
}

// Returns true when no spare life was left: 1 becomes 0 and play goes on, while 0 ends the run.
// The count is put back to 0 so that a heart granted on continuing makes it 1.
bool GameState::lose_life() {
    --stats.extra_lives;
    const bool lost = stats.extra_lives < 0;
    if (lost) {
        stats.extra_lives = 0;
        fx_requested.emit(Fx::lost_pop);
    } else {
        trace("extra_life_lost").integer("lives", stats.extra_lives);
        extra_life_lost.emit(stats.extra_lives);
    }
    trace("lose_life").boolean("result", lost).integer("lives", stats.extra_lives);
    return lost;
}

void GameState::raise_score_changed(double old_score, bool tome) {
    trace("score_changed").num("old", old_score).num("new", stats.score).boolean("tome", tome);
    score_changed.emit(old_score, stats.score, tome);
}

void GameState::raise_bonus_changed() {
    const Color color = get_fx_colors();
    trace("bonus_changed").num("bonus", stats.bonus).color("color", color);
    bonus_changed.emit(stats.bonus, color);
}

void GameState::check_new_highscore() {
    // rules.highscore stays at the old best until check_data, so the flag is what limits the event
    // to once a run. Equalling the best is not a record.
    if (stats.score <= rules.highscore || stats.is_new_highscore) return;
    stats.is_new_highscore = true;
    trace("new_highscore");
    new_highscore.emit();
    fx_requested.emit(Fx::new_best);
}

void GameState::count_capture() {
    ++stats.num_hats;
    progress.lifetime_num_hats_hit += 1;
    // num_hats restarts at each level, so this fires when the count reaches the quota. Zero is a
    // multiple of any step, hence the first test.
    if (stats.num_hats > 0 && is_multiple(stats.num_hats, stats.hats_per_level)) level_up();
}

void GameState::level_up() {
    stats.num_hats = 0;
    ++stats.level;
    new_hat_color_pallete();
    // Tests the level just reached: going from 9 to 10 with a step of 10 raises a quota of 3 to 4.
    if (is_multiple(stats.level, increase_hpl_mod)) ++stats.hats_per_level;
    trace("level_up").integer("level", stats.level).integer("hats_per_level", stats.hats_per_level);
    fx_requested.emit(Fx::level_up);
}

void GameState::check_data() {
    if (stats.score > rules.highscore) {
        rules.highscore = stats.score;
        progress.*preset_of(rules.selected_difficulty).highscore_source = stats.score;
    }
    // Raised even without a record, since the lifetime hat count has changed too, and after the
    // best score is stored so that listeners see it.
    progress_recorded.emit();
    run_ended.emit();
}

void GameState::end_game() {
    run_left.emit();
    // A retry returns before HAT is dropped, keeping the loaded hat scene; only the way home
    // releases it.
    if (is_retry_ && BG_LOAD) return BG_LOAD->retry_load(MAIN_SCENE);
    HAT.reset();
    if (make_main_scene && tree()) tree()->change_scene(make_main_scene());
}

void GameState::leave_run(Leave to) {
    // Must be set before end_game, which reads it to choose the way out.
    is_retry_ = to == Leave::Retry;
    end_game();
}

void GameState::continue_game_with_extra_life(bool is_from_reward_ad) {
    if (is_from_reward_ad) {
        ++stats.times_seen_rewarded_ad;
    } else {
        ++stats.bonus_hearts_used;
        // Goes through the same rule as a caught heart, so the life limit and the event apply here
        // as well.
        special_hat_effect(SPECIAL_KIND::HEART);
    }
    run_continued.emit();
}

} // namespace vw::game
