// The settings panel: each change takes effect and is written at once; opening and closing
// write nothing.
#include "tests/test_panels_support.hpp"

namespace vw::test_env {
namespace {

// The preferences are set directly and not saved, so the panel has to read them from SETTINGS, and
// a write by the panel itself would show up in files_written.
TEST_F(Panels, SettingsOpenShowingThePreferencesAndWriteNothing) {
    SETTINGS->s_enable_music = false;
    SETTINGS->s_music_volume = 0.4;
    SETTINGS->s_sounds_volume = 0.6;
    SETTINGS->s_enable_screenshake = false;
    open("settings_btn");
    struct Shown {
        const char* node;
        const char* text;
        const char* tint; // of the whole button, for a toggle
    };
    const Shown shown[] = {{"btn_music_toggle", "Music Toggle: OFF", "ff3131"},
                           {"btn_sound_fx_toggle", "Sound FX Toggle: ON", "ffffff"},
                           {"btn_screenshake", "Screen Shake: OFF", "ff3131"},
                           {"lbl_music_vol", "Music Volume: 0.40", nullptr},
                           {"lbl_soundfx_vol", "Sound FX Volume: 0.60", nullptr}};
    for (const Shown& s : shown) {
        // A toggle's text is read from its "_lbl" node and its tint from the button. The volume
        // rows are labels themselves, marked by a null tint, and are read by their own name.
        std::string label = s.tint ? std::string(s.node) + "_lbl" : s.node;
        EXPECT_EQ(dump(label)["text"], s.text) << s.node;
        if (s.tint) {
            EXPECT_EQ(dump(s.node)["tint"], s.tint) << s.node;
        }
    }
    EXPECT_EQ(dump("slider_music_vol")["value"], 0.4);
    EXPECT_EQ(dump("btn_back")["focus"], true);
    close();
    EXPECT_TRUE(files_written().empty()) << "opening and closing change nothing";
}

TEST_F(Panels, SettingsTogglesTakeEffectAndSaveAtOnce) {
    open("settings_btn");
    press("btn_music_toggle");
    EXPECT_EQ(lines("music_stop").size(), 1u) << "off stops the music at once";
    EXPECT_FALSE(SETTINGS->s_enable_music);
    EXPECT_EQ(dump("btn_music_toggle")["tint"], "ff3131");
    press("btn_music_toggle");
    EXPECT_TRUE(lines("music").empty()) << "the track starts one frame later";
    frame();
    ASSERT_EQ(lines("music").size(), 1u);
    EXPECT_EQ(lines("music")[0]["name"], "main_menu");
    EXPECT_EQ(dump("btn_music_toggle")["tint"], "ffffff");

    size_t clicks = sounds().size();
    press("btn_sound_fx_toggle"); // heard: the click comes before sound goes off
    press("btn_sound_fx_toggle"); // not heard
    EXPECT_EQ(sounds().size(), clicks + 1);
    EXPECT_TRUE(SETTINGS->s_enable_sound);
    press("btn_screenshake");
    EXPECT_FALSE(SETTINGS->s_enable_screenshake);
    // Two presses of the music toggle, two of the sound toggle and one of the screen shake make
    // five. The sound toggle's second press saves although its click is not heard.
    EXPECT_EQ(files_written(), std::vector<std::string>(5, "settings.save")) << "one per change";
}

TEST_F(Panels, SettingsSlidersMoveTheBusesAndSaveEveryStep) {
    open("settings_btn");
    press("btn_music_toggle"); // the focus goes back to back on every slider step
    slide("slider_music_vol", 0.25);
    slide("slider_music_vol", 0.0);
    slide("slider_sound_fx_vol", 1.0);
    EXPECT_EQ(dump("btn_back")["focus"], true);
    EXPECT_EQ(dump("lbl_music_vol")["text"], "Music Volume: 0.00");
    EXPECT_EQ(dump("lbl_soundfx_vol")["text"], "Sound FX Volume: 1.00");
    EXPECT_EQ(SETTINGS->s_music_volume, 0.0);
    EXPECT_EQ(AUDIO->bus_db(Audio::Bus::Sounds), 0.0);
    // A volume of 0 has no finite decibel value, so the bus is sent to a low floor instead, traced
    // below as -80.
    EXPECT_LE(AUDIO->bus_db(Audio::Bus::Music), -60.0)
        << "silenced while the toggle reads off or on";
    // One save for the toggle and one for each of the three slider steps.
    EXPECT_EQ(files_written().size(), 4u);
    std::vector<Json> music_bus;
    for (const Json& b : lines("bus"))
        if (b["name"] == "Music") music_bus.push_back(b);
    // Each step sets both buses: 0.25, then 0, then the sound slider's step.
    ASSERT_GE(music_bus.size(), 3u);
    // Counted from the end, so earlier bus lines do not matter. The third from last belongs to the
    // 0.25 step: 20 * log10(0.25) = -12.04 dB. The last comes from the sound slider's step, which
    // sets the music bus again at volume 0.
    EXPECT_NEAR(music_bus[music_bus.size() - 3]["db"].get<double>(), -12.04, 0.01);
    EXPECT_EQ(music_bus.back()["db"], -80.0);
}

// The sliders are sent to 0.9 and 0.1, away from the starting 0.4 and 0.6, so a step that got
// through would show in the values as well as in a written file.
TEST_F(Panels, SettingsIgnoreEveryControlOnceBackIsPressed) {
    open("settings_btn");
    press("btn_back");
    for (const char* toggle : {"btn_music_toggle", "btn_sound_fx_toggle", "btn_screenshake"})
        press(toggle);
    slide("slider_music_vol", 0.9);
    slide("slider_sound_fx_vol", 0.1);
    // The presses and slides have used up some frames of the fade already, so a full fade time
    // from here is enough for the one close expected below.
    wait(Panel::FADE_TIME);
    EXPECT_TRUE(SETTINGS->s_enable_music);
    EXPECT_TRUE(SETTINGS->s_enable_sound);
    EXPECT_TRUE(SETTINGS->s_enable_screenshake);
    EXPECT_EQ(SETTINGS->s_music_volume, 0.4);
    EXPECT_EQ(SETTINGS->s_sounds_volume, 0.6);
    EXPECT_TRUE(files_written().empty());
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace vw::test_env
