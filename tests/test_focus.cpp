// A keyboard or controller player: the focus reaches every button and slider of the title and of
// each panel, Accept presses the focused button, left and right slide the focused slider, and
// Back closes the popup, then the panel, then quits.
#include <cmath>
#include <set>

#include "engine/ui/focus_nav.hpp"
#include "game/globals/popups.hpp"
#include "tests/test_env_support.hpp"

namespace vw::test_env {
namespace {

using Names = std::set<std::string>;
using T = InputEvent::Type;

class Focus : public PlayField {
  protected:
    TitleScreen& title() {
        tree.set_current_scene(make_main_scene());
        frames(2);
        return *scene()->canvas_title_screen;
    }
    void key(T type, Vec2 direction = {}) {
        tree.push_input({type, {640, 360}, false, direction});
        frame();
    }
    std::string focused() const {
        Control* c = Control::focused();
        return c ? c->name() : "";
    }
    // Every control the arrows reach from where the focus stands, trying each way from each.
    Names reachable() {
        const Vec2 ways[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        key(T::Navigate, {0, 1});
        std::vector<Control*> todo{Control::focused()};
        std::set<Control*> seen(todo.begin(), todo.end());
        while (!todo.empty()) {
            Control* from = todo.back();
            todo.pop_back();
            for (Vec2 way : ways) {
                from->grab_focus();
                key(T::Navigate, way);
                if (Control* to = Control::focused(); seen.insert(to).second) todo.push_back(to);
            }
        }
        Names out;
        for (Control* c : seen)
            out.insert(c->name());
        return out;
    }
    void open(TextureButton& opener) {
        opener.grab_focus();
        key(T::Accept);
        frames(40); // the fade-in
    }
};

TEST_F(Focus, TheArrowsReachEveryButtonAndSliderOfTheTitleAndOfEachPanel) {
    TitleScreen& t = title();
    EXPECT_EQ(reachable(), (Names{"play_easy_btn", "play_med_btn", "info_btn", "settings_btn",
                                  "wizard_real_ward_btn"}))
        << "all but the disabled Harder";
    struct Case {
        TextureButton* opener;
        Names buttons;
    };
    const Case panels[] = {
        {t.info_btn, {"btn_back", "help_btn", "credits_btn"}},
        {t.settings_btn,
         {"btn_back", "btn_music_toggle", "btn_sound_fx_toggle", "btn_screenshake",
          "slider_music_vol", "slider_sound_fx_vol"}},
        {t.wizard_real_ward_btn,
         {"btn_back", "show_hats_btn", "show_wands_btn", "random_colors_btn", "previous_hat_btn",
          "next_hat_btn", "equip_hat_0"}},
    };
    for (const Case& c : panels) {
        SCOPED_TRACE(c.opener->name());
        open(*c.opener);
        EXPECT_EQ(reachable(), c.buttons) << "the panel's own, none of the title's under it";
        key(T::Back);
        frames(40); // the fade-out
        EXPECT_EQ(focused(), c.opener->name()) << "the focus goes back to the panel's button";
    }
}

// With a slider focused, left and right move it a step each, and every step does what a drag's
// does: the bus follows and the preferences file is written. The focus stays for the next step;
// up and down move it on, and a drag still gives it back to the back button.
TEST_F(Focus, LeftAndRightSlideTheFocusedSliderAStepAtATime) {
    TitleScreen& t = title();
    open(*t.settings_btn);
    for (int i = 0; i < 8 && focused() != "slider_music_vol"; ++i)
        key(T::Navigate, {0, 1});
    ASSERT_EQ(focused(), "slider_music_vol");
    auto writes = [this] {
        size_t n = 0;
        for (const Json& j : lines("file_written"))
            n += j["file"] == "settings.save";
        return n;
    };
    auto music_db = [this] {
        double db = 0;
        for (const Json& j : lines("bus"))
            if (j["name"] == "Music") db = j["db"];
        return db;
    };
    struct Case {
        Vec2 way;
        const char* focus;
        double music, sounds;
        size_t new_writes;
    };
    const Case cases[] = {
        {{1, 0}, "slider_music_vol", 0.41, 0.6, 1},
        {{1, 0}, "slider_music_vol", 0.42, 0.6, 1},
        {{-1, 0}, "slider_music_vol", 0.41, 0.6, 1},
        {{0, 1}, "slider_sound_fx_vol", 0.41, 0.6, 0},
        {{-1, 0}, "slider_sound_fx_vol", 0.41, 0.59, 1},
    };
    for (const Case& c : cases) {
        size_t before = writes();
        key(T::Navigate, c.way);
        EXPECT_EQ(focused(), c.focus);
        EXPECT_NEAR(SETTINGS->s_music_volume, c.music, 1e-9);
        EXPECT_NEAR(SETTINGS->s_sounds_volume, c.sounds, 1e-9);
        EXPECT_EQ(writes(), before + c.new_writes);
    }
    EXPECT_NEAR(music_db(), 20 * std::log10(0.41), 1e-9);
    auto* panel = t.find_as<SettingsPanel>("ui_settings_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->lbl_soundfx_vol->text(), "Sound FX Volume: 0.59");
    // At the end of its range a step changes nothing and writes nothing.
    panel->slider_sound_fx_vol->set_value(1.0);
    SETTINGS->s_sounds_volume = 1.0;
    size_t before = writes();
    key(T::Navigate, {1, 0});
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(focused(), "slider_sound_fx_vol");
    Rect2 r = panel->slider_music_vol->global_rect();
    tree.push_input({T::TouchDown, r.position + Vec2{r.size.x * 0.25, r.size.y / 2}, false});
    tree.push_input({T::TouchUp, r.position + Vec2{r.size.x * 0.25, r.size.y / 2}, false});
    frame();
    EXPECT_NEAR(SETTINGS->s_music_volume, 0.25, 0.011);
    EXPECT_EQ(focused(), "btn_back") << "a finger's change gives the focus back";
}

TEST_F(Focus, AcceptPressesTheFocusedButtonAndNothingUnderIt) {
    TitleScreen& t = title();
    open(*t.settings_btn);
    auto* panel = t.find_as<SettingsPanel>("ui_settings_panel");
    ASSERT_NE(panel, nullptr);
    bool music = SETTINGS->s_enable_music;
    panel->btn_music_toggle.btn->grab_focus();
    key(T::Accept);
    EXPECT_NE(SETTINGS->s_enable_music, music);
    EXPECT_EQ(focused(), "btn_music_toggle");
    EXPECT_FALSE(panel->should_free) << "the back button under the centre saw nothing";
}

TEST_F(Focus, BackClosesThePopupThenThePanelThenQuitsOnTheTitle) {
    TitleScreen& t = title();
    open(*t.settings_btn);
    s_error("[error] [test]\n something went wrong");
    frame();
    key(T::Accept); // a tap in the middle of a centred popup keeps it, as a finger's would
    EXPECT_TRUE(lines("popup_closed").empty());
    key(T::Back);
    EXPECT_EQ(lines("popup_closed").size(), 1u);
    EXPECT_EQ(t.find("ui_settings_panel") != nullptr, true) << "one Back, one thing closed";
    key(T::Back);
    frames(40);
    EXPECT_EQ(t.find("ui_settings_panel"), nullptr);
    EXPECT_FALSE(tree.quit_requested());
    key(T::Back);
    EXPECT_TRUE(tree.quit_requested());
}

// The pure choice of the next control, over a grid of three by two.
TEST(FocusChoice, NearestAheadThenWrapsAndStartsInReadingOrder) {
    std::vector<std::unique_ptr<Control>> grid;
    std::vector<Control*> all;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            auto c = std::make_unique<Control>(std::to_string(row) + std::to_string(col));
            c->set_position({200.0 * col, 150.0 * row});
            c->set_size({100, 100});
            all.push_back(c.get());
            grid.push_back(std::move(c));
        }
    auto at = [&](int row, int col) { return all[static_cast<size_t>(row * 3 + col)]; };
    struct Case {
        Control* from;
        Vec2 way;
        Control* want;
    };
    const Case cases[] = {
        {nullptr, {0, 1}, at(0, 0)},   {at(0, 0), {1, 0}, at(0, 1)}, {at(0, 1), {0, 1}, at(1, 1)},
        {at(1, 1), {-1, 0}, at(1, 0)}, {at(0, 2), {1, 0}, at(0, 0)}, // wraps to the far end
        {at(1, 2), {0, 1}, at(0, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_focus(all, c.from, c.way), c.want)
            << (c.from ? c.from->name() : "none") << " " << c.way.x << "," << c.way.y;
    EXPECT_EQ(next_focus({}, nullptr, {1, 0}), nullptr);
}

} // namespace
} // namespace vw::test_env
