#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace vw {
class Label;
class ParallaxLayer;
class TextureButton;
} // namespace vw

namespace vw::game {
class Hud;
}

// The authored look of the run's screens (HUD and end screen): pictures, layers, colours and
// named animations. The screens say what happens; this says how it looks.
namespace vw::game::ui_art {

constexpr std::string_view BG_SKY = "Art/Bg/bg_dimension.png";
constexpr std::string_view BG_STARS = "Art/Bg/bg_dimension2.png";
constexpr std::string_view HEART_FULL = "Art/UI/heart_full.png";
constexpr std::string_view HEART_EMPTY = "Art/UI/heart_empty.png";
// The rounded card under the end screen's report and every panel: a nine-slice with corners
// this many pixels wide.
constexpr std::string_view CARD = "Art/UI/panel_card_9slice.png";
constexpr double CARD_MARGIN = 40.0;

inline const Color TOME_GOLD = Color::from_hex("ffd25d");
inline const Color MESSAGE_BLUE = Color::from_hex("77b4ff");
// The HUD's message ("New highscore!") comes in over this long.
constexpr double MESSAGE_FADE_IN = 0.25;
// A continue button at its limit.
inline const Color SPENT_RED = Color::from_hex("ff3131");
inline const Color SPENT_DARKEN{0.25f, 0.25f, 0.25f, 1.0f};
// Text on a light pill: dark enough to keep 4.5:1 on every pill, tinted red for "off" or not.
inline const Color INK_DARK = Color::from_hex("1c1236");

// Every picture the HUD and the end screen show, for the loader to decode ahead of the run.
std::vector<std::string> run_pictures();

void sky_layers(ParallaxLayer& sky, ParallaxLayer& stars);
void message_label(Label& lbl);
// A caption on a light pill: dark ink and no shadow, which would only blur it.
void pill_caption(Label& lbl);
void hud_animations(Hud& hud);
// A picture button from "Art/UI/<name>.png" and its "_pressed" twin, at the picture's size.
void picture_button(TextureButton& btn, std::string_view name);
// A spent continue: the whole button red, its picture darkened under it and the caption light, so
// that the red caption still reads on it.
void spend(TextureButton& btn, Label& caption);

} // namespace vw::game::ui_art
