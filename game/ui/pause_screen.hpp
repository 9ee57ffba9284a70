#pragma once
#include "engine/draw/canvas_item.hpp"
#include "engine/ui/label.hpp"

namespace vw::game {

// What happens while the window is in the background (it lost the focus, or was minimised).
// The game stands still: the tree pauses (fixed steps, frame updates, tweens, timers), the sound
// holds, and progress not yet on disk is written. During a run "Paused" shows over the play
// field and the next tap goes on, taken by this screen so that it casts and presses nothing;
// on the title, where nothing is at stake, the game goes on as soon as the window is back.
class PauseScreen : public CanvasLayer {
  public:
    static constexpr const char* TEXT = "Paused";
    static constexpr const char* HINT = "Tap to go on";

    PauseScreen();

    void pause();
    void resume();
    bool shown() const { return visible(); }

    Label* paused_lbl;
    Label* hint_lbl;

  protected:
    void ready() override;
    bool gui_input(const InputEvent& ev) override;
    void unhandled_input(const InputEvent& ev) override;

  private:
    void on_focus_changed(bool gained);
    bool on_title() const;
};

} // namespace vw::game
