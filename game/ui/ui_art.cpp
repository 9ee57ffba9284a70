/*
 * Applies the look of the run's screens to widgets that its callers have already made. Button
 * pictures follow one path rule, so the files run_pictures() lists ahead of a run are named the
 * same way picture_button() names them. hud_animations() only registers animations under names;
 * their callbacks hold on to the labels and the hearts row, which must therefore live as long as
 * the animations can play.
 */
#include "game/ui/ui_art.hpp"

#include "engine/draw/camera2d.hpp"
#include "engine/ui/button.hpp"
#include "game/globals/art.hpp"
#include "game/ui/hud.hpp"

namespace vw::game::ui_art {

namespace {
constexpr const char* BUTTONS[] = {"btn_home", "btn_retry", "btn_continue_ad",
                                   "btn_continue_heart"};
constexpr double NOTICE_SECONDS = 0.5;
constexpr double MESSAGE_SECONDS = 2.6;

std::string button_path(std::string_view name, bool pressed) {
    return "Art/UI/" + std::string(name) + (pressed ? "_pressed" : "") + ".png";
}

// A notice that shows, holds and fades out, then hides until it is raised again.
void add_notice(AnimationPlayer& player, const char* name, Label& lbl, double length,
                double fade_in) {
    // The label is at full opacity from fade_in until 60% of the length, so fade_in must stay
    // below that: the 2.6 s message is in by 0.25 s, holds to 1.56 s and is gone at 2.6 s. With
    // fade_in 0 the first two keys both say 1, so the notice starts at full opacity.
    player.add_animation(name, length)
        .track<double>(art::fade(lbl),
                       {{0, fade_in > 0 ? 0.0 : 1.0}, {fade_in, 1}, {length * 0.6, 1}, {length, 0}})
        .call(0, [&lbl] { lbl.show(); })
        .call(length, [&lbl] { lbl.hide(); });
}
} // namespace

std::vector<std::string> run_pictures() {
    std::vector<std::string> files{std::string(BG_SKY), std::string(BG_STARS),
                                   std::string(HEART_FULL), std::string(HEART_EMPTY),
                                   std::string(CARD)};
    for (const char* b : BUTTONS) {
        files.push_back(button_path(b, false));
        files.push_back(button_path(b, true));
    }

    return files;
}

void sky_layers(ParallaxLayer& sky, ParallaxLayer& stars) {
    sky.set_motion_scale({0.08, 0.08});
    sky.set_blend(Blend::Opaque);
    // The larger scale moves the stars further than the sky for the same camera move, which gives
    // the depth.
    stars.set_motion_scale({0.18, 0.18});
    stars.set_sparse(true);
    // The night the first palette colour fades in from.
    sky.set_modulate(Color::from_hex("17142a"));
}

void pill_caption(Label& lbl) {
    lbl.set_color(INK_DARK);
    lbl.set_shadow(false);
}

void message_label(Label& lbl) {
    lbl.set_align(Align::Center);
    lbl.set_color(MESSAGE_BLUE);
    lbl.set_size({Camera2D::CANVAS_W, 64});
    lbl.set_position({0, 150});
}

void hud_animations(Hud& hud) {
    add_notice(*hud.message_anim, "show_message", *hud.message_lbl, MESSAGE_SECONDS,
               MESSAGE_FADE_IN);
    add_notice(*hud.bonus_anim, "bonus", *hud.bonus_notif, NOTICE_SECONDS, 0);
    add_notice(*hud.ex_score_anim, "ex_score", *hud.spec_score_notif, NOTICE_SECONDS * 1.6, 0);
    Node2D* row = hud.extra_lives;
    hud.hearts_anim->add_animation("heart_gained", 0.4)
        .track<Vec2>([row](Vec2 s) { row->set_scale(s); },
                     {{0, {1, 1}}, {0.15, {1.3, 1.3}}, {0.4, {1, 1}}});
}

void picture_button(TextureButton& btn, std::string_view name) {
    btn.set_texture_normal(art::texture(button_path(name, false)));
    btn.set_texture_pressed(art::texture(button_path(name, true)));
}

void spend(TextureButton& btn, Label& caption) {
    btn.set_modulate(SPENT_RED);
    btn.set_self_modulate(SPENT_DARKEN);
    // Replaces the dark ink and restores the shadow that pill_caption() turns off.
    caption.set_color({});
    caption.set_shadow(true);
}

} // namespace vw::game::ui_art
