#pragma once
#include <string_view>

#include "engine/draw/particles.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "engine/ui/texture_rect.hpp"

// The authored look of the panels: pictures, sizes, places and particle settings. The panel
// files say what happens; this says how it looks.
namespace vw::game::panel_art {

// The card in the middle of the canvas that holds a panel's controls.
constexpr Rect2 CARD{{120, 50}, {1040, 620}};
// Where the back button stands: the card's top-left corner.
constexpr Vec2 BACK_AT{CARD.position.x + 24, CARD.position.y + 24};

Texture picture(std::string_view path);

// A picture button with its normal and pressed looks, e.g. ("Art/UI/btn_back", "btn_back").
TextureButton* picture_button(Node& parent, const char* name, std::string_view art, Vec2 at);
// A text tab that shows itself selected while it has the focus.
Button* tab(Node& parent, const char* name, const char* caption);
// The two tabs of a panel, side by side at the top of the card.
void tabs(Control& group, Button*& first, const char* first_name, const char* first_caption,
          Button*& second, const char* second_name, const char* second_caption);
// A horizontal slider drawn with the slider pictures.
void slider(HSlider& s);
// The full-screen dim behind a panel: black, so it darkens the title without a pass of its own.
inline constexpr Color BACKDROP{0, 0, 0, 0.72f};
// The card the panel's controls stand on.
void card(TextureRect& r);
// The burst of a panel opening.
void explosion(Particles& p);
// Shrinks the label's font until its text is no wider than `width` (never below 14 px).
void fit_width(Label& label, double width);

} // namespace vw::game::panel_art
