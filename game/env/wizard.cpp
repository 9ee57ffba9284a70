/*
 * Plays the wizard as chains of animations, with one tween for each step. A public call starts a
 * chain, and each tween's completion handler goes on to the next step only if current_anim still
 * names the step that ended, so a chain replaced midway dies out. The redirect chain emits
 * ready_to_redirect_spell when its cast ends; the lost chain starts a timer that emits
 * ready_for_end_game_screen. Spin and scale act on sprite_parent_, while process turns sprite_
 * inside it toward the spell.
 */
#include "game/env/wizard.hpp"

#include <cmath>

#include "engine/core/rng.hpp"
#include "engine/core/trace.hpp"
#include "game/env/env_art.hpp"
#include "game/env/spell.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

namespace {
using env_art::LOST_UPSET_TEXT;
using env_art::RETARGET_SPELL_LOOP_TEXT;
using env_art::RETARGET_SPELL_TEXT;
using env_art::VORTEL_LOOP_TEXT;

// A spin angle in degrees, drawn anew for every spin-in and spin-out.
double spin_angle() {
    // The size is at least 620 degrees either way, so a spin covers between about 1.7 and 3 full
    // turns. It draws from visual_rng, apart from the gameplay_rng that a cast uses.
    Rng& rng = visual_rng();
    return rng.coin_flip() ? rng.randf_range(-1080.0, -620.0) : rng.randf_range(620.0, 1080.0);
}
} // namespace

// The size is fixed at 11 here and in the header: a line taken out without lowering it would leave
// a null pointer in the last slot, within the range set_lost_message_lbl picks from.
const std::array<const char*, 11> Wizard::possible_lost_msgs = {
    "How could I miss..?",    "It's... not possible...",        "Nooooooo...",
    "How could this happen?", "Is such a thing even possible?", "Am I getting old?",
    "Have I lost my touch?",  "I can't believe it...",          "But... I never miss!?",
    "What have I done?",      "Merlin's beard... I missed!",
};

namespace {
// anim_name uses the enumerator's number as the row, so LOST_UPSET, numbered 7, has to sit in row
// 7.
constexpr bool anim_names_in_enum_order() {
    for (size_t i = 0; i < Wizard::ANIM_NAMES.size(); ++i)
        if (static_cast<size_t>(Wizard::ANIM_NAMES[i].anim) != i) return false;
    return true;
}
static_assert(anim_names_in_enum_order(), "ANIM_NAMES row i names the animation numbered i");
// The order check alone would also pass for a shorter table that lacks its last rows; this one
// pins the end.
static_assert(Wizard::ANIM_NAMES.back().anim == Wizard::ANIM::VORTEL_LOOP,
              "every animation has a name");
} // namespace

const char* Wizard::anim_name(ANIM anim) {
    auto i = static_cast<size_t>(anim);
    return i < ANIM_NAMES.size() ? ANIM_NAMES[i].name : "?";
}

Wizard::Wizard() : Node2D("wizard") {
    fx_void_ = make_child<Sprite>("fx_void");
    fx_void_anim_ = make_child<AnimationPlayer>("fx_void_anim");
    sprite_parent_ = make_child<Node2D>("sprite_parent");
    sprite_ = sprite_parent_->make_child<Sprite>("sprite");
    lost_msg_lbl_ = make_child<Label>("lost_msg_lbl");
    lost_msg_anim_ = make_child<AnimationPlayer>("lost_msg_anim");
    delay_end_timer_ = make_child<Timer>("delay_end_timer", DELAY_END, true);
    env_art::wizard(*sprite_, *fx_void_, *fx_void_anim_, *lost_msg_lbl_, *lost_msg_anim_);
    // Every figure is decoded now, while the field is built, rather than when play first shows it.
    for (const char* figure : {RETARGET_SPELL_TEXT, RETARGET_SPELL_LOOP_TEXT, LOST_UPSET_TEXT})
        env_art::texture(figure);
    auto tween = [this](const char* name) { return make_child<Tween>(name); };
    t_fast_appear_ = tween("t_fast_appear");
    t_appear_to_retarget_ = tween("t_appear_to_retarget");
    t_appear_lost_ = tween("t_appear_lost");
    t_disappear_ = tween("t_disappear");
    t_cast_spell_ = tween("t_cast_spell");
    t_lost_upset_ = tween("t_lost_upset");
    t_retarget_spell_loop_ = tween("t_retarget_spell_loop");
    t_lost_upset_loop_ = tween("t_lost_upset_loop");
    t_vortel_loop_ = tween("t_vortel_loop");
    // The repeating tweens lead to no next step: ready connects no handler to them, and they run
    // until remove_all clears them.
    for (Tween* t : {t_retarget_spell_loop_, t_lost_upset_loop_, t_vortel_loop_})
        t->set_repeat(true);
}

void Wizard::ready() {
    fx_void_->hide();
    lost_msg_lbl_->hide();
    hide();
    t_fast_appear_->tween_all_completed.connect(this, [this] { t_fast_appear_completed(); });
    t_appear_to_retarget_->tween_all_completed.connect(
        this, [this] { t_appear_to_retarget_completed(); });
    t_appear_lost_->tween_all_completed.connect(this, [this] { t_appear_lost_completed(); });
    t_disappear_->tween_all_completed.connect(this, [this] { t_disappear_completed(); });
    t_cast_spell_->tween_all_completed.connect(this, [this] { t_cast_spell_completed(); });
    t_lost_upset_->tween_all_completed.connect(this, [this] { t_lost_upset_completed(); });
    delay_end_timer_->timeout.connect(this, [this] { on_delay_end_timer_timeout(); });
}

// Each step passes through here before its tween starts, so the completion handlers and process
// already see the new step.
void Wizard::set_state(ANIM anim) {
    current_anim = anim;
    trace("wizard").str("anim", anim_name(anim));
}

// All three loops write the frame of the same sprite_, so one left running would fight the next
// step over the picture.
void Wizard::stop_looping_tweens(const Tween* keep) {
    for (Tween* t : {t_retarget_spell_loop_, t_lost_upset_loop_, t_vortel_loop_})
        if (t != keep) t->remove_all();
}

void Wizard::set_figure(const char* texture) {
    sprite_->set_texture(env_art::texture(texture));
    // The new sheet starts from its first picture instead of the frame number the old one had
    // reached.
    sprite_->set_frame(0);
}

// Scale and rotation share one tween and one length, so tween_all_completed comes once both are
// done, with the figure at full size and the parent's rotation at zero.
void Wizard::spin_in(Tween* t) {
    t->interpolate_vec2("scale", {0, 0}, {1, 1}, appear_length, Trans::Linear, Ease::InOut,
                        [this](Vec2 s) { sprite_parent_->set_scale(s); });
    t->interpolate_value("rotation", spin_angle(), 0.0, appear_length, Trans::Linear, Ease::InOut,
                         [this](double d) { sprite_parent_->set_rotation_degrees(d); });
}

// The rotation stops at a random angle, but by then the scale is zero and nothing of it shows.
void Wizard::spin_out(Tween* t) {
    t->interpolate_vec2("scale", {1, 1}, {0, 0}, appear_length, Trans::Linear, Ease::InOut,
                        [this](Vec2 s) { sprite_parent_->set_scale(s); });
    t->interpolate_value("rotation", 0.0, spin_angle(), appear_length, Trans::Linear, Ease::InOut,
                         [this](double d) { sprite_parent_->set_rotation_degrees(d); });
}

void Wizard::frame_anim(Tween* t, double from, double to, double length) {
    t->interpolate_value("frame", from, to, length, Trans::Linear, Ease::InOut,
                         [this](double f) { sprite_->set_frame(static_cast<int>(std::floor(f))); });
}

// Scale and angle are drawn anew for each use, so that repeated appearances do not look alike.
void Wizard::void_effect() {
    Rng& rng = visual_rng();
    double s = rng.randf_range(0.8, 1.0);
    fx_void_->set_scale({s, s});
    fx_void_->set_rotation_degrees(rng.randf_range(0.0, 720.0));
    fx_void_anim_->play("fx_void");
    AUDIO->play_fx(Fx::retarget_swoosh);
}

// Unlike appear_from_void this neither spins nor plays the void effect with its swoosh, and it
// takes 0.15 seconds instead of 0.3.
void Wizard::appear_fast() {
    t_fast_appear_->remove_all();
    set_state(ANIM::FAST_APPEAR);
    stop_looping_tweens();
    set_figure(VORTEL_LOOP_TEXT);
    t_fast_appear_->interpolate_vec2("scale", {0, 0}, {1, 1}, fast_appear_length, Trans::Linear,
                                     Ease::InOut, [this](Vec2 s) { sprite_parent_->set_scale(s); });
    t_fast_appear_->start();
    show();
}

void Wizard::appear_from_void(Tween* t, ANIM anim, const char* figure) {
    // Clears what an interrupted earlier use left on this tween, so two sets of interpolations
    // never drive the figure together.
    t->remove_all();
    set_state(anim);
    stop_looping_tweens();
    set_figure(figure);
    void_effect();
    spin_in(t);
    t->start();
    show();
}

void Wizard::appear_to_retarget() {
    // A message from an earlier lament may still be up when the wizard comes back for a redirect.
    lost_msg_lbl_->hide();
    appear_from_void(t_appear_to_retarget_, ANIM::APPEAR_TO_RETARGET, RETARGET_SPELL_TEXT);
}

void Wizard::appear_lost() {
    appear_from_void(t_appear_lost_, ANIM::APPEAR_LOST, LOST_UPSET_TEXT);
}

// The figure stays shown while it shrinks, and t_disappear_completed hides it. If another step
// begins within those 0.3 seconds, current_anim has changed and the hide is skipped.
void Wizard::disappear_anim() {
    t_disappear_->remove_all();
    set_state(ANIM::DISAPPEAR);
    stop_looping_tweens();
    spin_out(t_disappear_);
    t_disappear_->start();
}

void Wizard::play_sheet(Tween* t, ANIM anim, const char* figure, double first_frame, double length,
                        bool looping) {
    t->remove_all();
    set_state(anim);
    stop_looping_tweens(looping ? t : nullptr);
    // A null figure keeps the sheet already worn: the cast, for one, goes on with the sheet that
    // appear_to_retarget put on.
    if (figure) set_figure(figure);
    frame_anim(t, first_frame, 24, length);
    t->start();
    show();
}

void Wizard::retarget_spell_anim() {
    play_sheet(t_cast_spell_, ANIM::CAST_SPELL, nullptr, 0, retarget_spell_length, false);
}

void Wizard::retarget_spell_loop_anim() {
    play_sheet(t_retarget_spell_loop_, ANIM::RETARGET_SPELL_LOOP, RETARGET_SPELL_LOOP_TEXT, 0,
               retarget_spell_loop_length, true);
}

void Wizard::lost_upset_anim() {
    play_sheet(t_lost_upset_, ANIM::LOST_UPSET, nullptr, 0, lost_upset_length, false);
}

// Frames 14 to 23 in 0.458 seconds make about 0.046 seconds a picture, close to the 0.043 of the
// full lament, which runs 24 in 1.04.
void Wizard::lost_upset_loop_anim() {
    // The loop replays the second half of the lament.
    play_sheet(t_lost_upset_loop_, ANIM::LOST_USPET_LOOP, LOST_UPSET_TEXT, 14,
               lost_upset_loop_length, true);
}

void Wizard::vortel_loop_anim() {
    play_sheet(t_vortel_loop_, ANIM::VORTEL_LOOP, nullptr, 0, vortel_loop_length, true);
}

void Wizard::set_lost_message_lbl() {
    AUDIO->play_fx(Fx::nooo);
    lost_msg_lbl_->set_text(possible_lost_msgs[visual_rng().pick(possible_lost_msgs.size())]);
    // With alpha at zero, show alone reveals no text; what is seen is left to the show_lost_msg
    // animation.
    lost_msg_lbl_->set_self_modulate({1, 1, 1, 0});
    lost_msg_anim_->play("show_lost_msg");
    lost_msg_lbl_->show();
}

void Wizard::t_fast_appear_completed() {
    if (current_anim == ANIM::FAST_APPEAR) vortel_loop_anim();
}

void Wizard::t_appear_to_retarget_completed() {
    if (current_anim == ANIM::APPEAR_TO_RETARGET) retarget_spell_anim();
}

void Wizard::t_appear_lost_completed() {
    if (current_anim != ANIM::APPEAR_LOST) return;
    lost_upset_anim();
    set_lost_message_lbl();
}

void Wizard::t_disappear_completed() {
    if (current_anim == ANIM::DISAPPEAR) hide();
}

void Wizard::t_cast_spell_completed() {
    if (current_anim != ANIM::CAST_SPELL) return;
    // Announced once, as the cast ends; the loop that follows can repeat for as long as the
    // redirect takes without signalling again.
    ready_to_redirect_spell.emit();
    retarget_spell_loop_anim();
}

void Wizard::t_lost_upset_completed() {
    if (current_anim != ANIM::LOST_UPSET) return;
    // Counted from appear_lost, the end screen signal comes after about 2.84 seconds: 0.3 to spin
    // in, 1.04 of lament and 1.5 of DELAY_END.
    delay_end_timer_->start();
    lost_upset_loop_anim();
}

void Wizard::on_delay_end_timer_timeout() {
    ready_for_end_game_screen.emit();
}

void Wizard::process(double) {
    Spell* spell = spell_teleport_ref.get();
    // Relies on the enum's order: values 0 to 3 are NONE, the two spinning entrances and
    // DISAPPEAR. Aiming during a spin would cancel it, because the parent's rotation is subtracted
    // below.
    if (!spell || current_anim <= ANIM::DISAPPEAR) return;
    Vec2 to = spell->global_position() - sprite_->global_position();
    // A spell exactly on the figure gives no direction, so the last aim is kept.
    if (to.length_squared() <= 0.0) return;
    // Taking off the parent's rotation makes the figure face the spell whatever angle an earlier
    // spin_out left on the parent.
    sprite_->set_rotation(to.angle() - sprite_parent_->global_rotation());
    // Mirrored across its forward axis when that points left, so the figure stays upright.
    sprite_->set_flip_v(to.x < 0.0);
}

void Wizard::describe(TraceLine& line) const {
    Node2D::describe(line);
    line.str("anim", anim_name(current_anim));
    line.str("lost_msg", lost_msg_lbl_->text());
}

} // namespace vw::game
