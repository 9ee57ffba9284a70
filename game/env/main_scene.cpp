/*
 * Carries a run from the title or a retry through loading, building and hopping to the end screen.
 * new_game_pressed leads to build_run, directly for a retry and by way of the hat scene load
 * otherwise; GAMESTATE->HAT must be set by then, since the hats are made from it. In play the
 * spell's signals drive the loop: a hit captures the hat, scores and defers the next spawn, while
 * a miss either costs a life and redirects the spell or ends the run. run_state_ guards the entry
 * points, and hats, wizard and spell are held by handles that are checked because the nodes can go
 * away.
 */
#include "game/env/main_scene.hpp"

#include <algorithm>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/io/staged_loader.hpp"
#include "game/env/effects.hpp"
#include "game/env/env_art.hpp"
#include "game/globals/art.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/popups.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/screen_trace.hpp"
#include "game/ui/ui_art.hpp"

namespace vw::game {

namespace {
constexpr double CAST_TRAUMA = 0.4;
constexpr double HIT_TRAUMA = 0.75;
constexpr int RETRY_WAIT_FRAMES = 3;
// The view glides to a captured hat instead of cutting there.
constexpr double CAMERA_GLIDE = 0.3;
constexpr const char* FIRST_TIME_TIP = "Tap to cast a spell, don't miss the hat!";
// Made ahead when a run starts: the holder, a pair ahead and those still spinning out; one
// streak fades before the next hop can draw another.
constexpr size_t HATS_AT_ONCE = 7;
constexpr size_t ZAPS_AT_ONCE = 2;

// Needs GAMESTATE->HAT, which build_run checks before the pool is filled. The released pointer
// goes straight into the returned owner.
std::unique_ptr<Hat> build_hat() {
    return std::unique_ptr<Hat>(node_cast<Hat>(GAMESTATE->HAT->instance().release()));
}

} // namespace

MainScene::MainScene() : Node2D("main") {
    camera = make_child<Camera2D>("camera");
    wiz_start_position = make_child<Node2D>("wiz_start_position");
    wiz_start_position->set_position(START_MARKER);
    canvas_title_screen = make_child<TitleScreen>(GAMESTATE->version_url);
}

std::unique_ptr<MainScene> make_main_scene() {
    return std::make_unique<MainScene>();
}

std::unique_ptr<Node> load_main_scene() {
    io::StagedLoader loader(GameState::MAIN_SCENE);
    io::StagedLoader::Status status;
    // Polls without a pause, so the caller is blocked until the load has finished or failed.
    while ((status = loader.poll()) == io::StagedLoader::Status::Continue) {
    }
    // A finished load can still yield no instance; that case drops through to the same error and
    // plain scene as a failed load, so the caller gets a scene either way.
    if (status == io::StagedLoader::Status::Finished)
        if (std::unique_ptr<Node> scene = loader.scene()->instance()) return scene;
    s_error(LOAD_ERROR_TEXT);
    return make_main_scene();
}

void register_env_scenes() {
    io::register_scene_asset(GameState::MAIN_SCENE,
                             {env_art::main_scene_files(), [] { return make_main_scene(); }});
    // The run's screens come with the hat scene, so that the worker decodes their pictures too.
    std::vector<std::string> run_files = env_art::hat_scene_files();
    for (std::string& f : ui_art::run_pictures())
        run_files.push_back(std::move(f));
    io::register_scene_asset(GameState::HAT_SCENE,
                             {std::move(run_files), [] { return std::make_unique<Hat>(); }});
}

void MainScene::ready() {
    add_to_group(GameState::MAIN_GROUP);
    done_loading_new_game.connect(this, [] { BG_LOAD->hide(); });
    gameplay_rng().randomize();
    // Shifts the view so that a target at the marker shows 240 pixels from the left edge instead
    // of in the middle: with a MAIN_RES.x of 1280 the offset is 640 - 240 = 400.
    camera->set_offset(
        {Settings::MAIN_RES.x / 2.0 - wiz_start_position->position().x, camera->offset().y});
    camera->set_rotating(true);
    camera->make_current();
    // Captures the tree and not the scene, so the deferred call does not depend on this scene
    // still being there.
    tree()->call_deferred([tree = tree()] {
        // Effects still sounding are among the nodes; a leak check tells them apart.
        trace("tree_stats")
            .integer("nodes", static_cast<int64_t>(tree->node_count()))
            .integer("sounds", AUDIO ? static_cast<int64_t>(AUDIO->effects_playing()) : 0);
    });
    TitleScreen* title = canvas_title_screen;
    title->play_easy_btn->pressed.connect(this,
                                          [this] { new_game_pressed(0, DIFFICULTY::EASIER); });
    title->play_med_btn->pressed.connect(this, [this] { new_game_pressed(0, DIFFICULTY::NORMAL); });
    title->play_hard_btn->pressed.connect(this,
                                          [this] { new_game_pressed(0, DIFFICULTY::HARDER); });
    // A load that fails (the hat scene, or the scene for a retry) leaves the player on a title.
    BG_LOAD->load_failed.connect(this, [this] { back_to_title(); });
    GAMESTATE->run_continued.connect(this, [this] { continue_run(); });
    // A retry goes from the loader straight to the run: its title is never seen.
    if (GAMESTATE->is_retry()) {
        canvas_title_screen->set_visible(false);
        return wait_for_retry();
    }
    // Placed after the connections, so that a failed load is already listened for. show_title is
    // skipped, so title_shown_ stays false and close_title neither fades nor traces a title that
    // was not shown.
    if (start_difficulty_) return new_game_pressed(0, *start_difficulty_);
    show_title();
}

void MainScene::show_title() {
    AUDIO->play_music(Track::main_menu);
    canvas_title_screen->on_panel_closed();
    title_shown_ = true;
    trace_screen("title", true);
}

// The loader raises done_bg_loading right after it has made this scene the current one.
void MainScene::wait_for_retry() {
    // Reloading is one of the two states new_game_pressed accepts, so the delayed call below gets
    // through. The connection is one-shot, so a later load does not start another run.
    run_state_ = RunState::Reloading;
    BG_LOAD->done_bg_loading.connect_oneshot(this, [this] {
        tree()->wait_frames(RETRY_WAIT_FRAMES, this, [this] {
            new_game_pressed(0, GAMESTATE->rules.selected_difficulty, true);
        });
    });
}

void MainScene::new_game_pressed(int64_t from_level, DIFFICULTY difficulty, bool is_retry) {
    // Drops a second press, or one that comes once loading or play has begun.
    if (run_state_ != RunState::Title && run_state_ != RunState::Reloading) return;
    run_state_ = RunState::Loading;
    close_title();
    GAMESTATE->set_difficulty(difficulty);
    GAMESTATE->reset_stats(from_level);
    // A retry builds at once from the hat scene still held in GAMESTATE, with no load and no
    // button sound.
    if (is_retry) return build_run();
    AUDIO->play_fx(Fx::button);
    load_hat_scene();
}

void MainScene::close_title() {
    if (!canvas_title_screen) return;
    // The loader comes in over the title as it last looked, not over an empty field.
    if (title_shown_) art::fade_out_scene(*tree());
    canvas_title_screen->disable_play_btns();
    canvas_title_screen->queue_free();
    // queue_free leaves the node for later; clearing the pointer now makes a second call return at
    // the top.
    canvas_title_screen = nullptr;
    if (title_shown_) trace_screen("title", false);
    title_shown_ = false;
}

void MainScene::load_hat_scene() {
    // Both listeners are connected before load_node starts, so neither signal can be missed. The
    // first stores the scene that build_run needs in the second.
    BG_LOAD->hat_scene_loaded.connect_oneshot(
        this, [](std::shared_ptr<io::PackedScene> scene) { GAMESTATE->HAT = std::move(scene); });
    BG_LOAD->done_bg_loading.connect_oneshot(this, [this] { build_run(); });
    BG_LOAD->load_node(GameState::HAT_SCENE, LOAD_TYPE::HAT_DIMENSION);
}

// The popup of the failed load is up: a fresh main scene shows the title beneath it.
void MainScene::back_to_title() {
    // The fresh scene asks is_retry in its ready, so the retry has to be given up before the
    // change, or the title would stay hidden.
    GAMESTATE->abandon_retry();
    GAMESTATE->HAT.reset();
    tree()->change_scene(make_main_scene());
}

void MainScene::build_run() {
    if (!GAMESTATE->HAT) return;
    run_state_ = RunState::Building;
    canvas_HUD = add_child(std::make_unique<Hud>());
    canvas_HUD->update_score(0.0, 0.0);
    canvas_end_screen = add_child(std::make_unique<EndScreen>());
    set_up_play_field();
    canvas_HUD->show();
    // This flip comes from the gameplay generator after the first hat has been drawn; moving or
    // dropping it changes the draws for the hats that follow.
    AUDIO->play_music(gameplay_rng().coin_flip() ? Track::ingame0 : Track::ingame1);
    if (SETTINGS->first_time_tip) {
        s_notif(FIRST_TIME_TIP, 1);
        // Cleared and saved at once, so the tip is not shown again on the next run.
        SETTINGS->first_time_tip = false;
        SETTINGS->save_settings();
    }
    // Set before the signal, so that listeners already find the run in play.
    run_state_ = RunState::Playing;
    done_loading_new_game.emit();
}

// Back on the run from the end screen: the wizard sends the spell to the hat ahead.
void MainScene::continue_run() {
    Wizard* wiz = wizard.get();
    // Does nothing unless the run is over and the wizard still exists. What follows matches a miss
    // that leaves lives: the bonus is reset and the wizard appears to retarget.
    if (is_queued_for_deletion() || !wiz || run_state_ != RunState::RunOver) return;
    canvas_end_screen->hide();
    canvas_HUD->show();
    GAMESTATE->bonus_reset(true);
    run_state_ = RunState::Playing;
    wiz->appear_to_retarget();
}

void MainScene::set_up_play_field() {
    // The pools are filled before spawn_hat, at the end, takes the first hat and effect from them.
    hats_.fill(HATS_AT_ONCE, build_hat);
    tree()->reserve_group(GameState::HAT_GROUP, HATS_AT_ONCE);
    tree()->reserve_group(Area2D::GROUP, HATS_AT_ONCE + 1); // and the spell
    hat_effects_.fill();
    zaps_.fill(ZAPS_AT_ONCE, [] { return std::make_unique<ZapFx>(); });
    Vec2 start = wiz_start_position->position();
    move_camera(start, 0.0);
    auto* wiz = add_child(std::make_unique<Wizard>());
    wiz->set_position(start);
    wiz->ready_to_redirect_spell.connect(this, [this] { life_lost_retarget(); });
    wiz->ready_for_end_game_screen.connect(this, [this] { no_more_lives_lost(); });
    wizard = wiz->handle<Wizard>();
    auto* spell = add_child(std::make_unique<Spell>());
    spell->set_position(start);
    spell->spell_hit.connect(this, [this](Hat* hat) { on_spell_hit(hat); });
    spell->spell_failed_event.connect(this, [this] { on_spell_failed(); });
    spell->spell_cast.connect(this, [this] { on_spell_cast(); });
    player = spell->handle<Spell>();
    wiz->spell_teleport_ref = player;
    // Last, because a hit on it needs the wizard, the spell and their connections. It stands where
    // the spell starts and faces the opposite way, so on_spell_hit gives it no streak, shake or
    // hit sound.
    spawn_hat(start, true, SPECIAL_KIND::NONE);
}

void MainScene::move_camera(Vec2 to, double glide) {
    // An unchanged target also writes no trace line, so the trace holds real moves only.
    if (camera->position() == to) return;
    camera->glide_to(to, glide);
    trace("camera").num("x", to.x).num("y", to.y);
}

Hat* MainScene::spawn_hat(Vec2 at, bool facing_opposite, SPECIAL_KIND special, bool is_bot) {
    // The handle is taken before add_child, since the pointer is moved away there. A single hat is
    // recorded as the top one.
    std::unique_ptr<Hat> made = hats_.take(build_hat, [](Hat& h) { h.restore(); });
    (is_bot ? double_spawn_hat_bot : double_spawn_hat_top) = made->handle<Hat>();
    Hat* hat = add_child(std::move(made));
    // Must follow add_child, because init_hat hangs the effect on the hat's parent. Ids count up
    // from 1 and are not reused, even when the node comes from the pool.
    hat->init_hat(hat_effects_, next_hat_id_++, at, special, facing_opposite);
    hat->trace_spawned(is_bot);
    return hat;
}

void MainScene::prepare_hat_spawns() {
    Spell* spell = player.get();
    Hat* holder = spell ? spell->target.get() : nullptr;
    // New hats are placed relative to the hat that holds the spell; without one there is nothing
    // to measure from.
    if (!holder) return;
    SPECIAL_KIND special = GAMESTATE->calc_special_hat();
    Vec2 p = holder->position();
    Rng& rng = gameplay_rng();
    if (special == SPECIAL_KIND::NONE) {
        double y = rng.randf_range(-205.0, 205.0);
        double x = rng.randf_range(min_dist_x_between_hats, max_dist_x_between_hats);
        spawn_hat(p + Vec2{x, y}, false, SPECIAL_KIND::NONE);
        return;
    }
    // One height serves both hats, mirrored about the holder: x = 700 and y = -200 put them at
    // (700, -200) and (700, 200) from it. The coin decides which of the two is special; the other
    // is ordinary.
    double y = rng.randf_range(-230.0, -170.0);
    double x = rng.randf_range(min_dist_x_between_hats, max_dist_x_between_hats);
    bool special_on_top = rng.coin_flip();
    spawn_hat(p + Vec2{x, y}, false, special_on_top ? special : SPECIAL_KIND::NONE);
    spawn_hat(p + Vec2{x, -y}, false, special_on_top ? SPECIAL_KIND::NONE : special, true);
}

void MainScene::on_spell_hit(Hat* hat) {
    // The centre of the hit area, which has drifted away from the hat's own position.
    Vec2 centre = hat->hat_area().global_position();
    move_camera(centre, CAMERA_GLIDE);
    if (Wizard* wiz = wizard.get()) {
        wiz->set_position(centre);
        wiz->appear_fast();
    }
    hat->capture(player.get());
    // Comes before add_score: the dismissed hat is then already spinning out and so shows no
    // points for this hit.
    clean_up_pair(hat);
    GAMESTATE->add_score(hat->points_worth());
    if (!hat->facing_opposite()) {
        draw_zap(*hat);
        // Faster spins make the shake fade sooner: at a speed of 6.5 the rate is 0.95 * 1.8125,
        // about 1.72 a second, so a trauma of 0.75 is gone in some 0.44 seconds.
        decay_rate = decay_rate_min * (1.0 + GAMESTATE->calc_rotation_speed() * 0.125);
        add_trauma(HIT_TRAUMA);
        static constexpr Fx hits[] = {Fx::spell_hit0, Fx::spell_hit1, Fx::spell_hit2};
        AUDIO->play_fx(hits[gameplay_rng().pick(3)]);
    }
    // Spawning waits until the present callbacks are done. The scene may be gone by then, hence
    // the handle and its check.
    tree()->call_deferred([h = handle<MainScene>()] {
        if (MainScene* self = h.get()) self->prepare_hat_spawns();
    });
}

// Capturing either hat of a pair dismisses the other.
void MainScene::clean_up_pair(Hat* captured) {
    Hat* top = double_spawn_hat_top.get();
    Hat* bot = double_spawn_hat_bot.get();
    // For a single hat the bottom handle is empty, so there is no other and nothing happens.
    Hat* other = captured == top ? bot : captured == bot ? top : nullptr;
    if (!other) return;
    if (HatFx* fx = other->special_fx().get()) fx->die_out();
    other->implode();
    // A handle left behind would pair the old hat with the next single one, whose capture would
    // then dismiss it.
    double_spawn_hat_top.reset();
    double_spawn_hat_bot.reset();
}

void MainScene::draw_zap(const Hat& hat) {
    const Spell* spell = player.get();
    auto zap = zaps_.take([] { return std::make_unique<ZapFx>(); }, [](ZapFx& z) { z.restore(); });
    Vec2 from = spell->previous_target_pos;
    // Stretches the streak to the length of the hop: a hop twice ZapFx::LENGTH long gives 2. Needs
    // a live spell, as previous_target_pos is read from it unchecked.
    zap->scale_factor_x = (hat.position() - from).length() / ZapFx::LENGTH;
    zap->set_position(from);
    ZapFx* z = add_child(std::move(zap));
    z->set_rotation((hat.hat_area().global_position() - from).angle());
}

void MainScene::on_spell_cast() {
    add_trauma(CAST_TRAUMA);
    if (Wizard* wiz = wizard.get()) wiz->disappear_anim();
}

void MainScene::on_spell_failed() {
    // True ends the run: the wizard appears lost, and its ready_for_end_game_screen signal later
    // calls no_more_lives_lost. Otherwise the state stays Playing and the spell is redirected.
    if (GAMESTATE->lose_life()) {
        run_state_ = RunState::Lamenting;
        if (Wizard* wiz = wizard.get()) wiz->appear_lost();
        return;
    }
    GAMESTATE->bonus_reset(true);
    if (Wizard* wiz = wizard.get()) wiz->appear_to_retarget();
}

void MainScene::life_lost_retarget() {
    Spell* spell = player.get();
    if (!spell) return;
    spell->set_retargeting(true);
    const Area2D* left = spell->previous_target_area.get();
    Hat* chosen = nullptr;
    // Takes the first hat in group order that is neither leaving nor the one the spell came from,
    // not the nearest.
    for (Node* n : tree()->group(GameState::HAT_GROUP)) {
        auto* hat = node_cast<Hat>(n);
        if (hat->is_queued_for_deletion() || hat->should_free()) continue;
        if (&hat->hat_area() == left) continue;
        chosen = hat;
        break;
    }
    // Only the direction comes from the hat: an offset of (300, 400) at a speed of 1000 gives
    // (600, 800). With no hat chosen the velocity stays as it was and the trace shows a null
    // target.
    if (chosen)
        spell->velocity =
            (chosen->position() - spell->global_position()).normalized() * spell->spell_speed;
    TraceLine line("redirect");
    if (chosen)
        line.integer("target", chosen->id());
    else
        line.null("target");
    line.num("vx", spell->velocity.x).num("vy", spell->velocity.y);
}

void MainScene::add_trauma(double amount) {
    if (!SETTINGS->s_enable_screenshake) return;
    // Capped at 1, so a cast and a hit close together, 0.4 + 0.75, do not exceed the full angle.
    trauma = std::min(trauma + amount, 1.0);
}

void MainScene::decay_trauma(double elapsed) {
    trauma = std::max(trauma - decay_rate * elapsed, 0.0);
}

void MainScene::apply_shake() {
    // Squaring makes small shakes much weaker: at 4 degrees of max_angle, a trauma of 1 swings up
    // to 4 degrees either way and 0.5 only 1.
    camera->set_rotation_degrees(max_angle * trauma * trauma * visual_rng().randf_range(-1.0, 1.0));
}

void MainScene::process(double dt) {
    if (trauma <= 0.0) return;
    // Decay goes before the shake, so the frame that brings trauma to 0 also sets the camera
    // straight; later frames return early and would leave it tilted.
    decay_trauma(dt);
    apply_shake();
}

void MainScene::no_more_lives_lost() {
    if (Spell* spell = player.get()) spell->spell_failed();
    // Called before the trace, so that the line reports the score and highscore as check_data
    // leaves them.
    GAMESTATE->check_data();
    trace("run_end")
        .num("score", GAMESTATE->stats.score)
        .num("highscore", GAMESTATE->rules.highscore)
        .integer("level", GAMESTATE->stats.level)
        .integer("difficulty", static_cast<int64_t>(GAMESTATE->rules.selected_difficulty));
    // continue_run accepts this state only.
    run_state_ = RunState::RunOver;
    canvas_HUD->hide_except_bg();
    canvas_end_screen->show();
    run_over.emit();
}

} // namespace vw::game
