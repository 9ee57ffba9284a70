/*
 * Dresses nodes that their owners have already made: each function sets textures, sizes, particle
 * values and draw order, and adds named animations to the players it is given. The animation
 * tracks keep references or pointers to those nodes, so the nodes must live as long as the players
 * can run. The logic starts the animations by name, so a name changed here has to change there
 * too. Two functions list picture files for loading ahead, and one works out how light a hat's
 * tint must be drawn.
 */
#include "game/env/env_art.hpp"

#include <cmath>
#include <cstdio>

#include "game/env/spell.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/layers.hpp"

namespace vw::game::env_art {

namespace {
// Pictures built into a hat besides the hat and wand textures: its effects.
constexpr const char* HAT_FX_PICTURES[] = {"Art/Fx/star.png", "Art/Fx/particle_heart.png",
                                           "Art/Fx/particle_page.png", "Art/Fx/glow.png"};
// Covers the textures that spell, wizard and zap_sprite set below, together with the wizard's
// other figures. A picture newly used there belongs in this list as well, or it is not decoded
// ahead.
constexpr const char* MAIN_PICTURES[] = {
    "Art/Fx/spell.png",  "Art/Fx/spark.png",       "Art/Fx/void.png",
    "Art/Fx/zap_0.png",  "Art/Fx/zap_1.png",       VORTEL_LOOP_TEXT,
    RETARGET_SPELL_TEXT, RETARGET_SPELL_LOOP_TEXT, LOST_UPSET_TEXT};

constexpr int WIZARD_FRAMES = 25;
} // namespace

// Built from the hat and wand tables, so a new entry there is picked up without a change here.
std::vector<std::string> hat_scene_files() {
    std::vector<std::string> files;
    for (const NamedAsset& a : Hats::HAT_TEXTURES)
        files.emplace_back(a.path);
    for (const WandType& w : Hats::WAND_TYPES)
        files.emplace_back(w.texture);
    files.insert(files.end(), std::begin(HAT_FX_PICTURES), std::end(HAT_FX_PICTURES));
    return files;
}

std::vector<std::string> main_scene_files() {
    return {std::begin(MAIN_PICTURES), std::end(MAIN_PICTURES)};
}

void hat(Sprite& picture, Sprite& wand, Label& points_gained_lbl, AnimationPlayer& anim,
         AnimationPlayer& wand_anim, AnimationPlayer& points_anim) {
    picture.set_z_index(Z_HAT);
    wand.set_z_index(Z_HAT);
    points_gained_lbl.set_font_size(FONT_HEADING);
    points_gained_lbl.set_shadow(true);
    points_gained_lbl.set_z_index(Z_LABEL);
    // The first and last keys are equal, so the loop closes without a jump.
    anim.add_animation("idle_float", 2.4, true)
        .track<Vec2>([&picture](Vec2 o) { picture.set_offset(o); },
                     {{0.0, {0, 0}}, {1.2, {0, -7}}, {2.4, {0, 0}}});
    // The wand appears within 0.12 seconds and then stays opaque; nothing here hides it again.
    wand_anim.add_animation("wand_b_fx", 0.35)
        .track<Color>([&wand](Color c) { wand.set_self_modulate(c); },
                      {{0.0, {1, 1, 1, 0}}, {0.12, {1, 1, 1, 1}}, {0.35, {1, 1, 1, 1}}});
    Label* lbl = &points_gained_lbl;
    // The points are fully visible from 0.12 to 0.7 seconds and gone at 1.1, where the label is
    // also hidden. Whoever plays this again has to show the label first.
    points_anim.add_animation("points_anim", 1.1)
        .track<double>(fade(*lbl), {{0.0, 0.0}, {0.12, 1.0}, {0.7, 1.0}, {1.1, 0.0}})
        .call(1.1, [lbl] { lbl->hide(); });
}

void spell(Spell& s) {
    static const Vec2 outline[] = {{14, 0},  {10, 10},   {0, 14},  {-10, 10},
                                   {-14, 0}, {-10, -10}, {0, -14}, {10, -10}};
    s.set_polygon(outline, std::size(outline));
    s.sprite->set_texture(texture("Art/Fx/spell.png"));
    s.sprite->set_offset({-48, 0}); // the comet's head at the spell's point
    s.sprite->use_material();
    s.sprite->set_z_index(Z_SPELL);
    s.vis_notif->set_rect({-20, -20}, {40, 40});
    Particles& fx = *s.magic_fx;
    fx.set_texture(texture("Art/Fx/spark.png"));
    fx.set_amount(48);
    fx.set_lifetime(0.55);
    fx.set_additive(true);
    // Sparks stay where they were given off instead of moving with the spell, which makes them a
    // trail.
    fx.set_local_coords(false);
    fx.set_emission_sphere_radius(10);
    fx.set_spread(180);
    fx.set_initial_velocity(40, 0.6);
    fx.set_gravity({0, 0});
    fx.set_scale_amount(1.1, 0.4);
    fx.set_scale_curve(1.0, 0.0);
    fx.set_z_index(Z_SPELL);
    // The track copies this pointer, so it does not depend on a local that is gone when the
    // function returns.
    Sprite* picture = s.sprite;
    s.anim->add_animation("proj", 0.3)
        .track<Vec2>([picture](Vec2 sc) { picture->set_scale(sc); },
                     {{0.0, {0.5, 0.8}}, {0.15, {1.15, 1.0}}, {0.3, {1, 1}}});
}

void wizard(Sprite& figure, Sprite& fx_void, AnimationPlayer& fx_void_anim, Label& lost_msg_lbl,
            AnimationPlayer& lost_msg_anim) {
    figure.set_texture(texture(VORTEL_LOOP_TEXT));
    figure.set_hframes(WIZARD_FRAMES);
    figure.set_z_index(Z_WIZARD);
    fx_void.set_texture(texture("Art/Fx/void.png"));
    fx_void.set_z_index(Z_FX);
    // The last call hides the picture, so the first has to show it again or a second play would be
    // invisible. In between it turns by -3 radians, a little under half a turn.
    fx_void_anim.add_animation("fx_void", 1.2)
        .call(0.0, [&fx_void] { fx_void.show(); })
        .track<double>(fade(fx_void), {{0.0, 0.0}, {0.2, 1.0}, {0.7, 0.8}, {1.2, 0.0}})
        .track<double>([&fx_void](double r) { fx_void.set_rotation(r); }, {{0.0, 0.0}, {1.2, -3.0}})
        .call(1.2, [&fx_void] { fx_void.hide(); });
    lost_msg_lbl.set_font_size(FONT_BUTTON);
    lost_msg_lbl.set_shadow(true);
    lost_msg_lbl.set_align(Align::Center);
    // A width of 640 starting at -320 centres the text over the wizard's origin.
    lost_msg_lbl.set_size({640, 60});
    lost_msg_lbl.set_position({-320, -190});
    lost_msg_lbl.set_z_index(Z_LABEL);
    // Under the end screen's dim even white would read grey, so the lament is drawn over the dim,
    // beside the card, where the wizard stands.
    lost_msg_lbl.set_drawn_layer(layer_number(LAYER::END_SCREEN));
    lost_msg_anim.add_animation("show_lost_msg", 0.6)
        .track<Color>([&lost_msg_lbl](Color c) { lost_msg_lbl.set_self_modulate(c); },
                      {{0.0, {1, 1, 1, 0}}, {0.6, {1, 1, 1, 1}}});
}

namespace {
// Relative luminance a hat's tint keeps at least: light on every sky the tint rule gives.
constexpr double HAT_LIGHTNESS_FLOOR = 0.22;

double linear(float v) {
    return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 while pure blue gives only 0.0722. Alpha plays no
// part.
double luminance(const Color& c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
} // namespace

Color drawn_hat_tint(const Color& tint) {
    Color c = tint;
    // Each step blends from the original tint, not from the last result, so t is the whole share
    // of white. Navy (0, 0, 0.5) starts near 0.015, reaches about 0.16 at t = 0.4 and 0.24 at t =
    // 0.5, where it stops. Even black passes the floor at 0.6. The white carries the tint's own
    // alpha, so transparency does not change.
    for (float t = 0.1f; luminance(c) < HAT_LIGHTNESS_FLOOR && t <= 1.0f; t += 0.1f)
        c = tint.lerp({1, 1, 1, tint.a}, t);
    return c;
}

void glow(Particles& p, bool heart) {
    p.set_texture(texture(heart ? "Art/Fx/particle_heart.png" : "Art/Fx/particle_page.png"));
    p.set_amount(14);
    p.set_lifetime(1.6);
    p.set_emission_sphere_radius(70);
    p.set_spread(180);
    p.set_initial_velocity(18, 0.5);
    p.set_gravity({0, -40});
    // Added light and a larger scale: a special hat has to stand out from across the screen.
    p.set_additive(true);
    p.set_scale_amount(2.0, 0.4);
    p.set_scale_curve(0.6, 0.0);
    p.set_color(Color::from_hex(heart ? "ff5c8a" : "ffd36b"));
    p.set_z_index(Z_FX);
}

void glow_explosion(Particles& p, bool heart) {
    // The shared burst settings come first; the picture, amount and colour after it replace what
    // it set.
    art::burst(p, Z_FX);
    p.set_texture(texture(heart ? "Art/Fx/particle_heart.png" : "Art/Fx/particle_page.png"));
    p.set_amount(32);
    p.set_color(Color::from_hex(heart ? "ff7aa0" : "ffe08a"));
}

void tome_close(Particles& p) {
    p.set_texture(texture("Art/Fx/glow.png"));
    p.set_amount(4);
    p.set_lifetime(1.4);
    p.set_additive(true);
    p.set_emission_sphere_radius(20);
    p.set_gravity({0, 0});
    p.set_scale_amount(1.0, 0.3);
    // The few large glows grow to twice their starting size while the ramp takes their alpha from
    // 0.6 to 0.
    p.set_scale_curve(0.5, 1.0);
    p.set_color_ramp({1.0f, 0.85f, 0.45f, 0.6f}, {1.0f, 0.85f, 0.45f, 0.0f});
    p.set_z_index(Z_FX);
}

void zap_sprite(Sprite& s, int which) {
    s.set_texture(texture(which == 0 ? "Art/Fx/zap_0.png" : "Art/Fx/zap_1.png"));
    // With the origin at the left end, a horizontal scale lengthens the streak away from its
    // starting point and leaves that point in place.
    s.set_centered(false);
    s.set_offset({0, -32}); // left end of the middle row at the origin
    s.set_z_index(Z_FX);
}

void zap_animations(AnimationPlayer& anim, Sprite* zap_0, Sprite* zap_1) {
    Sprite* pictures[] = {zap_0, zap_1};
    // Both pictures get the same timing, full strength until 0.18 seconds and then a fade, so the
    // random choice between them does not change how long a zap lives.
    for (int i = 0; i < 2; ++i)
        anim.add_animation(i == 0 ? "zap_0" : "zap_1", 0.45)
            .track<double>(fade(*pictures[i]), {{0.0, 1.0}, {0.18, 1.0}, {0.45, 0.0}});
}

} // namespace vw::game::env_art
