/*
 * Turns touches, keys and scripted calls into one press, and draws the two kinds of button. Every
 * route checks its own conditions and ends in press(), which starts the flash timer, takes the
 * focus and emits `pressed`; process() then runs the timer down. The pressed and disabled looks
 * are not stored: drawing asks disabled() and shows_pressed() each time and turns the answer into
 * a tint or another texture. Changing a caption or the normal picture sets the current size again,
 * so that the rectangle grows to the new minimum.
 */
#include "engine/ui/button.hpp"

#include <algorithm>

#include "engine/core/trace.hpp"
#include "engine/ui/label.hpp"

namespace vw {

namespace {
constexpr double PRESS_FLASH = 0.12;
constexpr double PADDING_X = 28.0;
constexpr double PADDING_Y = 14.0;
const Color DISABLED_TINT{0.55f, 0.55f, 0.6f, 0.7f};
const Color PRESSED_TINT{0.8f, 0.8f, 0.85f, 1.0f};

// Disabled wins over pressed, so a button that its own `pressed` handler disables turns grey at
// once, even while the flash still runs.
Color look(const BaseButton& b) {
    return b.disabled() ? DISABLED_TINT : b.shows_pressed() ? PRESSED_TINT : Color{};
}
} // namespace

bool BaseButton::script_press() {
    // Unlike gui_input(), which takes the event on a disabled button too, this reports false
    // whenever nothing was pressed.
    if (disabled_ || !in_view()) return false;
    press();
    return true;
}

bool BaseButton::takes_key(const InputEvent& ev) const {
    using T = InputEvent::Type;
    // Accept goes by the focus, while Back looks at the cancel flag alone, wherever the focus is.
    bool mine = (ev.type == T::Accept && has_focus()) || (ev.type == T::Back && cancel_);
    return mine && in_view();
}

bool BaseButton::gui_input(const InputEvent& ev) {
    bool key = takes_key(ev);
    if (!key && (ev.type != InputEvent::Type::TouchDown || !accepts_point(ev.position)))
        return false;
    // Hidden before press() moves the focus here, so a touched button gets no ring.
    if (!key) show_focus(false);
    if (!disabled_) press();
    return true;
}

void BaseButton::press() {
    flash_ = PRESS_FLASH;
    grab_focus();
    // Emitted last, so handlers find the button already flashing and the focus already moved.
    pressed.emit();
}

void BaseButton::process(double dt) {
    // The clamp ends the flash at exactly zero: with steps of 0.05 the timer goes 0.12, 0.07,
    // 0.02, 0.
    if (flash_ > 0.0) flash_ = std::max(flash_ - dt, 0.0);
}

void BaseButton::describe(TraceLine& line) const {
    Control::describe(line);
    line.boolean("disabled", disabled_);
}

Button::Button(std::string name, const std::string& text) : BaseButton(std::move(name)) {
    set_focusable(true);
    caption_.set_font_size(FONT_BUTTON);
    caption_.set_align(Align::Center);
    caption_.set_shadow(true);
    // Last, because set_text() also sizes the button, and the caption should be measured in the
    // button font by then.
    set_text(text);
}

void Button::set_text(std::string_view text) {
    caption_.set_text(text, false);
    // set_size() raises each side to min_size(), so a longer caption widens the button; a shorter
    // one does not shrink it.
    set_size(size());
}

void Button::set_font_size(int size) {
    caption_.set_font_size(size);
    set_size(this->size());
}

Vec2 Button::min_size() const {
    Vec2 t = caption_.size();
    // A caption of 100 by 30 gives 156 by 64: the width is 100 + 56, while 30 + 28 = 58 is raised
    // to the touch minimum.
    return {std::max(t.x + 2 * PADDING_X, MIN_TOUCH_TARGET),
            std::max(t.y + 2 * PADDING_Y, MIN_TOUCH_TARGET)};
}

void Button::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    draw_focus_ring(q, xf, mod);
    Color tint = mod * self_modulate() * look(*this);
    bool sel = selected_ && selected_look_;
    draw_panel(q, xf, {{}, size()}, sel ? selected_look_->style : style_, tint, z_index());
    caption_.draw(q, xf, caption_at(), tint * (sel ? selected_look_->caption : caption_color_),
                  z_index());
}

void Button::set_caption_look(const Color& c, bool shadow) {
    caption_color_ = c;
    shadow_ = shadow;
    // The colour is chosen at each draw, but the shadow is a setting inside caption_, so it has to
    // be applied again for the current state.
    set_selected(selected_);
}

void Button::set_selected_look(PanelStyle s, const Color& caption, bool shadow) {
    selected_look_ = Look{std::move(s), caption, shadow};
    set_selected(selected_);
}

void Button::set_selected(bool on) {
    selected_ = on;
    caption_.set_shadow(on && selected_look_ ? selected_look_->shadow : shadow_);
}

Vec2 Button::caption_at() const {
    Vec2 at = (size() - caption_.size()) / 2.0;
    // Whole local units: a margin of 27.5 becomes 28.
    return {std::round(at.x), std::round(at.y)};
}

std::optional<Control::ShownText> Button::shown_text() const {
    if (text().empty()) return std::nullopt;
    Color ink = selected_ && selected_look_ ? selected_look_->caption : caption_color_;
    // Mirrors the caption colour of draw(), with inherited_modulate() in the place of the `mod`
    // passed there; a change to one belongs in both.
    return ShownText{{global_transform().xform(caption_at()), caption_.size()},
                     inherited_modulate() * self_modulate() * look(*this) * ink};
}

void Button::describe(TraceLine& line) const {
    BaseButton::describe(line);
    line.str("text", text());
    if (selected_look_) line.boolean("selected", selected_);
}

void TextureButton::set_texture_normal(Texture t) {
    normal_ = std::move(t);
    set_size(size());
}

const Texture& TextureButton::current() const {
    // A look without a texture of its own falls through to the next test and in the end to the
    // normal picture, which may itself be empty.
    if (disabled() && disabled_tex_) return disabled_tex_;
    if (shows_pressed() && pressed_) return pressed_;
    return normal_;
}

void TextureButton::describe(TraceLine& line) const {
    BaseButton::describe(line);
    if (child_count() == 0) return;
    if (const auto* caption = dynamic_cast<const Label*>(child(0)))
        line.str("text", caption->text());
}

Vec2 TextureButton::min_size() const {
    // A nine-slice can be drawn at any size, so it sets no minimum; its owner has to give it one.
    if (!normal_ || slice_margin_ > 0) return {};
    return {static_cast<double>(normal_->width), static_cast<double>(normal_->height)};
}

void TextureButton::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    draw_focus_ring(q, xf, mod);
    const Texture& tex = current();
    // A missing picture for this look is shown by tinting the normal one.
    bool own_look = tex != normal_ || (!disabled() && !shows_pressed());
    // With no pictures at all, `tex` equals the empty normal_, so the fallback panel is tinted for
    // its state as well.
    Color tint = mod * self_modulate() * (own_look ? Color{} : look(*this));
    if (tex) {
        // The tint's alpha goes along because a faded picture hides nothing: the disabled tint's
        // 0.7 keeps the occluder out.
        push_opaque_inside(q, xf, {{}, size()}, opaque_inset_, tint.a, z_index());
        if (slice_margin_ > 0)
            draw_nine_patch(q, tex.get(), xf, {{}, size()}, slice_margin_, slice_margin_, tint,
                            z_index());
        else
            push_visible_picture(q, tex.get(), xf, {}, size(), tint, z_index());
    } else
        draw_panel(q, xf, {{}, size()}, fallback_, tint, z_index());
}

} // namespace vw
