/*
 * Builds two pages, hats and wands, each a row of items behind a one-item window, and shows one at
 * a time. The constructor makes the widgets and connects the buttons; open() then resets both
 * indexes, shows the hats and fills both rows, which puts them at scroll 0. After that an arrow
 * press changes its row's index and scroll() moves the row there over SCROLL_TIME. Index and row
 * position are kept apart, so code that resets one must reset the other.
 */
#include "game/ui/wardrobe_panel.hpp"

#include <algorithm>
#include <string>

#include "engine/ui/box.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/services.hpp"
#include "game/ui/panel_art.hpp"

namespace vw::game {

namespace {
constexpr Vec2 ITEM_SIZE = EquipButton::SIZE;
constexpr Vec2 WINDOW_AT{panel_art::CARD.center().x - ITEM_SIZE.x / 2, 200};
constexpr double ARROW = 88.0;
constexpr double ARROW_GAP = 22.0;
constexpr double ARROW_Y = WINDOW_AT.y + (ITEM_SIZE.y - ARROW) / 2;
constexpr double TITLE_Y = 150.0;

Label* title(Control& group, const char* name, const char* text) {
    auto* lbl = group.make_child<Label>(name, text, FONT_BUTTON);
    lbl->set_shadow(true);
    lbl->set_align(Align::Center);
    lbl->set_position({panel_art::CARD.position.x, TITLE_Y});
    lbl->set_size({panel_art::CARD.size.x, 40});
    return lbl;
}

// A page: the window with its row, and the arrows either side of it.
Control* page(Control& group, const char* name, VisControl*& vis, TextureButton*& previous,
              const char* previous_name, TextureButton*& next, const char* next_name) {
    auto* c = group.make_child<Control>(name);
    c->set_size(group.size());
    // The gap is the step less the item's width, so item i begins at i * 625, the distance
    // scroll() counts on.
    vis =
        c->make_child<VisControl>("vis_control", ITEM_SIZE, WardrobePanel::ITEM_STEP - ITEM_SIZE.x);
    vis->set_position(WINDOW_AT);
    previous = panel_art::picture_button(*c, previous_name, "Art/UI/btn_arrow_left",
                                         {WINDOW_AT.x - ARROW_GAP - ARROW, ARROW_Y});
    next = panel_art::picture_button(*c, next_name, "Art/UI/btn_arrow_right",
                                     {WINDOW_AT.x + ITEM_SIZE.x + ARROW_GAP, ARROW_Y});
    return c;
}

// The row's items, made the first time the row is filled; a panel opened again sets up the
// ones it has, which comes to the same as freeing and making them anew.
template <class Item, class Fields>
void fill_row(VisControl& vis, size_t n, const char* prefix, Fields set_fields) {
    HBox& row = *vis.row();
    // Counting on from the children already there makes only the missing items, so a second fill
    // with the same n makes none.
    for (size_t key = row.child_count(); key < n; ++key) {
        auto* item = row.make_child<Item>();
        item->set_name(prefix + std::to_string(key));
        // The fields go in before show_stats(), which is called once per item, while set_up()
        // below runs on every fill.
        set_fields(*item, static_cast<int64_t>(key));
        item->show_stats();
    }
    for (size_t i = 0; i < row.child_count(); ++i)
        static_cast<Item*>(row.child(i))->set_up();
    row.fit();
    vis.set_scroll(0.0);
}
} // namespace

WardrobePanel::WardrobePanel() : Panel("ui_real_wardrobe_panel", "wardrobe") {
    panel_art::tabs(*controls, show_hats_btn, "show_hats_btn", "Hats", show_wands_btn,
                    "show_wands_btn", "Wands");
    lbl_hats_title = title(*controls, "lbl_hats_title", "Hats that may appear in play");
    lbl_wands_title = title(*controls, "lbl_wands_title", "Wands the wizard may use");
    hats_container = page(*controls, "hats_container", hats_vis, previous_hat_btn,
                          "previous_hat_btn", next_hat_btn, "next_hat_btn");
    wands_container = page(*controls, "wands_container", wands_vis, previous_wand_btn,
                           "previous_wand_btn", next_wand_btn, "next_wand_btn");
    random_colors_btn = panel_art::picture_button(
        *hats_container, "random_colors_btn", "Art/UI/btn_random_colors",
        {panel_art::CARD.position.x + panel_art::CARD.size.x - 24 - 104, panel_art::BACK_AT.y});
    // Connected directly, not through on_press(): show_hats_btn_pressed() plays the button sound
    // itself when told to, as scroll() does for the arrows.
    show_hats_btn->pressed.connect([this] { show_hats_btn_pressed(true); });
    on_press(*show_wands_btn, [this] { show_wands_btn_pressed(); });
    on_press(*random_colors_btn, [this] { on_random_colors_pressed(); });
    previous_hat_btn->pressed.connect([this] { on_previous_hat_btn(); });
    next_hat_btn->pressed.connect([this] { on_next_hat_btn(); });
    previous_wand_btn->pressed.connect([this] { on_previous_wand_btn(); });
    next_wand_btn->pressed.connect([this] { on_next_wand_btn(); });
}

void WardrobePanel::open() {
    // Zeroed to match the scroll of 0 that filling the rows sets; a stale index would make the
    // next arrow press start from the wrong item.
    hats_curr_scroller_i = 0;
    wands_curr_scroller_i = 0;
    open_shared();
    // False keeps the opening silent, as no button was pressed.
    show_hats_btn_pressed(false);
    populate_hats_to_equip();
    populate_wands_to_equip();
}

void WardrobePanel::populate_hats_to_equip() {
    // The key is both the item's place in the row and its index into Hats::TYPES, so the row
    // follows the table's order.
    fill_row<EquipHatButton>(*hats_vis, Hats::TYPES.size(), "equip_hat_",
                             [](EquipHatButton& item, int64_t key) {
                                 const HatType& t = Hats::TYPES[key];
                                 item.hat_key = key;
                                 item.hat_art_texture_str = t.still_path;
                                 item.name_str = "Hat " + std::to_string(key);
                                 item.stats_diameter = t.enclosing_diameter;
                                 item.stats_base_points = t.base_points;
                             });
}

void WardrobePanel::populate_wands_to_equip() {
    fill_row<EquipWandButton>(*wands_vis, Hats::WAND_TYPES.size(), "equip_wand_",
                              [](EquipWandButton& item, int64_t key) {
                                  const WandType& t = Hats::WAND_TYPES[key];
                                  item.wand_key = key;
                                  item.wand_art_texture_str = panel_art::picture(t.texture);
                                  item.name_str = t.name;
                                  item.stats_multiplier = t.multiplier;
                              });
}

void WardrobePanel::show_hats_btn_pressed(bool w_audio) {
    if (w_audio) AUDIO->play_fx(Fx::button);
    show_page(true);
    show_hats_btn->grab_focus();
}

void WardrobePanel::show_wands_btn_pressed() {
    show_page(false);
    show_wands_btn->grab_focus();
}

void WardrobePanel::show_page(bool hats) {
    show_hats_btn->set_selected(hats);
    show_wands_btn->set_selected(!hats);
    lbl_hats_title->set_visible(hats);
    lbl_wands_title->set_visible(!hats);
    hats_container->set_visible(hats);
    wands_container->set_visible(!hats);
}

void WardrobePanel::on_random_colors_pressed() {
    // Takes every hat in the row, not just the one in view.
    for (auto& item : hats_vis->row()->children())
        static_cast<EquipHatButton*>(item.get())->randomize_color();
}

// The move starts from the place of the index before the press, not from where the row stands.
void WardrobePanel::scroll(VisControl& vis, int64_t& index, int step) {
    AUDIO->play_fx(Fx::button);
    auto n = static_cast<int64_t>(vis.row()->child_count());
    double from = -ITEM_STEP * static_cast<double>(index);
    index += step;
    // A step past either end wraps: with 3 items, index 0 and step -1 give -1, then 2, and the row
    // moves from 0 to -1250.
    if (index < 0) index = n - 1;
    if (index > n - 1) index = 0;
    // Matters for an empty row alone, where n - 1 is -1 and the wrap can leave the index at -1.
    index = std::clamp<int64_t>(index, 0, std::max<int64_t>(n - 1, 0));
    double to = -ITEM_STEP * static_cast<double>(index);
    const char* key = &vis == hats_vis ? "scroll_hats" : "scroll_wands";
    // Drops a move of this row still under way, so that two do not set its scroll at once; the
    // separate keys let the other row's move run on.
    tween->remove(key);
    VisControl* window = &vis;
    tween->interpolate_value(key, from, to, SCROLL_TIME, Trans::Linear, Ease::InOut,
                             [window](double x) { window->set_scroll(x); });
    tween->start();
}

void WardrobePanel::disable_for_closing() {
    // Both pages go, whichever was showing; show_page() brings one back at the next open().
    hats_container->hide();
    wands_container->hide();
}

} // namespace vw::game
