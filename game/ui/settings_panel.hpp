#pragma once
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "game/ui/panel.hpp"

namespace vw::game {

// UI/ui_settings_panel: music, sound-effect and screen-shake toggles and the two volume sliders.
// Every change takes effect at once and is written to the preferences file at once.
class SettingsPanel : public Panel {
  public:
    SettingsPanel();

    // A picture button whose first child is its caption; off, the whole button is tinted.
    struct Toggle {
        TextureButton* btn;
        Label* lbl;
        const char* on_text;
        const char* off_text;
        void show(bool on) const;
    };

    Toggle btn_music_toggle;
    Toggle btn_sound_fx_toggle;
    Toggle btn_screenshake;
    HSlider* slider_music_vol = nullptr;
    HSlider* slider_sound_fx_vol = nullptr;
    Label* lbl_music_vol = nullptr;
    Label* lbl_soundfx_vol = nullptr;

    void add_loaded_states();
    void btn_music_toggle_pressed();
    void btn_sound_fx_toggle_pressed();
    void btn_screenshake_pressed();
    void music_volume_changed(double value);
    void sound_fx_volume_changed(double value);

  protected:
    void open() override;

  private:
    // Inverts the preference and shows it; the new value.
    static bool flip(const Toggle& toggle, bool& preference);
    void volume_changed(const HSlider& slider, double& preference, double value, Label& lbl,
                        std::string& text, const char* format);
    void show_volume(Label& lbl, std::string& text, const char* format, double value);

    // The labels' texts, kept so that a slider's step writes them in place.
    std::string music_vol_text_;
    std::string sound_vol_text_;
};

} // namespace vw::game
