#pragma once
// The panels over the title screen that hosts them, driven through the frame loop as a script
// drives the game: presses and slider moves by name, dump lines read back from the trace.
#include <string>

#include "app/game_app.hpp"
#include "game/ui/title_screen.hpp"
#include "tests/test_env_support.hpp"

namespace vw::test_env {

class Panels : public PlayField {
  protected:
    // No version page answers here: the title's check fails at once, silently.
    Panels() {
        auto scene = std::make_unique<Node2D>("main");
        title = scene->make_child<TitleScreen>("http://127.0.0.1:1/version.html");
        tree.set_current_scene(std::move(scene));
        frame();
        files_at_start_ = lines("file_written").size();
    }

    // One action kept for every call, so that acting by name allocates nothing once the
    // longest name has been seen.
    void act(app::ScriptAction::Kind kind, std::string_view name, double value = 0.0) {
        action_.kind = kind;
        action_.name.assign(name);
        action_.value = value;
        app::act_on_named_node(tree, action_);
    }
    // A press by name, then the frame it lands in.
    void press(std::string_view name) {
        act(app::ScriptAction::Kind::Press, name);
        frame();
    }
    void slide(std::string_view name, double value) {
        act(app::ScriptAction::Kind::Slider, name, value);
        frame();
    }
    Json dump(std::string_view name) {
        act(app::ScriptAction::Kind::Dump, name);
        return lines("dump").back();
    }
    // Seconds of frames.
    void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Presses one of the title's panel buttons; the panel it opened, whose closes are counted.
    Panel* press_open(std::string_view button) {
        size_t before = title->child_count();
        press(button);
        if (title->child_count() != before + 1) return nullptr;
        auto* panel = dynamic_cast<Panel*>(title->child(before));
        if (panel) panel->panel_closed.connect([this] { ++closes; });
        return panel;
    }
    // ... and lets its fade-in end.
    Panel* open(std::string_view button) {
        Panel* panel = press_open(button);
        wait(Panel::FADE_TIME);
        return panel;
    }
    void close() {
        press("btn_back");
        wait(Panel::FADE_TIME);
    }
    // The files written since the title was shown.
    std::vector<std::string> files_written() const {
        auto all = capture_field("file_written", "file");
        return {all.begin() + static_cast<std::ptrdiff_t>(files_at_start_), all.end()};
    }
    std::vector<std::string> capture_field(const std::string& ev, const std::string& key) const {
        std::vector<std::string> out;
        for (const Json& j : lines(ev))
            out.push_back(j.value(key, ""));
        return out;
    }

    TitleScreen* title = nullptr;
    int closes = 0;

  private:
    size_t files_at_start_ = 0;
    app::ScriptAction action_;
};

} // namespace vw::test_env
