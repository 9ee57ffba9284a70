/*
 * Moves the player's spell through three modes decided by target and is_retargeting: riding a hat,
 * flying straight at velocity, or flying slower with a spin while redirected. A cast clears target
 * and sets velocity; touching a hat's area sets target again and emits spell_hit. Leaving the
 * screen in straight flight stops the physics steps and emits spell_failed_event, after which
 * set_retargeting(true) is what sets the spell moving again.
 */
#include "game/env/spell.hpp"

#include "engine/core/rng.hpp"
#include "engine/core/trace.hpp"
#include "game/env/env_art.hpp"
#include "game/env/hat.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

Spell::Spell() : Area2D("spell_teleport") {
    sprite = make_child<Sprite>("sprite");
    vis_notif = make_child<ScreenNotifier>("vis_notif");
    magic_fx = make_child<Particles>("magic_fx");
    anim = make_child<AnimationPlayer>("anim");
    env_art::spell(*this);
}

void Spell::ready() {
    magic_fx->set_emitting(false);
    sprite->hide();
    area_entered.connect(this, [this](Area2D* area) { on_spell_area_entered(area); });
    vis_notif->screen_exited.connect(this, [this] { on_vis_screen_exited(); });
    GAMESTATE->bonus_changed.connect(this, [this](double v, Color c) { set_fx_colors(v, c); });
}

void Spell::unhandled_input(const InputEvent& ev) {
    if (ev.type == InputEvent::Type::TouchDown) cast_spell();
}

void Spell::cast_spell() {
    Hat* hat = target.get();
    // A tap while no hat holds the spell does nothing, so a second tap in mid-flight cannot cast
    // again.
    if (!hat || !hat->ready_to_cast()) return;
    sprite->show();
    anim->play("proj");
    previous_target_pos = hat->hat_area().global_position();
    // The spell still overlaps the hat it leaves; on_spell_area_entered compares against this
    // handle so that hat does not catch it straight back.
    previous_target_area = hat->hat_area().handle<Area2D>();
    hat->implode();
    target.reset();
    // Riding copies the anchor's scale onto the spell, so the axis is normalized to keep the
    // flight at spell_speed whatever that scale was.
    velocity = global_transform().x.normalized() * spell_speed;
    Vec2 at = global_position();
    trace("spell_cast").num("x", at.x).num("y", at.y).num("vx", velocity.x).num("vy", velocity.y);
    spell_cast.emit();
    AUDIO->play_fx(gameplay_rng().coin_flip() ? Fx::spell_cast0 : Fx::spell_cast1);
}

void Spell::on_spell_area_entered(Area2D* area) {
    if (target || area == this || area == previous_target_area.get()) return;
    // Stopped by a miss, the spell waits for the redirect or the end of the run: a hat drifting
    // onto it would catch it with its fixed step off, or in the middle of the lament.
    if (screen_exited && !is_retargeting) return;
    Hat* hat = Hat::owner_of(area);
    if (!hat || hat->should_free()) return;
    screen_exited = false;
    set_retargeting(false);
    // Set before spell_hit goes out, so listeners find the spell held and further areas are turned
    // away by the first check above.
    target = hat->handle<Hat>();
    velocity = {0, 0};
    trace("spell_hit").integer("id", hat->id());
    spell_hit.emit(hat);
    sprite->hide();
    magic_fx->set_emitting(true);
}

void Spell::physics_process(double delta) {
    if (Hat* hat = target.get()) {
        ride(hat->orbit_spell_position().global_transform());
    } else if (!is_retargeting) {
        set_position(position() + velocity * delta);
    } else {
        // A velocity of 1520 covers 836 units a second here. The spin turns the node alone:
        // velocity is kept apart, so the path stays straight.
        set_position(position() + velocity * retargeting_speed_mult * delta);
        set_rotation(rotation() + REDIRECT_SPIN * delta);
    }
}

// Takes a play-field placement: position, rotation and scale.
void Spell::ride(const Transform2D& anchor) {
    // The anchor is in global space while the setters below are relative to the parent, hence the
    // inverse.
    const CanvasItem* holder = as_canvas_item(parent());
    Transform2D local = holder ? holder->global_transform().affine_inverse() * anchor : anchor;
    set_position(local.origin);
    set_rotation(local.rotation());
    set_scale(local.scale());
}

void Spell::set_retargeting(bool should_retarget) {
    if (should_retarget) {
        set_physics_process(true);
        // Must be set before the loop below, since on_spell_area_entered refuses a catch after a
        // miss unless the spell is redirected.
        is_retargeting = true;
        sprite->set_offset({sprite->offset().x, REDIRECT_PICTURE_OFFSET});
        // A hat that drifted onto the stopped spell meets it no more: it catches it now.
        for (Area2D* area : overlapping_areas())
            on_spell_area_entered(area);
    } else {
        is_retargeting = false;
        sprite->set_offset({sprite->offset().x, 0.0});
        set_rotation(0.0);
    }
}

void Spell::spell_failed() {
    target.reset();
}

void Spell::on_vis_screen_exited() {
    // A ridden or redirected spell may leave the screen without a miss, and screen_exited keeps
    // one miss from being reported twice before the next catch.
    if (target || is_retargeting || screen_exited) return;
    screen_exited = true;
    set_physics_process(false);
    Vec2 at = global_position();
    trace("spell_failed").num("x", at.x).num("y", at.y);
    spell_failed_event.emit();
}

void Spell::set_fx_colors(double, const Color&) {
    const FxColors& row = GAMESTATE->fx_colors();
    if (TwoColorMaterial* m = sprite->material()) {
        m->set_param("color_a", row.a);
        m->set_param("color_b", row.b);
    }
    magic_fx->set_ramp_color(0, row.a);
    magic_fx->set_ramp_color(1, row.b);
}

} // namespace vw::game
