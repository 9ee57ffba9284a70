#pragma once
#include <optional>
#include <string>

#include "engine/ui/control.hpp"
#include "engine/ui/panel_style.hpp"
#include "engine/ui/scriptable.hpp"
#include "engine/ui/text_block.hpp"

namespace vw {

// What every button shares: a touch-down inside it (at least a 64 x 64 target), an Accept while
// it has the focus, Back on a cancel button, or a scripted press raises `pressed`; a disabled or
// hidden button ignores them all. A disabled button still covers what is under it, and keeps
// the key that reached it. Buttons take the focus, drawn as a ring after a move by the keys.
class BaseButton : public Control, public Scriptable {
  public:
    explicit BaseButton(std::string name = {}) : Control(std::move(name)) { set_focusable(true); }

    void set_disabled(bool on) { disabled_ = on; }
    bool disabled() const { return disabled_; }
    // Back presses it too (a panel's back button).
    void set_cancel(bool on) { cancel_ = on; }
    bool takes_focus() const override { return !disabled_ && Control::takes_focus(); }
    // Pressed look for a moment after a press.
    bool shows_pressed() const { return flash_ > 0.0; }

    bool script_press() override;
    bool gui_input(const InputEvent& ev) override;
    void describe(TraceLine& line) const override;

    Signal<> pressed;

  protected:
    Rect2 touch_rect() const override { return touch_target(global_rect()); }
    void process(double dt) override;

  private:
    void press();
    bool takes_key(const InputEvent& ev) const;

    bool disabled_ = false;
    bool cancel_ = false;
    double flash_ = 0.0;
};

// A rounded panel with a caption; the panel takes a picture through its style when there is one.
class Button : public BaseButton {
  public:
    explicit Button(std::string name = "Button", const std::string& text = {});

    void set_text(std::string_view text);
    const std::string& text() const { return caption_.text(); }
    void set_font_size(int size);
    PanelStyle& style() { return style_; }
    // The caption's colour and shadow on the usual style (white, shadowed unless set).
    void set_caption_look(const Color& c, bool shadow);
    // How a tab looks while its page is shown, whatever has the focus: its own style and a
    // caption colour and shadow of its own.
    void set_selected_look(PanelStyle s, const Color& caption, bool shadow);
    void set_selected(bool on);
    bool selected() const { return selected_; }

    Vec2 min_size() const override;
    std::optional<ShownText> shown_text() const override;
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;
    void describe(TraceLine& line) const override;

  private:
    Vec2 caption_at() const;

    struct Look {
        PanelStyle style;
        Color caption;
        bool shadow;
    };

    TextBlock caption_;
    PanelStyle style_;
    Color caption_color_{};
    bool shadow_ = true;
    std::optional<Look> selected_look_;
    bool selected_ = false;
};

// A picture button: one texture for each look; without a picture it draws a plain rounded
// panel so it still reads as a button.
class TextureButton : public BaseButton {
  public:
    explicit TextureButton(std::string name = "TextureButton") : BaseButton(std::move(name)) {}

    void set_texture_normal(Texture t);
    void set_texture_pressed(Texture t) { pressed_ = std::move(t); }
    void set_texture_disabled(Texture t) { disabled_tex_ = std::move(t); }
    // Its pictures are opaque this far inside their edges (see TextureRect::set_opaque_inset).
    void set_opaque_inset(double inset) { opaque_inset_ = inset; }
    // Draws its pictures as nine-slices with corners this wide, at any size (0: stretched whole).
    void set_slice_margin(double margin) { slice_margin_ = margin; }

    Vec2 min_size() const override;
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;
    // With its caption as `text` when a label is its first child.
    void describe(TraceLine& line) const override;

  private:
    const Texture& current() const;

    Texture normal_, pressed_, disabled_tex_;
    PanelStyle fallback_;
    double opaque_inset_ = -1.0;
    double slice_margin_ = 0.0;
};

} // namespace vw
