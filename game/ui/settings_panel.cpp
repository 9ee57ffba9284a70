/*
 * Keeps the controls and the stored preferences in step, with SETTINGS holding the values and the
 * controls only showing them. Opening copies the preferences into the controls. After that a
 * toggle press inverts its preference through flip(), and a slider step passes through
 * volume_changed(), which stores the value, applies it and rewrites the label. Both paths end up
 * saving the settings, so closing the panel has nothing left to store.
 */
#include "game/ui/settings_panel.hpp"

#include <cstdio>

#include "game/globals/audio.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/panel_art.hpp"
#include "game/ui/ui_art.hpp"

namespace vw::game {

namespace {
constexpr const char* OFF_TINT = "ff3131";
// This and the next string are handed to snprintf in show_volume() with one double, so each must
// hold exactly one floating-point conversion.
constexpr const char* MUSIC_VOLUME = "Music Volume: %0.2f";
constexpr const char* SOUND_VOLUME = "Sound FX Volume: %0.2f";
// A step of the slider's value, not of its place; it matches the two decimals in the label, so a
// single step shows.
constexpr double SLIDER_STEP = 0.01;
// The column of controls, centred on the card.
constexpr double TOGGLE_W = 520.0;
// 120 + (1040 - 520) / 2 = 380.
constexpr double COLUMN_X = panel_art::CARD.position.x + (panel_art::CARD.size.x - TOGGLE_W) / 2;
constexpr double TOGGLE_TOP = 84.0;
constexpr double TOGGLE_STEP = 100.0;
constexpr double CAPTION_X = 32.0;
// The toggles start at 84, 184 and 284; the sliders follow at 84 + 300 + 16 = 400.
constexpr double SLIDERS_TOP = TOGGLE_TOP + 3 * TOGGLE_STEP + 16.0;
constexpr double SLIDER_STEP_Y = 112.0;

SettingsPanel::Toggle toggle(Control& group, const char* name, int row, const char* on_text,
                             const char* off_text) {
    Vec2 at{COLUMN_X, TOGGLE_TOP + row * TOGGLE_STEP};
    auto* btn = panel_art::picture_button(group, name, "Art/UI/btn_toggle_on", at);
    // show() swaps only the normal picture, so a pressed picture kept from the "on" art would not
    // follow the state.
    btn->set_texture_pressed({});
    auto* lbl = btn->make_child<Label>(std::string(name) + "_lbl", off_text, FONT_BUTTON);
    ui_art::pill_caption(*lbl);
    // Placed once, after pill_caption() has styled the label; show() later changes the text but
    // not the place.
    lbl->set_position({CAPTION_X, (btn->size().y - lbl->size().y) / 2});
    // The two texts are kept as bare pointers, so they must outlive the panel, as string literals
    // do.
    return {btn, lbl, on_text, off_text};
}

// `lbl` is an output: it receives the new label, whose text stays empty until show_volume() fills
// it.
HSlider* volume_slider(Control& group, const char* name, int row, Label*& lbl,
                       const char* lbl_name) {
    double top = SLIDERS_TOP + row * SLIDER_STEP_Y;
    lbl = group.make_child<Label>(lbl_name, "", FONT_BUTTON);
    lbl->set_shadow(true);
    lbl->set_align(Align::Center);
    lbl->set_position({COLUMN_X, top});
    lbl->set_size({TOGGLE_W, 40});
    auto* s = group.make_child<HSlider>(name);
    panel_art::slider(*s);
    s->set_step(SLIDER_STEP);
    // Needs the size that panel_art::slider() has set: (520 - 420) / 2 = 50, so the slider starts
    // at x 430.
    s->set_position({COLUMN_X + (TOGGLE_W - s->size().x) / 2, top + 52});
    return s;
}
} // namespace

void SettingsPanel::Toggle::show(bool on) const {
    lbl->set_text(on ? on_text : off_text);
    btn->set_texture_normal(
        panel_art::picture(on ? "Art/UI/btn_toggle_on.png" : "Art/UI/btn_toggle_off.png"));
    btn->set_modulate(on ? Color{} : Color::from_hex(OFF_TINT));
}

SettingsPanel::SettingsPanel() : Panel("ui_settings_panel", "settings_panel") {
    btn_music_toggle =
        toggle(*controls, "btn_music_toggle", 0, "Music Toggle: ON", "Music Toggle: OFF");
    btn_sound_fx_toggle =
        toggle(*controls, "btn_sound_fx_toggle", 1, "Sound FX Toggle: ON", "Sound FX Toggle: OFF");
    btn_screenshake =
        toggle(*controls, "btn_screenshake", 2, "Screen Shake: ON", "Screen Shake: OFF");
    slider_music_vol =
        volume_slider(*controls, "slider_music_vol", 0, lbl_music_vol, "lbl_music_vol");
    slider_sound_fx_vol =
        volume_slider(*controls, "slider_sound_fx_vol", 1, lbl_soundfx_vol, "lbl_soundfx_vol");
    on_press(*btn_music_toggle.btn, [this] { btn_music_toggle_pressed(); });
    on_press(*btn_sound_fx_toggle.btn, [this] { btn_sound_fx_toggle_pressed(); });
    on_press(*btn_screenshake.btn, [this] { btn_screenshake_pressed(); });
    // Connected directly and not through on_press(), so dragging a slider does not ask for the
    // button sound.
    slider_music_vol->value_changed.connect([this](double v) { music_volume_changed(v); });
    slider_sound_fx_vol->value_changed.connect([this](double v) { sound_fx_volume_changed(v); });
}

void SettingsPanel::open() {
    // Runs before the fade-in starts, so the first visible frame already shows the stored values.
    add_loaded_states();
    open_shared();
    btn_back->grab_focus();
}

void SettingsPanel::add_loaded_states() {
    // Setting a slider from code raises no handler. Loading therefore saves nothing, and the
    // volume labels have to be written separately below.
    slider_music_vol->set_value(SETTINGS->s_music_volume);
    slider_sound_fx_vol->set_value(SETTINGS->s_sounds_volume);
    show_volume(*lbl_music_vol, music_vol_text_, MUSIC_VOLUME, SETTINGS->s_music_volume);
    show_volume(*lbl_soundfx_vol, sound_vol_text_, SOUND_VOLUME, SETTINGS->s_sounds_volume);
    btn_music_toggle.show(SETTINGS->s_enable_music);
    btn_sound_fx_toggle.show(SETTINGS->s_enable_sound);
    btn_screenshake.show(SETTINGS->s_enable_screenshake);
}

void SettingsPanel::btn_music_toggle_pressed() {
    // Switching music on starts the main menu track from here, whatever was playing before it was
    // switched off.
    if (flip(btn_music_toggle, SETTINGS->s_enable_music))
        AUDIO->play_music(Track::main_menu);
    else
        AUDIO->stop_music_playing();
    SETTINGS->save_settings();
}

void SettingsPanel::btn_sound_fx_toggle_pressed() {
    // on_press() asks for the button sound before this flip, so that request is made under the old
    // setting.
    flip(btn_sound_fx_toggle, SETTINGS->s_enable_sound);
    SETTINGS->save_settings();
}

void SettingsPanel::btn_screenshake_pressed() {
    flip(btn_screenshake, SETTINGS->s_enable_screenshake);
    SETTINGS->save_settings();
}

// `preference` refers to the field in SETTINGS itself, so the inversion is stored there at once;
// saving it is left to the caller.
bool SettingsPanel::flip(const Toggle& toggle, bool& preference) {
    preference = !preference;
    toggle.show(preference);
    return preference;
}

void SettingsPanel::music_volume_changed(double value) {
    volume_changed(*slider_music_vol, SETTINGS->s_music_volume, value, *lbl_music_vol,
                   music_vol_text_, MUSIC_VOLUME);
}

void SettingsPanel::sound_fx_volume_changed(double value) {
    volume_changed(*slider_sound_fx_vol, SETTINGS->s_sounds_volume, value, *lbl_soundfx_vol,
                   sound_vol_text_, SOUND_VOLUME);
}

// Every step of a drag or a key: the buses follow at once and the file is written at once. A
// finger's change gives the focus back to back; a key's keeps it here, for the next step.
void SettingsPanel::volume_changed(const HSlider& slider, double& preference, double value,
                                   Label& lbl, std::string& text, const char* format) {
    if (!slider.stepped_by_key()) btn_back->grab_focus();
    // Stored first, because the two calls below are given no value and have to find the new one in
    // SETTINGS.
    preference = value;
    SETTINGS->set_audio_settings();
    SETTINGS->save_settings();
    show_volume(lbl, text, format, value);
}

void SettingsPanel::show_volume(Label& lbl, std::string& text, const char* format, double value) {
    char buf[64];
    // snprintf cuts off anything beyond the buffer and still ends the string. A value of 0.5 gives
    // "Music Volume: 0.50", well within the 64 bytes.
    std::snprintf(buf, sizeof buf, format, value);
    text.assign(buf);
    lbl.set_text(text);
}

} // namespace vw::game
