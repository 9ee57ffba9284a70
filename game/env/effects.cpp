/*
 * Runs the short-lived effects of the play field, which free themselves when they are over. A hat
 * effect waits beside its hat until explode_and_free or die_out ends it; where particles are still
 * out, a timer holds the node back until they have faded. HatFxPools hands out effects by kind and
 * has restore undo what the last use left behind. A zap has no waiting phase: it picks its look
 * and starts playing in ready.
 */
#include "game/env/effects.hpp"

#include "engine/core/rng.hpp"
#include "engine/core/trace.hpp"
#include "game/env/env_art.hpp"
#include "game/globals/art.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

HatFx::HatFx(std::string name) : Particles(std::move(name)) {
    // The 1.0 is never waited out here: both places that start the timer pass a LIFETIME of their
    // own.
    timer_ = make_child<Timer>("timer", 1.0, true);
}

void HatFx::ready() {
    timer_->timeout.connect(this, [this] { queue_free(); });
}

HatBurst::HatBurst() : HatFx("normal_hat_explosion_fx") {
    art::burst(*this, env_art::Z_FX);
    set_emitting(false);
}

void HatBurst::explode_and_free() {
    set_one_shot(true);
    set_emitting(true);
    restart();
    timer_->start(LIFETIME);
}

// Nothing was shown while the hat waited, so there is nothing to let fade.
void HatBurst::die_out() {
    queue_free();
}

void HatBurst::restore() {
    // A timeout left running from the last use would free the effect in the middle of its next
    // one.
    timer_->stop();
    set_one_shot(false);
    restart();
    set_emitting(false);
}

SpecialGlow::SpecialGlow(SPECIAL_KIND kind)
    : HatFx(kind == SPECIAL_KIND::HEART ? "heart_fx" : "tome_fx") {
    bool heart = kind == SPECIAL_KIND::HEART;
    env_art::glow(*this, heart);
    explosion_ = make_child<Particles>(heart ? "heart_fx_explosion" : "tome_fx_explosion");
    env_art::glow_explosion(*explosion_, heart);
    explosion_->set_emitting(false);
    if (!heart) {
        close_ = make_child<Particles>("tome_fx_close");
        env_art::tome_close(*close_);
    }
}

// The timer's 3 seconds outlast the glow's particle lifetime of 1.6 and the tome's 1.4, so what is
// already in the air fades before the node goes.
void SpecialGlow::stop_glowing() {
    set_emitting(false);
    if (close_) close_->set_emitting(false);
    timer_->start(LIFETIME);
}

void SpecialGlow::explode_and_free() {
    // This also starts the timer that frees the node, and the explosion is a child that goes with
    // it.
    stop_glowing();
    explosion_->set_one_shot(true);
    explosion_->set_emitting(true);
    explosion_->restart();
}

void SpecialGlow::die_out() {
    stop_glowing();
}

void SpecialGlow::restore() {
    timer_->stop();
    restart();
    if (close_) close_->restart();
    explosion_->set_one_shot(false);
    explosion_->restart();
    explosion_->set_emitting(false);
}

std::unique_ptr<HatFx> make_hat_fx(SPECIAL_KIND special) {
    if (special == SPECIAL_KIND::NONE) return std::make_unique<HatBurst>();
    return std::make_unique<SpecialGlow>(special);
}

// One pool per kind means restore never has to turn a heart into a tome or a burst into a glow.
std::unique_ptr<HatFx> HatFxPools::take(SPECIAL_KIND special) {
    return pools_[slot(special)].take([special] { return make_hat_fx(special); },
                                      [](HatFx& fx) { fx.restore(); });
}

void HatFxPools::fill() {
    constexpr std::pair<SPECIAL_KIND, size_t> AT_ONCE[] = {
        {SPECIAL_KIND::NONE, 6}, {SPECIAL_KIND::HEART, 2}, {SPECIAL_KIND::TOME, 2}};
    // Each kind copied out of its pair: clang 14 cannot capture a structured binding.
    for (const auto& at_once : AT_ONCE) {
        SPECIAL_KIND special = at_once.first;
        pools_[slot(special)].fill(at_once.second, [special] { return make_hat_fx(special); });
    }
}

ZapFx::ZapFx() : Node2D("zap_fx") {
    for (int i = 0; i < 2; ++i) {
        zap_sprite_[i] = make_child<Sprite>(i == 0 ? "zap_sprite_0" : "zap_sprite_1");
        env_art::zap_sprite(*zap_sprite_[i], i);
    }
    anim_ = make_child<AnimationPlayer>("anim");
    env_art::zap_animations(*anim_, zap_sprite_[0], zap_sprite_[1]);
}

// scale_factor_x is read once, here, so it has to be set before the zap enters the tree. A gap of
// 819.2 units needs 819.2 / LENGTH = 2.
void ZapFx::ready() {
    anim_->animation_finished.connect(this, [this](const std::string&) { queue_free(); });
    set_fx_colors();
    int shown = visual_rng().coin_flip() ? 0 : 1;
    zap_sprite_[1 - shown]->hide();
    zap_sprite_[shown]->set_scale({scale_factor_x, visual_rng().randf_range(0.35, 1.0)});
    anim_->play(shown == 0 ? "zap_0" : "zap_1");
    char hex[7];
    zap_sprite_[shown]->self_modulate().to_hex(hex);
    trace("zap").num("scale_x", scale_factor_x).str("color", hex);
}

// Undoes the hiding, the stretching and the fade of the last use. The tint is left alone, since
// set_fx_colors writes it to both pictures in ready.
void ZapFx::restore() {
    for (Sprite* s : zap_sprite_) {
        s->show();
        s->set_scale({1, 1});
        s->set_modulate({});
    }
}

void ZapFx::set_fx_colors() {
    Color a = GAMESTATE->get_fx_colors();
    for (auto* s : zap_sprite_)
        s->set_self_modulate(a);
}

} // namespace vw::game
