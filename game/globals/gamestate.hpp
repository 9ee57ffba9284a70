#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/progress.hpp"
#include "game/globals/services.hpp"
#include "game/globals/sounds.hpp"

namespace vw::io {
class PackedScene;
}

namespace vw::game {

// Where a hat's hit area circles around its root before the capture.
struct DriftValues {
    double radius; // pixels
    double phase;  // radians, a random starting angle
    double speed;  // radians per second, negative for the other way round
};

// The difficulty presets; the number is what the trace and the command line use.
enum class DIFFICULTY : int64_t { EASIER = 0, NORMAL = 1, HARDER = 2 };
// Any number other than Easier's and Normal's plays as Harder.
constexpr DIFFICULTY difficulty_of(int64_t number) {
    return number == 0 ? DIFFICULTY::EASIER : number == 1 ? DIFFICULTY::NORMAL : DIFFICULTY::HARDER;
}

// The rules a run plays by, fixed by its difficulty preset (set_difficulty) before it starts.
struct PresetRules {
    DIFFICULTY selected_difficulty = DIFFICULTY::NORMAL;
    double highscore = 0; // the best score of the difficulty, to beat
    double GS_orbit_limit_tau_mult = 1.25;
    // Special-hat schedule, scaled by the multiplier of the run before.
    double specials_after_score = 150;
    double special_heart_max_per_score = 300;
    double special_tome_max_per_score = 500;
    double special_tome_bonus_score = 150;
};

// What one run has done so far. reset_stats starts each run from a fresh value.
struct RunStats {
    // Continues of the end screen.
    int64_t bonus_hearts_used = 0;
    int64_t times_seen_rewarded_ad = 0;

    // Score and combo.
    double score = 0;
    double bonus = 0;
    bool is_new_highscore = false; // the event carries the name new_highscore

    // Hearts and levels.
    int64_t extra_lives = 0;
    int64_t level = 0;
    int64_t num_hats = 0;
    int64_t hats_per_level = 3;

    // Special-hat thresholds and how many of each came.
    double special_heart_rng = 0;
    int64_t special_hearts_spawned = 0;
    double special_tome_rng = 0;
    int64_t special_tomes_spawned = 0;

    // Palette.
    int64_t rng_palette = 0;
    int64_t color_in_palette = 0;
};

// The run state and the rules that change it. It knows no other service: what the rules need
// of sound and saving they raise as events, which app/ wires. One instance lives for the whole
// process; reset_stats puts the run back, the preset and the progress stay.
class GameState : public Node {
    ServiceSlot<GameState> slot_{GAMESTATE, this};

  public:
    GameState() : Node("GAMESTATE") {}

    static constexpr const char* HAT_GROUP = "HATS";
    static constexpr const char* MAIN_GROUP = "MAIN_SCENE";
    static constexpr const char* MAIN_SCENE = "Env/main";
    static constexpr const char* HAT_SCENE = "Env/hat";

    PresetRules rules;
    RunStats stats;
    Progress progress;

    // The page the title reads the latest version from (--version-url).
    std::string version_url;

    // Setting up and continuing a run.
    std::shared_ptr<io::PackedScene> HAT;
    // From the end screen's Retry until the new run has begun (or its load has failed).
    bool is_retry() const { return is_retry_; }
    // The points multiplier of the wand in play: each hat sets the one it drew as it is
    // initialised; nothing resets it, so it holds the latest hat's, across runs too.
    double score_multiplier() const { return score_multiplier_; }
    void use_wand_multiplier(double multiplier) { score_multiplier_ = multiplier; }

    // Fixed limits; plain fields so a tuning test can bend them.
    int64_t bonus_hearts_limit = 3;
    int64_t times_seen_rewarded_ad_limit = 2;
    double bonus_cap = 40;
    int64_t max_extra_lives = 3;
    int64_t increase_hpl_mod = 10;

    // Events. score_changed's third argument is true only for the tome bonus.
    Signal<double, double, bool> score_changed;
    Signal<double, Color> bonus_changed;
    Signal<> new_highscore;
    Signal<int64_t> extra_life_gained;
    Signal<int64_t> extra_life_lost;
    Signal<> pallete_changed;
    // What the rules ask of the services: a sound effect; the progress to be saved; the music to
    // stop as a run is left.
    Signal<Fx> fx_requested;
    Signal<> progress_recorded;
    Signal<> run_left;

    // Presets and motion.
    void set_difficulty(DIFFICULTY difficulty);
    void reset_stats(int64_t from_level);
    double calc_rotation_speed() const;
    DriftValues calc_outer_orbit_values(double c) const;
    void new_hat_color_pallete();
    void increment_hat_color();

    // Scoring and levels.
    void add_score(double hat_points_worth, bool _spec_tome = false);
    // The combo tier of the bonus and its colours, tier = min(floor(bonus / cap x 8), 7).
    int64_t combo_tier() const;
    const FxColors& fx_colors() const;
    Color get_fx_colors() const { return fx_colors().a; }

    // Combo fall-back, special hats and hearts.
    void bonus_reset(bool _from_life_lost = false);
    SPECIAL_KIND calc_special_hat();
    void special_hat_effect(SPECIAL_KIND s_type);
    bool lose_life();

    // End of a run: record the best score and save progress, then raise run_ended; leave for
    // Home or Retry.
    void check_data();
    Signal<> run_ended;
    void end_game();
    enum class Leave { Home, Retry };
    // The end screen's way out: home to a fresh title, or a fresh run of the same difficulty.
    void leave_run(Leave to);
    // A load that failed leaves no retry pending.
    void abandon_retry() { is_retry_ = false; }
    // Back on the run after its end: counts the continue (a bonus heart grants its heart) and
    // raises run_continued for the main scene.
    void continue_game_with_extra_life(bool is_from_reward_ad);
    Signal<> run_continued;
    // Builds a fresh main scene (MAIN_SCENE) for Home; the play field registers it.
    std::function<std::unique_ptr<Node>()> make_main_scene;

  private:
    bool is_retry_ = false;
    double score_multiplier_ = 10;
    void raise_score_changed(double old_score, bool tome);
    void check_new_highscore();
    void count_capture();
    void level_up();
    void raise_bonus_changed();
};

} // namespace vw::game
