/*
 * Dresses the panels from fixed numbers and picture paths. Some helpers create a control under the
 * parent they are given and hand back a plain pointer to it; others restyle a node the caller has
 * already made. The back button, the tabs and the burst take their places from the card's
 * rectangle, so they move with it.
 */
#include "game/ui/panel_art.hpp"

#include <string>

#include "engine/ui/box.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/globals/art.hpp"
#include "game/ui/ui_art.hpp"

namespace vw::game::panel_art {

namespace {
constexpr int SMALLEST_FONT = 14;
constexpr double TAB_MARGIN = 24.0;
constexpr double SLIDER_MARGIN = 14.0;
// The card picture is opaque from this far inside its edges (rounded corners included).
constexpr double CARD_OPAQUE_INSET = 16.0;
// An explosion draws over its siblings.
constexpr int Z_EXPLOSION = 1;

PanelStyle art_style(std::string_view path, double margin) {
    PanelStyle s;
    s.art = picture(path);
    s.art_margin = margin;
    s.shadow = false;
    return s;
}
} // namespace

Texture picture(std::string_view path) {
    return art::texture(path);
}

// `art` carries no extension: "Art/UI/btn_back" loads "Art/UI/btn_back.png" and
// "Art/UI/btn_back_pressed.png".
TextureButton* picture_button(Node& parent, const char* name, std::string_view art, Vec2 at) {
    auto* b = parent.make_child<TextureButton>(name);
    std::string path(art);
    b->set_texture_normal(picture(path + ".png"));
    b->set_texture_pressed(picture(path + "_pressed.png"));
    b->set_position(at);
    return b;
}

Button* tab(Node& parent, const char* name, const char* caption) {
    auto* b = parent.make_child<Button>(name, caption);
    b->style() = art_style("Art/UI/btn_tab.png", TAB_MARGIN);
    b->set_caption_look(ui_art::INK_DARK, false);
    b->set_selected_look(art_style("Art/UI/btn_tab_selected.png", TAB_MARGIN), Color{}, true);
    b->set_size({240, 72});
    return b;
}

void slider(HSlider& s) {
    s.track_style() = art_style("Art/UI/slider_bar.png", SLIDER_MARGIN);
    s.fill_style() = art_style("Art/UI/slider_fill.png", SLIDER_MARGIN);
    s.set_grabber(picture("Art/UI/slider_grabber.png"));
    s.set_size({420, 32});
}

void card(TextureRect& r) {
    r.set_texture(picture(ui_art::CARD));
    r.set_stretch(TextureRect::Stretch::NineSlice);
    r.set_slice_margin(ui_art::CARD_MARGIN);
    // With 16 px left out on each side, the opaque part is 1008 by 588, starting at (136, 66).
    r.set_opaque_inset(CARD_OPAQUE_INSET);
    r.set_position(CARD.position);
    r.set_size(CARD.size);
}

void explosion(Particles& p) {
    // Comes first, so the values set below are the ones that stand.
    art::burst(p, Z_EXPLOSION);
    p.set_amount(48);
    p.set_lifetime(1.1);
    p.set_one_shot(true);
    p.set_emission_sphere_radius(60);
    p.set_initial_velocity(520, 0.6);
    p.set_damping(420);
    p.set_scale_amount(1.0, 0.5);
    p.set_color_ramp(Color::from_hex("bfe3ff"), {0.6f, 0.45f, 1.0f, 0.0f});
    p.set_position(CARD.center());
}

void tabs(Control& group, Button*& first, const char* first_name, const char* first_caption,
          Button*& second, const char* second_name, const char* second_caption) {
    auto* row = group.make_child<HBox>("tabs", 16.0);
    first = tab(*row, first_name, first_caption);
    second = tab(*row, second_name, second_caption);
    // The row needs its final width before it can be centred: two 240 px tabs and a 16 px gap make
    // 496, so x is 640 - 248 = 392.
    row->fit();
    row->set_position({CARD.center().x - row->size().x / 2, BACK_AT.y});
}

// Measures again after each step, so the text must be set before the call. It never enlarges: a
// label later given a shorter text keeps the smaller font. At the smallest size it stops even if
// the text is still too wide.
void fit_width(Label& label, double width) {
    for (int size = label.font_size(); size > SMALLEST_FONT && label.min_size().x > width; --size)
        label.set_font_size(size - 1);
}

} // namespace vw::game::panel_art
