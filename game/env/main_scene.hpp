#pragma once
#include <memory>
#include <optional>

#include "engine/core/node_pool.hpp"
#include "engine/draw/camera2d.hpp"
#include "game/env/effects.hpp"
#include "game/env/hat.hpp"
#include "game/env/spell.hpp"
#include "game/env/wizard.hpp"
#include "game/globals/gamestate.hpp"
#include "game/ui/end_screen.hpp"
#include "game/ui/hud.hpp"
#include "game/ui/title_screen.hpp"

namespace vw::game {

// Env/main: the play field. During a run it is the parent of every hat, effect, streak, the
// wizard and the spell; it turns one tap into one hop and carries the run from its start to its
// end.
class MainScene : public Node2D {
  public:
    // Where the run stands, for whoever drives the game from outside (the bot, tests).
    // Reloading: a scene made for a retry, waiting for the loader and three frames.
    enum class RunState { Title, Reloading, Loading, Building, Playing, Lamenting, RunOver };

    MainScene();

    // Run lifecycle.
    void new_game_pressed(int64_t from_level, DIFFICULTY difficulty, bool is_retry = false);
    void no_more_lives_lost();
    RunState run_state() const { return run_state_; }
    // Skips the title: starts a run at `difficulty` once the scene stands, as its play button
    // would (--start-run).
    void start_run_when_ready(DIFFICULTY difficulty) { start_difficulty_ = difficulty; }

    // The screens; the title until a run starts, the HUD and the end screen from then on.
    TitleScreen* canvas_title_screen = nullptr;
    Hud* canvas_HUD = nullptr;
    EndScreen* canvas_end_screen = nullptr;
    bool title_shown() const { return title_shown_; }

    // The hat-hop loop.
    Hat* spawn_hat(Vec2 position, bool facing_opposite, SPECIAL_KIND special, bool is_bot = false);
    void prepare_hat_spawns();
    void on_spell_hit(Hat* hat);
    void on_spell_cast();
    void on_spell_failed();
    void life_lost_retarget();
    void add_trauma(double amount);
    void decay_trauma(double elapsed);
    void apply_shake();

    Camera2D* camera = nullptr;
    Node2D* wiz_start_position = nullptr;

    Handle<Wizard> wizard;
    Handle<Spell> player;
    Handle<Hat> double_spawn_hat_top;
    Handle<Hat> double_spawn_hat_bot;
    double min_dist_x_between_hats = 550.0;
    double max_dist_x_between_hats = 900.0;
    double decay_rate_min = 0.95;
    double decay_rate = 0.95;
    double max_angle = 4.0;
    double trauma = 0.0;

    Signal<> done_loading_new_game;
    // Raised once the end of a run has been recorded and the end screen shown.
    Signal<> run_over;

    static constexpr Vec2 START_MARKER{240.0, 360.0};

  protected:
    void ready() override;
    void process(double dt) override;

  private:
    void show_title();
    void close_title();
    void wait_for_retry();
    void load_hat_scene();
    void back_to_title();
    void build_run();
    void continue_run();
    void set_up_play_field();
    // The camera's target moves at once; the view drawn glides there over `glide` seconds.
    void move_camera(Vec2 to, double glide);
    void clean_up_pair(Hat* captured);
    void draw_zap(const Hat& hat);

    // Hats, their effects and the streaks are made again for every hop: freed ones are reused.
    NodePool<Hat> hats_;
    HatFxPools hat_effects_;
    NodePool<ZapFx> zaps_;
    RunState run_state_ = RunState::Title;
    int next_hat_id_ = 1;
    std::optional<DIFFICULTY> start_difficulty_;
    bool title_shown_ = false;
};

// Builds a main scene, as the start of the process and the loader do.
std::unique_ptr<MainScene> make_main_scene();
// Home: the scene asset Env/main loaded at once, without the overlay (pictures still held are
// not decoded again). A picture that cannot be read raises the load error, and the title comes
// all the same, built without it.
std::unique_ptr<Node> load_main_scene();
// Registers the scene assets Env/main and Env/hat for the loader.
void register_env_scenes();

} // namespace vw::game
