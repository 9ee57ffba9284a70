#pragma once
#include <cstdint>

#include "engine/ui/label.hpp"
#include "game/ui/equip_buttons.hpp"
#include "game/ui/panel.hpp"
#include "game/ui/vis_control.hpp"

namespace vw::game {

// UI/ui_real_wardrobe_panel: which hat types appear in play and which wands the wizard may use.
// A page for each, one item in view at a time; every press of an item saves the selection.
class WardrobePanel : public Panel {
  public:
    // From one item to the next in a row.
    static constexpr double ITEM_STEP = 625.0;
    static constexpr double SCROLL_TIME = 0.1;

    WardrobePanel();

    Button* show_hats_btn = nullptr;
    Button* show_wands_btn = nullptr;
    Label* lbl_hats_title = nullptr;
    Label* lbl_wands_title = nullptr;
    Control* hats_container = nullptr;
    Control* wands_container = nullptr;
    TextureButton* random_colors_btn = nullptr;
    TextureButton* previous_hat_btn = nullptr;
    TextureButton* next_hat_btn = nullptr;
    TextureButton* previous_wand_btn = nullptr;
    TextureButton* next_wand_btn = nullptr;
    VisControl* hats_vis = nullptr;
    VisControl* wands_vis = nullptr;
    int64_t hats_curr_scroller_i = 0;
    int64_t wands_curr_scroller_i = 0;

    void show_hats_btn_pressed(bool w_audio);
    void show_wands_btn_pressed();
    void on_previous_hat_btn() { scroll(*hats_vis, hats_curr_scroller_i, -1); }
    void on_next_hat_btn() { scroll(*hats_vis, hats_curr_scroller_i, +1); }
    void on_previous_wand_btn() { scroll(*wands_vis, wands_curr_scroller_i, -1); }
    void on_next_wand_btn() { scroll(*wands_vis, wands_curr_scroller_i, +1); }
    void on_random_colors_pressed();
    void populate_hats_to_equip();
    void populate_wands_to_equip();

  protected:
    void open() override;
    void disable_for_closing() override;

  private:
    void show_page(bool hats);
    void scroll(VisControl& vis, int64_t& index, int step);
};

} // namespace vw::game
