/*
 * Builds a hat from child nodes, gives it a random type, wand and spin, and runs its life from
 * spin-in to release. The hat must be in the tree before init_hat, because its effect is hung on
 * the parent and ready makes the connections. The spell handle is the switch in process: while it
 * is empty the hit area drifts on a small circle, and once capture sets it the area turns and its
 * turns are counted. implode empties the handle and starts the spin-out, whose end frees the node.
 * A reused hat goes through restore and then init_hat.
 */
#include "game/env/hat.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "game/env/effects.hpp"
#include "game/env/env_art.hpp"
#include "game/env/equipment.hpp"
#include "game/env/spell.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"

namespace vw::game {

namespace {
// Length of a spin-in or spin-out and the angle in degrees that it turns from or to.
struct SpinDraw {
    double length;
    double angle;
};
// Draws length, direction and angle from the gameplay generator in that order; another order or an
// extra draw changes what later gameplay draws give. The angle is 620 to 1080 degrees either way,
// about 1.7 to 3 full turns.
SpinDraw draw_spin() {
    Rng& rng = gameplay_rng();
    double length = rng.randf_range(0.35, 0.55);
    double angle =
        rng.coin_flip() ? rng.randf_range(-1080.0, -620.0) : rng.randf_range(620.0, 1080.0);
    return {length, angle};
}

// Only reads the stats, so both calls in set_up_type give one colour as long as
// increment_hat_color comes after them.
Color palette_color(const RunStats& stats) {
    return Hats::HAT_PALETTES[stats.rng_palette][stats.color_in_palette];
}
} // namespace

Hat::Hat() : Node2D("hat") {
    // Picture, wand and spell seat hang under the area, so moving or turning the area carries them
    // along. The label hangs on the hat itself and does not turn with the area.
    hat_area_ = make_child<Area2D>("hat_area");
    hat_sprite_ = hat_area_->make_child<Sprite>("hat_sprite");
    anim_ = hat_area_->make_child<AnimationPlayer>("anim");
    pivot_ = hat_area_->make_child<Node2D>("pivot");
    orbit_position_ = pivot_->make_child<Node2D>("orbit_position");
    wand_sprite_ = orbit_position_->make_child<Sprite>("wand_sprite");
    orbit_spell_position_ = pivot_->make_child<Node2D>("orbit_spell_position");
    tween_ = make_child<Tween>("tween");
    wand_anim_ = make_child<AnimationPlayer>("wand_anim");
    points_gained_lbl_ = make_child<Label>("points_gained_lbl");
    points_anim_ = make_child<AnimationPlayer>("points_anim");
    env_art::hat(*hat_sprite_, *wand_sprite_, *points_gained_lbl_, *anim_, *wand_anim_,
                 *points_anim_);
    // Made here rather than when it first plays, so that a hat made ahead is ready to go.
    hat_area_->reserve_polygon(std::tuple_size_v<HitPolygon>);
    add_to_group(GameState::HAT_GROUP);
}

// Relies on the name the constructor gives the area; the cast then rules out an area of that name
// under another kind of parent.
Hat* Hat::owner_of(const Area2D* area) {
    if (!area || area->name() != "hat_area") return nullptr;
    return dynamic_cast<Hat*>(area->parent());
}

void Hat::ready() {
    orbit_limit_tau_mult_ = GAMESTATE->rules.GS_orbit_limit_tau_mult;
    orbit_position_->hide();
    points_gained_lbl_->hide();
    // Each hat hears of a score change; the check in anim_points_gained_hat decides which of them
    // show it.
    GAMESTATE->score_changed.connect(this, [this](double old_score, double new_score, bool tome) {
        anim_points_gained_hat(old_score, new_score, tome);
    });
    orbit_limit_reached.connect(this, [] { GAMESTATE->bonus_reset(); });
    tween_->tween_all_completed.connect(this, [this] { on_tween_all_completed(); });
}

void Hat::init_hat(HatFxPools& effects, int id, Vec2 where, SPECIAL_KIND special_kind,
                   bool facing_opp) {
    id_ = id;
    set_position(where);
    facing_opposite_ = facing_opp;
    hat_area_->set_rotation_degrees(facing_opposite_ ? 180.0 : 90.0);
    rotation_speed_ = GAMESTATE->calc_rotation_speed();
    DriftValues drift = GAMESTATE->calc_outer_orbit_values(rotation_speed_);
    outer_orbit_radius_ = drift.radius;
    outer_orbit_angle_ = drift.phase;
    outer_orbit_rot_speed_ = drift.speed;
    special_ = special_kind;
    // The type goes before the wand: set_up_wand lengthens the orbit point that the type row has
    // just set, and the row would overwrite that extension if the order were swapped.
    set_up_type(effects, special_kind);
    set_up_wand();
    // Purely visual, so it draws from the visual generator and leaves the gameplay sequence alone.
    anim_->set_playback_speed(visual_rng().randf_range(0.9, 1.0));
    anim_->play("idle_float");
    appear_anim();
}

// Picture, outline, orbit point and effect from the type row.
void Hat::set_up_type(HatFxPools& effects, SPECIAL_KIND special_kind) {
    auto apply = [this](const auto& row) {
        points_worth_ = row.base_points;
        hat_sprite_->set_texture(env_art::texture(Hats::hat_texture_path(row.texture_name)));
        hat_sprite_->set_position(row.sprite_position);
        hat_area_->set_polygon(row.hit_polygon.data(), row.hit_polygon.size());
        // Replaces the old point outright, so the wand extension of a reused hat's last life does
        // not add up.
        orbit_position_->set_position(row.orbit_offset);
    };
    std::unique_ptr<HatFx> fx;
    if (special_kind == SPECIAL_KIND::NONE) {
        key_ = pick_equipped_hat(gameplay_rng(), *SETTINGS);
        apply(Hats::TYPES[key_]);
        fx = effects.take(SPECIAL_KIND::NONE);
        // Read before the wand lengthens the orbit: a row offset of 80 gives a radius of 40
        // whatever the wand.
        fx->set_emission_sphere_radius(orbit_position_->position().x / 2.0);
        fx->set_color(palette_color(GAMESTATE->stats));
    } else {
        // For a special hat the key is the enum value, not an index into TYPES.
        key_ = static_cast<int>(special_kind);
        apply(Hats::spec_type(special_kind));
        fx = effects.take(special_kind);
    }
    // The effect becomes a sibling of the hat, so the hat's own position fits it unchanged, and it
    // neither spins nor scales with the hat. Only a handle is kept, which is why later uses check
    // it for null.
    fx->set_position(position());
    special_fx_ = parent()->add_child(std::move(fx))->handle<HatFx>();
    // The kind is tested first because a special's key comes from another range of meanings and
    // could equal SANTA_HAT_KEY.
    tinted_ = !(special_kind == SPECIAL_KIND::NONE && key_ == Hats::SANTA_HAT_KEY);
    if (tinted_) {
        tint_ = palette_color(GAMESTATE->stats);
        hat_sprite_->set_modulate(env_art::drawn_hat_tint(tint_));
        GAMESTATE->increment_hat_color();
    }
}

void Hat::restore() {
    set_scale({1, 1});
    set_rotation(0.0);
    hat_area_->set_position({});
    // set_up_type writes a colour only on tinted hats, so an untinted one would keep that of its
    // last life.
    hat_sprite_->set_modulate({});
    pivot_->set_rotation(0.0);
    wand_anim_->stop();
    wand_sprite_->set_self_modulate({});
    points_anim_->stop();
    points_gained_lbl_->set_text({});
    points_gained_lbl_->set_size({});
    points_gained_lbl_->set_modulate({});
    tween_->remove_all();
    // Left true, this would free the hat as soon as its new spin-in ended.
    should_free_ = false;
    wizard_boi_spell_.reset();
    orbit_start_ = 0.0;
    current_orbits_ = 0;
    special_fx_.reset();
    tint_ = {};
}

void Hat::set_up_wand() {
    wand_ = pick_equipped_wand(gameplay_rng(), *SETTINGS);
    const WandType& w = Hats::WAND_TYPES[wand_];
    wand_sprite_->set_texture(env_art::texture(w.texture));
    wand_sprite_->set_offset(w.sprite_offset);
    wand_sprite_->set_rotation_degrees(w.rotation_deg);
    wand_sprite_->set_scale(w.sprite_scale);
    // With a row offset of 60 and an extension of 20 the orbit point lies at x = 80, and the spell
    // seat is that point plus the wand's own spell offset.
    Vec2 orbit = orbit_position_->position() + Vec2{w.orbit_extension, 0};
    orbit_position_->set_position(orbit);
    orbit_spell_offset_ = w.orbit_spell_offset;
    orbit_spell_position_->set_position(orbit + orbit_spell_offset_);
    GAMESTATE->use_wand_multiplier(w.multiplier);
}

// Scale and rotation share one length, so they end together. With an angle of -720, spinning in
// turns from -720 to 0 and ends upright; spinning out turns from 0 to -720.
void Hat::spin(Vec2 from_scale, Vec2 to_scale, bool spin_in) {
    SpinDraw d = draw_spin();
    tween_->interpolate_vec2("scale", from_scale, to_scale, d.length, Trans::Linear, Ease::InOut,
                             [this](Vec2 s) { set_scale(s); });
    double from = spin_in ? d.angle : 0.0;
    double to = spin_in ? 0.0 : d.angle;
    tween_->interpolate_value("rotation", from, to, d.length, Trans::Linear, Ease::InOut,
                              [this](double deg) { set_rotation_degrees(deg); });
    tween_->start();
}

void Hat::appear_anim() {
    spin({0, 0}, {1, 1}, true);
}

void Hat::disappear_anim() {
    spin({1, 1}, {0, 0}, false);
    should_free_ = true;
}

void Hat::trace_spawned(bool is_bot) const {
    TraceLine line("hat_spawned");
    if (!line) return;
    line.integer("id", id_)
        .integer("key", key_)
        .integer("special", static_cast<int64_t>(special_))
        .integer("wand", wand_)
        .num("x", position().x)
        .num("y", position().y)
        .boolean("facing_opposite", facing_opposite_)
        .boolean("is_bot", is_bot)
        .num("rotation_speed", rotation_speed_)
        .num("drift_radius", outer_orbit_radius_)
        .num("drift_phase", outer_orbit_angle_)
        .num("drift_speed", outer_orbit_rot_speed_);
    if (tinted_)
        line.color("tint", tint_);
    else
        line.null("tint");
    line.num("points", points_worth_).num("multiplier", GAMESTATE->score_multiplier());
}

// The derivative of the circle that process moves the area on: at angle 0, radius 25 and speed 2
// it gives (0, 50). It describes the area only while the hat drifts, since capture halts the
// angle.
Vec2 Hat::drift_velocity() const {
    double a = outer_orbit_angle_;
    return Vec2{-std::sin(a), std::cos(a)} * (outer_orbit_rot_speed_ * outer_orbit_radius_);
}

void Hat::process(double delta) {
    if (wizard_boi_spell_) {
        // The area's position is left alone here, so a captured hat turns where its drift had
        // brought it.
        hat_area_->set_rotation(hat_area_->rotation() + rotation_speed_ * delta);
        check_orbits();
        return;
    }
    outer_orbit_angle_ += outer_orbit_rot_speed_ * delta;
    hat_area_->set_position(Vec2{std::cos(outer_orbit_angle_), std::sin(outer_orbit_angle_)} *
                            outer_orbit_radius_);
}

void Hat::capture(Spell* spell) {
    wizard_boi_spell_ = spell->handle<Spell>();
    Vec2 area_pos = hat_area_->global_position();
    Vec2 spell_pos = spell->global_position();
    // A spell whose y is greater than the area's centre reverses the spin; a hat facing the
    // opposite way never reverses.
    bool reversed = spell_pos.y - area_pos.y > 0 && !facing_opposite_;
    if (reversed) rotation_speed_ = -rotation_speed_;
    trace("hat_captured")
        .integer("id", id_)
        .num("spell_x", spell_pos.x)
        .num("spell_y", spell_pos.y)
        .num("area_x", area_pos.x)
        .num("area_y", area_pos.y)
        .boolean("reversed", reversed);
    HatFx* fx = special_fx_.get();
    if (!facing_opposite_) {
        // The pivot sits inside the turned area, so the area's rotation is taken off: with the
        // area at 90 degrees and the spell at 30, the pivot gets -60 and the arm points at the
        // spell.
        pivot_->set_rotation((spell_pos - area_pos).angle() - hat_area_->rotation());
        if (fx) fx->explode_and_free();
    } else if (fx) {
        fx->die_out();
    }
    // Turns count from the present rotation, because init_hat has already turned the area by 90 or
    // 180 degrees.
    orbit_start_ = hat_area_->rotation();
    orbit_position_->show();
    wand_anim_->play("wand_b_fx");
    if (special_ != SPECIAL_KIND::NONE) GAMESTATE->special_hat_effect(special_);
    anim_->stop();
}

void Hat::check_orbits() {
    double turned = hat_area_->rotation();
    // The absolute value covers reversed spins. With a multiplier of 1.25 the limit is about 7.85
    // radians, passed after some 1.2 seconds at 6.5 radians a second.
    if (std::abs(turned - orbit_start_) <= TAU * orbit_limit_tau_mult_) return;
    ++current_orbits_;
    // The count is not cleared here, so once the limit is reached each further stretch raises the
    // signal again.
    if (current_orbits_ >= orbit_limit_) {
        trace("orbit_limit_reached").integer("id", id_);
        orbit_limit_reached.emit();
    }
    orbit_start_ = hat_area_->rotation();
}

// Also used on a hat that never held a spell. It leaves the effect alone, so a caller dismissing
// such a hat ends the effect itself.
void Hat::implode() {
    trace("hat_imploded").integer("id", id_);
    wizard_boi_spell_.reset();
    orbit_position_->hide();
    disappear_anim();
}

void Hat::on_tween_all_completed() {
    // The tween also completes after the spin-in, when should_free_ is still false and the hat has
    // to stay.
    if (!should_free_ || is_queued_for_deletion()) return;
    trace("hat_freed").integer("id", id_);
    queue_free();
}

void Hat::anim_points_gained_hat(double curr_score, double value, bool) {
    if (facing_opposite_ || should_free_) return;
    char text[48];
    // `value` is the new total, not the gain: going from 120 to 150 shows "+30!".
    std::snprintf(text, sizeof text, "+%0.0f!", value - curr_score);
    points_gained_lbl_->set_text(text);
    Rng& rng = visual_rng();
    double x = rng.randf_range(-105.0, 15.0);
    double y = rng.randf_range(-230.0, -160.0);
    points_gained_lbl_->set_position({x, y});
    points_gained_lbl_->show();
    points_anim_->play("points_anim");
}

} // namespace vw::game
