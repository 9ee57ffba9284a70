#pragma once
// The panels over a stand-in for the title screen, driven through the frame loop as a script
// drives the game: presses and slider moves by name, dump lines read back from the trace.
#include <string>

#include "app/game_app.hpp"
#include "engine/ui/button.hpp"
#include "game/ui/info_panel.hpp"
#include "game/ui/settings_panel.hpp"
#include "game/ui/wardrobe_panel.hpp"
#include "tests/test_env_support.hpp"

namespace vw::test_env {

// Stands where the title screen stands: three buttons that open the panels as the title does
// (the "button" sound, the panel made from its scene, panel_closed wired, added as a child),
// and a button under the card, to see whether a touch gets past a panel.
class HostStandIn : public CanvasLayer {
  public:
    HostStandIn() : CanvasLayer("title_stand_in", 10) {
        opener<InfoPanel>("info_btn", info_, 0);
        opener<SettingsPanel>("settings_btn", settings_, 1);
        opener<WardrobePanel>("wizard_real_ward_btn", wardrobe_, 2);
        under_btn = make_child<Button>("under_btn", "Under the card");
        under_btn->set_position({560, 330});
        under_btn->pressed.connect([this] { ++under_presses; });
    }
    void on_panel_closed() { ++bursts; }

    int bursts = 0;
    int under_presses = 0;
    Button* under_btn;

  private:
    template <class T> void opener(const char* name, PanelScene<T>& scene, int slot) {
        auto* b = make_child<Button>(name, name);
        b->set_position({20.0 + 300.0 * slot, 640});
        b->pressed.connect([this, &scene] {
            AUDIO->play_fx("button");
            auto panel = scene.instance();
            panel->panel_closed.connect(this, [this] { on_panel_closed(); });
            add_child(std::move(panel));
        });
    }
    PanelScene<InfoPanel> info_;
    PanelScene<SettingsPanel> settings_;
    PanelScene<WardrobePanel> wardrobe_;
};

class Panels : public PlayField {
  protected:
    Panels() {
        auto scene = std::make_unique<Node>("main");
        host = scene->make_child<HostStandIn>();
        tree.set_current_scene(std::move(scene));
        frame();
    }

    void act(app::ScriptAction::Kind kind, const std::string& name, double value = 0.0) {
        app::ScriptAction a;
        a.kind = kind;
        a.name = name;
        a.value = value;
        app::act_on_named_node(tree, a);
    }
    // A press by name, then the frame it lands in.
    void press(const std::string& name) {
        act(app::ScriptAction::Kind::Press, name);
        frame();
    }
    void slide(const std::string& name, double value) {
        act(app::ScriptAction::Kind::Slider, name, value);
        frame();
    }
    Json dump(const std::string& name) {
        act(app::ScriptAction::Kind::Dump, name);
        return lines("dump").back();
    }
    // Seconds of frames.
    void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Opens a panel from the stand-in's button and lets its fade-in end.
    void open(const std::string& button) {
        press(button);
        wait(Panel::FADE_TIME);
    }
    void close() {
        press("btn_back");
        wait(Panel::FADE_TIME);
    }
    std::vector<std::string> files_written() const { return capture_field("file_written", "file"); }
    std::vector<std::string> capture_field(const std::string& ev, const std::string& key) const {
        std::vector<std::string> out;
        for (const Json& j : lines(ev))
            out.push_back(j.value(key, ""));
        return out;
    }

    HostStandIn* host = nullptr;
};

} // namespace vw::test_env
