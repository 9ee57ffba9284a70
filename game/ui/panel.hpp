#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/tween.hpp"
#include "engine/core/node_pool.hpp"
#include "engine/draw/particles.hpp"
#include "engine/ui/backdrop.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/texture_rect.hpp"

namespace vw::game {

// What the info panel, the settings panel and the wardrobe share. A full-screen backdrop that
// shows and goes at once and stops every touch, a burst of `explosion` at opening, one
// interpolator, and the control group that fades in and out over 0.5 s, linearly. The back
// button (or Back: Escape, a controller's B or Back) sets `should_free` and disables every button
// and slider of the panel, so nothing in a closing panel answers; at the next completion notice
// of the interpolator after that the panel raises `panel_closed`, once, and frees itself at the
// end of the frame.
class Panel : public CanvasLayer {
  public:
    static constexpr double FADE_TIME = 0.5;

    bool should_free = false;
    Signal<> panel_closed;

    Backdrop* backdrop = nullptr;
    Particles* explosion = nullptr;
    Tween* tween = nullptr;
    Control* controls = nullptr; // the control group
    TextureButton* btn_back = nullptr;

  protected:
    // `screen` names the panel in the trace's `screen` lines. Handlers are bound once, here and
    // in the panel's own constructor, to controls the panel owns: opening a kept panel again
    // binds nothing. Setting a control from code never raises its handler.
    Panel(std::string name, const char* screen);

    // Each opening, kept panel or new: the shared state starts over, then the panel opens.
    void ready() final;
    // The panel's own opening steps, in its order; open_shared() among them.
    virtual void open() = 0;
    // Bursts the emitter, fades the control group in, and tells the trace.
    void open_shared();
    // Wires a button: the "button" sound, then the action.
    void on_press(BaseButton& button, std::function<void()> action);
    // What else the panel does once back is pressed, before the fade-out.
    virtual void disable_for_closing() {}

  private:
    void btn_back_pressed();
    void set_controls_disabled(bool on);
    void on_tween_completed();
    void fade(const char* key, double from, double to);

    const char* screen_;
    bool closed_ = false;
};

// Builds a panel the first time and keeps it when it closes, so opening it again builds
// nothing: the panel comes back as new, its listeners gone, and opens afresh when added.
template <class T> class PanelScene {
  public:
    std::unique_ptr<T> instance() {
        return pool_.take([] { return std::make_unique<T>(); },
                          [](T& panel) { panel.panel_closed.disconnect_all(); });
    }

  private:
    NodePool<T> pool_;
};

} // namespace vw::game
