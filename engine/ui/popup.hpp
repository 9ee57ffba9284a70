#pragma once
#include "engine/ui/control.hpp"
#include "engine/ui/panel_style.hpp"

namespace vw {

// A window over the interface, hidden until shown. While shown it takes every touch and key: a
// touch inside stays with it, one outside hides it (and goes no further), and so does Back;
// either raises `popup_hide`.
class Popup : public Control {
  public:
    explicit Popup(std::string name = "Popup");

    void popup(Vec2 size);
    // Shown at `size`, centred on the canvas.
    void popup_centered(Vec2 size);
    void hide_popup();

    // Room the frame keeps around the rectangle.
    static constexpr double PADDING = 22.0;
    // The frame grows about the rectangle's centre to hold content wider or taller than it.
    void set_content_size(Vec2 s) { content_ = s; }
    // The drawn window, rectangle plus padding; touches on it stay with the popup.
    Rect2 frame_rect() const;
    PanelStyle& style() { return style_; }

    bool gui_input(const InputEvent& ev) override;
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

    Signal<> about_to_show;
    Signal<> popup_hide;

  protected:
    Rect2 touch_rect() const override { return frame_rect(); }

  private:
    PanelStyle style_;
    Vec2 content_{};
};

} // namespace vw
