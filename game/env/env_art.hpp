#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/texture.hpp"
#include "engine/ui/label.hpp"
#include "game/globals/art.hpp"

namespace vw::game {
class Spell;
} // namespace vw::game

// The authored look of the play-field scenes: pictures, particle settings, named animations and
// draw order. The logic files say what happens; this says how it looks.
namespace vw::game::env_art {

// Draw order in the play field.
constexpr int Z_HAT = 0;
constexpr int Z_FX = 1;
constexpr int Z_WIZARD = 2;
constexpr int Z_SPELL = 3;
constexpr int Z_LABEL = 4;

// The wizard's figures: frame sheets of one row.
constexpr const char* VORTEL_LOOP_TEXT = "Art/Wizards/vortel_loop.png";
constexpr const char* RETARGET_SPELL_TEXT = "Art/Wizards/retarget_spell.png";
constexpr const char* RETARGET_SPELL_LOOP_TEXT = "Art/Wizards/retarget_spell_loop.png";
constexpr const char* LOST_UPSET_TEXT = "Art/Wizards/lost_upset.png";

// The pictures each scene asset needs, decoded before the scene is first built.
std::vector<std::string> hat_scene_files();
std::vector<std::string> main_scene_files();
// The shared helpers, by the names the play field's files use.
using art::fade;
using art::texture;

// The hat's picture, wand, points label and their named animations.
void hat(Sprite& picture, Sprite& wand, Label& points_gained_lbl, AnimationPlayer& anim,
         AnimationPlayer& wand_anim, AnimationPlayer& points_anim);
// A hat's palette tint as drawn: lifted toward white just enough to stand out on the night sky
// (navy and teal would sink into it); the hat's own tint stays the palette's.
Color drawn_hat_tint(const Color& tint);
void spell(Spell& spell);
void wizard(Sprite& figure, Sprite& fx_void, AnimationPlayer& fx_void_anim, Label& lost_msg_lbl,
            AnimationPlayer& lost_msg_anim);
void glow(Particles& p, bool heart);
void glow_explosion(Particles& p, bool heart);
void tome_close(Particles& p);
void zap_sprite(Sprite& s, int which);
void zap_animations(AnimationPlayer& anim, Sprite* zap_0, Sprite* zap_1);

} // namespace vw::game::env_art
