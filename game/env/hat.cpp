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
SpinDraw draw_spin() {
    Rng& rng = gameplay_rng();
    double length = rng.randf_range(0.35, 0.55);
    double angle =
        rng.coin_flip() ? rng.randf_range(-1080.0, -620.0) : rng.randf_range(620.0, 1080.0);
    return {length, angle};
}

Color palette_color(const RunStats& stats) {
    return Hats::HAT_PALETTES[stats.rng_palette][stats.color_in_palette];
}
} // namespace

Hat::Hat() : Node2D("hat") {
    hat_area = make_child<Area2D>("hat_area");
    hat_sprite = hat_area->make_child<Sprite>("hat_sprite");
    anim = hat_area->make_child<AnimationPlayer>("anim");
    pivot = hat_area->make_child<Node2D>("pivot");
    orbit_position = pivot->make_child<Node2D>("orbit_position");
    wand_sprite = orbit_position->make_child<Sprite>("wand_sprite");
    orbit_spell_position = pivot->make_child<Node2D>("orbit_spell_position");
    tween = make_child<Tween>("tween");
    wand_anim = make_child<AnimationPlayer>("wand_anim");
    points_gained_lbl = make_child<Label>("points_gained_lbl");
    points_anim = make_child<AnimationPlayer>("points_anim");
    env_art::hat(*this);
    // Made here rather than when it first plays, so that a hat made ahead is ready to go.
    hat_area->reserve_polygon(std::tuple_size_v<HitPolygon>);
    add_to_group(GameState::HAT_GROUP);
}

Hat* Hat::owner_of(const Area2D* area) {
    if (!area || area->name() != "hat_area") return nullptr;
    return dynamic_cast<Hat*>(area->parent());
}

void Hat::ready() {
    orbit_limit_tau_mult = GAMESTATE->rules.GS_orbit_limit_tau_mult;
    orbit_position->hide();
    points_gained_lbl->hide();
    GAMESTATE->score_changed.connect(this, [this](double old_score, double new_score, bool tome) {
        anim_points_gained_hat(old_score, new_score, tome);
    });
    orbit_limit_reached.connect(this, [] { GAMESTATE->bonus_reset(); });
    tween->tween_all_completed.connect(this, [this] { on_tween_all_completed(); });
}

void Hat::init_hat(HatFxPools& effects, Vec2 where, SPECIAL_KIND special_kind, bool facing_opp) {
    set_position(where);
    facing_opposite = facing_opp;
    hat_area->set_rotation_degrees(facing_opposite ? 180.0 : 90.0);
    rotation_speed = GAMESTATE->calc_rotation_speed();
    DriftValues drift = GAMESTATE->calc_outer_orbit_values(rotation_speed);
    outer_orbit_radius = drift.radius;
    outer_orbit_angle = drift.phase;
    outer_orbit_rot_speed = drift.speed;
    special = special_kind;
    set_up_type(effects, special_kind);
    set_up_wand();
    anim->set_playback_speed(visual_rng().randf_range(0.9, 1.0));
    anim->play("idle_float");
    appear_anim();
}

// Picture, outline, orbit point and effect from the type row.
void Hat::set_up_type(HatFxPools& effects, SPECIAL_KIND special_kind) {
    auto apply = [this](const auto& row) {
        points_worth = row.base_points;
        hat_sprite->set_texture(env_art::texture(Hats::hat_texture_path(row.texture_name)));
        hat_sprite->set_position(row.sprite_position);
        hat_area->set_polygon(row.hit_polygon.data(), row.hit_polygon.size());
        orbit_position->set_position(row.orbit_offset);
    };
    std::unique_ptr<HatFx> fx;
    if (special_kind == SPECIAL_KIND::NONE) {
        key = pick_equipped_hat(gameplay_rng(), *SETTINGS);
        apply(Hats::TYPES[key]);
        fx = effects.take(SPECIAL_KIND::NONE);
        fx->set_emission_sphere_radius(orbit_position->position().x / 2.0);
        fx->set_color(palette_color(GAMESTATE->stats));
    } else {
        key = static_cast<int>(special_kind);
        apply(Hats::spec_type(special_kind));
        fx = effects.take(special_kind);
    }
    fx->set_position(position());
    special_fx = parent()->add_child(std::move(fx))->handle<HatFx>();
    tinted = !(special_kind == SPECIAL_KIND::NONE && key == Hats::SANTA_HAT_KEY);
    if (tinted) {
        tint = palette_color(GAMESTATE->stats);
        hat_sprite->set_modulate(env_art::drawn_hat_tint(tint));
        GAMESTATE->increment_hat_color();
    }
}

void Hat::restore() {
    set_scale({1, 1});
    set_rotation(0.0);
    hat_area->set_position({});
    hat_sprite->set_modulate({});
    pivot->set_rotation(0.0);
    wand_anim->stop();
    wand_sprite->set_self_modulate({});
    points_anim->stop();
    points_gained_lbl->set_text({});
    points_gained_lbl->set_size({});
    points_gained_lbl->set_modulate({});
    tween->remove_all();
    should_free = false;
    wizard_boi_spell.reset();
    orbit_start = 0.0;
    current_orbits = 0;
    special_fx.reset();
    tint = {};
}

void Hat::set_up_wand() {
    wand = pick_equipped_wand(gameplay_rng(), *SETTINGS);
    const WandType& w = Hats::WAND_TYPES[wand];
    wand_sprite->set_texture(env_art::texture(w.texture));
    wand_sprite->set_offset(w.sprite_offset);
    wand_sprite->set_rotation_degrees(w.rotation_deg);
    wand_sprite->set_scale(w.sprite_scale);
    Vec2 orbit = orbit_position->position() + Vec2{w.orbit_extension, 0};
    orbit_position->set_position(orbit);
    orbit_spell_offset = w.orbit_spell_offset;
    orbit_spell_position->set_position(orbit + orbit_spell_offset);
    GAMESTATE->use_wand_multiplier(w.multiplier);
}

void Hat::spin(Vec2 from_scale, Vec2 to_scale, bool spin_in) {
    SpinDraw d = draw_spin();
    tween->interpolate_vec2("scale", from_scale, to_scale, d.length, Trans::Linear, Ease::InOut,
                            [this](Vec2 s) { set_scale(s); });
    double from = spin_in ? d.angle : 0.0;
    double to = spin_in ? 0.0 : d.angle;
    tween->interpolate_value("rotation", from, to, d.length, Trans::Linear, Ease::InOut,
                             [this](double deg) { set_rotation_degrees(deg); });
    tween->start();
}

void Hat::appear_anim() {
    spin({0, 0}, {1, 1}, true);
}

void Hat::disappear_anim() {
    spin({1, 1}, {0, 0}, false);
    should_free = true;
}

void Hat::process(double delta) {
    if (wizard_boi_spell) {
        hat_area->set_rotation(hat_area->rotation() + rotation_speed * delta);
        check_orbits();
        return;
    }
    outer_orbit_angle += outer_orbit_rot_speed * delta;
    hat_area->set_position(Vec2{std::cos(outer_orbit_angle), std::sin(outer_orbit_angle)} *
                           outer_orbit_radius);
}

void Hat::capture(Spell* spell) {
    wizard_boi_spell = spell->handle<Spell>();
    Vec2 area_pos = hat_area->global_position();
    Vec2 spell_pos = spell->global_position();
    bool reversed = spell_pos.y - area_pos.y > 0 && !facing_opposite;
    if (reversed) rotation_speed = -rotation_speed;
    trace("hat_captured")
        .integer("id", id)
        .num("spell_x", spell_pos.x)
        .num("spell_y", spell_pos.y)
        .num("area_x", area_pos.x)
        .num("area_y", area_pos.y)
        .boolean("reversed", reversed);
    HatFx* fx = special_fx.get();
    if (!facing_opposite) {
        pivot->set_rotation((spell_pos - area_pos).angle() - hat_area->rotation());
        if (fx) fx->explode_and_free();
    } else if (fx) {
        fx->die_out();
    }
    orbit_start = hat_area->rotation();
    orbit_position->show();
    wand_anim->play("wand_b_fx");
    if (special != SPECIAL_KIND::NONE) GAMESTATE->special_hat_effect(special);
    anim->stop();
}

void Hat::check_orbits() {
    double turned = hat_area->rotation();
    if (std::abs(turned - orbit_start) <= TAU * orbit_limit_tau_mult) return;
    ++current_orbits;
    if (current_orbits >= orbit_limit) {
        trace("orbit_limit_reached").integer("id", id);
        orbit_limit_reached.emit();
    }
    orbit_start = hat_area->rotation();
}

void Hat::implode() {
    trace("hat_imploded").integer("id", id);
    wizard_boi_spell.reset();
    orbit_position->hide();
    disappear_anim();
}

void Hat::on_tween_all_completed() {
    if (!should_free || is_queued_for_deletion()) return;
    trace("hat_freed").integer("id", id);
    queue_free();
}

void Hat::anim_points_gained_hat(double curr_score, double value, bool) {
    if (facing_opposite || should_free) return;
    char text[48];
    std::snprintf(text, sizeof text, "+%0.0f!", value - curr_score);
    points_gained_lbl->set_text(text);
    Rng& rng = visual_rng();
    double x = rng.randf_range(-105.0, 15.0);
    double y = rng.randf_range(-230.0, -160.0);
    points_gained_lbl->set_position({x, y});
    points_gained_lbl->show();
    points_anim->play("points_anim");
}

} // namespace vw::game
