#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"

namespace vw::game {

// What a hat item and a wand item of the wardrobe share: a face with the picture, whether the
// item is in use (text, tint and a mark), and the press that turns it on or off.
class EquipButton : public TextureButton {
  public:
    static constexpr Vec2 SIZE{560, 440};

    TextureRect* art = nullptr;
    Label* is_equipped_lbl = nullptr;
    TextureRect* mark = nullptr; // a check or a cross, so the state never rests on colour alone

    void is_made_visible(bool is_vis);
    void describe(TraceLine& line) const override;

  protected:
    EquipButton(std::string name, const char* in_use_text, const char* not_in_use_text);
    // Turns `key` on or off in `equipped`, refusing to empty it, and saves the selection.
    void equip_on_pressed(std::vector<int64_t>& equipped, int64_t key, const char* last_notice);
    // The statistics label, set once its text is known.
    Label* make_text_label(const char* name);

  private:
    const char* in_use_text_;
    const char* not_in_use_text_;
};

// UI/equip_hat_button: one hat type with its still picture, tinted from a random palette.
class EquipHatButton : public EquipButton {
  public:
    EquipHatButton();

    int64_t hat_key = -5;
    std::string hat_art_texture_str;
    std::string name_str;
    double stats_diameter = 200.0;
    double stats_base_points = 1.0;
    Label* stats_lbl = nullptr;

    // Once the fields are set: the statistics, which follow from them alone.
    void show_stats();
    // Each time the row is filled: the picture, whether it is in use, a new tint.
    void set_up();
    void equip_hat_on_pressed();
    void randomize_color();
};

// UI/equip_wand_button: one wand type in its own colours.
class EquipWandButton : public EquipButton {
  public:
    EquipWandButton();

    int64_t wand_key = -5;
    Texture wand_art_texture_str;
    std::string name_str;
    double stats_multiplier = 10.0;
    Label* name_lbl = nullptr;

    void show_stats();
    void set_up();
    void equip_wand_on_pressed();
};

} // namespace vw::game
