#pragma once
#include "engine/ui/control.hpp"
#include "engine/ui/panel_style.hpp"
#include "engine/ui/scriptable.hpp"

namespace vw {

// A value held in [min, max], snapped to step when step > 0.
class Range : public Control {
  public:
    using Control::Control;

    void set_range(double min, double max);
    void set_step(double step) { step_ = step > 0.0 ? step : 0.0; }
    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double value() const { return value_; }
    // Clamps and snaps; true when the value changed.
    bool set_value(double v);
    // Where the value stands between min and max, 0..1.
    double ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0; }
    void describe(TraceLine& line) const override;

  private:
    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 0.0;
    double value_ = 0.0;
};

// A bar that fills with its value, for progress.
class ProgressBar : public Range {
  public:
    explicit ProgressBar(std::string name = "ProgressBar");
    PanelStyle& track_style() { return track_; }
    PanelStyle& fill_style() { return fill_; }
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  private:
    PanelStyle track_;
    PanelStyle fill_;
};

// A horizontal slider: a touch or a drag along it moves the knob, and so do left and right while
// it has the focus, by its step (a twentieth of the range without one); `value_changed` follows
// every change. The script's `slider` action sets it as a drag would.
class HSlider : public Range, public Scriptable {
  public:
    explicit HSlider(std::string name = "HSlider");

    // A disabled slider lets go of a drag under way: the finger moves it no further.
    void set_disabled(bool on);
    bool disabled() const { return disabled_; }
    bool dragging() const { return dragging_; }
    PanelStyle& track_style() { return track_; }
    PanelStyle& fill_style() { return fill_; }
    // The knob's picture, drawn at its own size centred on the value; a plain disc without one.
    void set_grabber(Texture t) { grabber_ = std::move(t); }

    bool takes_focus() const override { return !disabled_ && Control::takes_focus(); }
    // Whether the change being reported came from a key rather than a finger or a script.
    bool stepped_by_key() const { return stepping_; }
    bool script_slide(double v) override;
    bool gui_input(const InputEvent& ev) override;
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;
    void describe(TraceLine& line) const override;

    Signal<double> value_changed;

  protected:
    Rect2 touch_rect() const override;

  private:
    void slide_to(double canvas_x);
    void change(double v);
    bool key_input(const InputEvent& ev);

    bool disabled_ = false;
    bool dragging_ = false;
    bool stepping_ = false;
    PanelStyle track_;
    PanelStyle fill_;
    Texture grabber_;
};

} // namespace vw
