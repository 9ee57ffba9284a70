/*
 * Plays the game unattended: once a frame, process finds the current scene, clears a popup if one
 * is up, and otherwise hands over to the handler for the scene's run state. The handlers act on
 * the game through tap, which pushes a touch event into the scene tree. The title and the end
 * screen share one reading clock, which watch restarts whenever the run state changes. In play,
 * the values kept between frames belong to one holding hat and are renewed when the spell has
 * another.
 */
#include "game/env/bot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_tree.hpp"
#include "game/env/main_scene.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/monetize_ads.hpp"
#include "game/globals/popups.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

namespace {
// A careful throw goes for the inner part of the outline.
constexpr double CAREFUL_RADIUS = 0.45;

// Takes the corner nearest to the outline's origin and scales it by x alone, so the result holds
// for evenly scaled hats. An outline without corners gives 0, and with it a window of 0.
double inner_radius(const Hat& hat) {
    double r = std::numeric_limits<double>::max();
    for (Vec2 v : hat.hat_area().polygon())
        r = std::min(r, v.length());
    return r == std::numeric_limits<double>::max() ? 0.0 : r * hat.scale().x;
}
} // namespace

Bot::Bot(double skill, uint64_t seed, int64_t runs, DIFFICULTY difficulty,
         std::function<void()> on_done)
    : Node("autoplay"), skill_(skill), rng_(seed), runs_(runs), difficulty_(difficulty),
      on_done_(std::move(on_done)) {}

void Bot::process(double dt) {
    auto* scene = dynamic_cast<MainScene*>(tree()->current_scene());
    if (!scene) return;
    watch(*scene);
    if (dismiss_popup()) return;
    switch (scene->run_state()) {
    case MainScene::RunState::Title:
        return on_title(*scene, dt);
    case MainScene::RunState::Playing:
        return play(*scene, dt);
    case MainScene::RunState::RunOver:
        return on_end_screen(*scene, dt);
    default:
        return;
    }
}

void Bot::watch(MainScene& scene) {
    auto state = static_cast<int>(scene.run_state());
    if (state != last_state_) looking_ = 0;
    last_state_ = state;
    // The signals are connected once per scene; connecting again each frame would count one run
    // many times.
    if (watched_.get() == &scene) return;
    watched_ = scene.handle<MainScene>();
    holder_.reset();
    scene.run_over.connect(this, [this] { on_run_over(); });
    scene.done_loading_new_game.connect(this, [this] { ++runs_started_; });
}

// Popups hang under the run-state service; a tap outside the window closes the top one.
bool Bot::dismiss_popup() {
    for (auto& child : GAMESTATE->children()) {
        auto* popup = dynamic_cast<MessagePopup*>(child.get());
        if (!popup || popup->is_queued_for_deletion()) continue;
        Vec2 corner{8, 712};
        if (popup->window()->frame_rect().has_point(corner)) corner = {1272, 8};
        tap(corner);
        return true;
    }
    return false;
}

// A person reads a screen for a moment before pressing anything on it.
bool Bot::looked(double dt) {
    // The clock starts over once it has run out, so two presses on one screen are at least
    // LOOK_TIME apart. Callers ask this after their other checks, so time in which the screen
    // cannot be used does not count.
    looking_ += dt;
    if (looking_ < LOOK_TIME) return false;
    looking_ = 0;
    return true;
}

void Bot::on_title(MainScene& scene, double dt) {
    TitleScreen* title = scene.canvas_title_screen;
    if (!title || !scene.title_shown() || !looked(dt)) return;
    press(difficulty_ == DIFFICULTY::EASIER   ? *title->play_easy_btn
          : difficulty_ == DIFFICULTY::NORMAL ? *title->play_med_btn
                                              : *title->play_hard_btn);
}

void Bot::on_end_screen(MainScene& scene, double dt) {
    EndScreen* screen = scene.canvas_end_screen;
    if (!screen || !screen->shown()) return;
    // The advert plays on; the run goes on when it has been watched.
    if (MONETIZE_ADS->advert_showing()) return;
    if (!looked(dt)) return;
    if (MONETIZE_ADS->has_service() && !screen->watch_ad_btn->disabled())
        return press(*screen->watch_ad_btn);
    if (!screen->bonus_heart_btn->disabled()) return press(*screen->bonus_heart_btn);
    press(runs_started_ % HOME_EVERY == 0 ? *screen->home_btn : *screen->retry_btn);
}

void Bot::play(MainScene& scene, double dt) {
    Spell* spell = scene.player.get();
    Hat* holder = spell ? spell->target.get() : nullptr;
    if (!holder) {
        holder_.reset();
        return;
    }
    if (holder_.get() != holder) {
        holder_ = holder->handle<Hat>();
        // Both draws are made for each new holder, even though a careful throw makes no use of the
        // lateness.
        careful_ = rng_.randf() < skill_;
        late_ = rng_.randf_range(0.0, HURRY_MAX_LATE);
        tap_in_ = -1;
        // Errors measured from the previous hat say nothing about the turn as seen from this one.
        have_last_[0] = have_last_[1] = false;
    }
    if (!holder->ready_to_cast()) return;
    if (tap_in_ >= 0) {
        tap_in_ -= dt;
        if (tap_in_ <= 0) tap();
        return;
    }
    int slot = 0;
    for (Node* n : tree()->group(GameState::HAT_GROUP)) {
        auto* hat = node_cast<Hat>(n);
        // At most two hats are followed, the size of the error arrays.
        if (hat == holder || hat->should_free() || !hat->ready_to_cast() || slot > 1) continue;
        Aim aim = aim_at(*spell, *hat);
        double e = aim.error;
        bool had = have_last_[slot];
        // The error wraps at half a turn; its change from frame to frame does not.
        double change = had ? std::remainder(e - last_error_[slot], TAU) : 0.0;
        // With errors of -0.012 and then 0.008 the change is 0.02 and the next error 0.028,
        // further off than now, so this is the frame to tap. Half a step, here 0.01, is near
        // enough even where the window is narrower; otherwise a fast turn could step right over
        // the window.
        double next = e + change;
        double step = std::abs(change);
        last_error_[slot] = e;
        have_last_[slot] = true;
        ++slot;
        // The frame nearest the middle of the window: the next one would be no better.
        bool best =
            had && std::abs(e) <= std::max(aim.window, step / 2) && std::abs(next) >= std::abs(e);
        if (!best) continue;
        if (careful_) {
            tap();
        } else {
            tap_in_ = late_;
            if (tap_in_ <= 0) tap();
        }
        return;
    }
}

// The flight time comes from the distance to where the hat is now, so the meeting point is a close
// estimate and not an exact solution.
Bot::Aim Bot::aim_at(const Spell& spell, const Hat& hat) {
    Vec2 from = spell.global_position();
    Vec2 dir = spell.global_transform().x.normalized();
    Vec2 centre = hat.hat_area().global_position();
    // Where the drifting hat will be when the spell arrives.
    double flight = (centre - from).length() / spell.spell_speed;
    Vec2 to = centre + hat.drift_velocity() * flight - from;
    double dist = to.length();
    if (dist <= 0.0) return {};
    double error = std::atan2(dir.cross(to), dir.dot(to));
    // An inner radius of 60 at a distance of 540 gives atan(27 / 540), about 0.05 radians to
    // either side.
    double window = std::atan(CAREFUL_RADIUS * inner_radius(hat) / dist);
    return {error, window};
}

void Bot::tap(Vec2 at) {
    tap_in_ = -1;
    tree()->push_input({InputEvent::Type::TouchDown, at, false});
}

void Bot::press(const Control& control) {
    tap(control.global_rect().center());
}

// With a limit set, each run that ends at or past it calls on_done_ again.
void Bot::on_run_over() {
    ++runs_ended_;
    if (runs_ > 0 && runs_ended_ >= runs_ && on_done_) on_done_();
}

} // namespace vw::game
