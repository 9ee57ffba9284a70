/*
 * Keeps a number within bounds and shows it as a filling bar or a draggable slider. Touch, key and
 * script input on the slider all end in change(), which stores through set_value() and emits
 * value_changed only if the value moved. Calling set_value() or set_range() directly emits
 * nothing. Drawing reads the value back through ratio().
 */
#include "engine/ui/range.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/trace.hpp"
#include "engine/draw/texture.hpp"

namespace vw {

namespace {
constexpr double KNOB = 36.0;
// Key steps across a range without a step of its own.
constexpr double KEY_STEPS = 20.0;
constexpr double BAR_HEIGHT = 12.0;

PanelStyle flat(const char* fill, double radius) {
    PanelStyle s;
    s.fill = Color::from_hex(fill);
    s.border_width = 0.0;
    s.radius = radius;
    s.shadow = false;
    return s;
}
} // namespace

void Range::set_range(double min, double max) {
    if (!(max >= min)) return; // NaN or inverted bounds leave the range as it was
    min_ = min;
    max_ = max;
    // Runs the old value through the new bounds and step, so it may move without a signal.
    set_value(value_);
}

bool Range::set_value(double v) {
    if (std::isnan(v)) return false;
    v = std::clamp(v, min_, max_);
    // Steps count from min, not from zero. The second clamp is needed because rounding can pass
    // max: in 0 to 10 with step 4, a value of 10 rounds to 12 and comes back to 10, so max stays
    // reachable off the grid.
    if (step_ > 0.0) v = std::clamp(min_ + std::round((v - min_) / step_) * step_, min_, max_);
    if (v == value_) return false;
    value_ = v;
    return true;
}

void Range::describe(TraceLine& line) const {
    Control::describe(line);
    line.num("value", value_).num("min", min_).num("max", max_);
}

ProgressBar::ProgressBar(std::string name)
    : Range(std::move(name)), track_(flat("140c2e", 10)), fill_(flat("ffd25d", 10)) {
    track_.border = Color::from_hex("8f7cff");
    track_.border_width = 2.0;
}

void ProgressBar::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    Color tint = mod * self_modulate();
    draw_panel(q, xf, {{}, size()}, track_, tint, z_index());
    Rect2 inner = Rect2{{}, size()}.grown(-3);
    inner.size.x *= ratio();
    // A fill narrower than one pixel is left out, so an empty bar shows just its track.
    if (inner.size.x >= 1.0) draw_panel(q, xf, inner, fill_, tint, z_index());
}

HSlider::HSlider(std::string name)
    : Range(std::move(name)), track_(flat("140c2e", 6)), fill_(flat("8f7cff", 6)) {
    set_focusable(true);
    set_range(0.0, 1.0);
}

void HSlider::set_disabled(bool on) {
    disabled_ = on;
    if (on) dragging_ = false;
}

Rect2 HSlider::touch_rect() const {
    // The knob overhangs both ends; the finger gets the full target height.
    return touch_target(global_rect().grown(KNOB / 2));
}

bool HSlider::script_slide(double v) {
    if (disabled_ || !in_view()) return false;
    // True means the slider took the request, even if the value was already there.
    change(v);
    return true;
}

// Left and right slide it by a step; up and down, and everything on a disabled slider, pass on
// to move the focus. Accept has nothing to press here and is kept.
bool HSlider::key_input(const InputEvent& ev) {
    if (!has_focus() || disabled_ || !in_view()) return false;
    if (ev.type == InputEvent::Type::Accept) return true;
    if (ev.direction.x == 0.0) return false;
    // Without a step, a 0 to 1 slider moves 0.05 a key press.
    double by = step() > 0.0 ? step() : (max_value() - min_value()) / KEY_STEPS;
    // Raised only around change(), so value_changed listeners can ask stepped_by_key() while they
    // run.
    stepping_ = true;
    change(value() + (ev.direction.x > 0.0 ? by : -by));
    stepping_ = false;
    return true;
}

bool HSlider::gui_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.type == T::Navigate || ev.type == T::Accept) return key_input(ev);
    // Release and motion are tested against the drag, not the position, so a finger that strays
    // off the slider keeps control until it lifts.
    if (ev.type == T::TouchUp && dragging_) {
        dragging_ = false;
        return true;
    }
    if (ev.type == T::Motion && dragging_) {
        slide_to(ev.position.x);
        return true;
    }
    if (ev.type != T::TouchDown || !accepts_point(ev.position)) return false;
    // A disabled slider still consumes the touch, but starts no drag and takes no focus.
    if (disabled_) return true;
    dragging_ = true;
    grab_focus();
    show_focus(false);
    slide_to(ev.position.x);
    return true;
}

void HSlider::slide_to(double canvas_x) {
    Rect2 r = global_rect();
    // On a slider 200 wide starting at 100, a touch at 150 gives a quarter of the range. Touches
    // past either end clamp to it, and a zero width gives the minimum instead of dividing by zero.
    double t = r.size.x > 0 ? std::clamp((canvas_x - r.position.x) / r.size.x, 0.0, 1.0) : 0.0;
    change(min_value() + t * (max_value() - min_value()));
}

void HSlider::change(double v) {
    if (set_value(v)) value_changed.emit(value());
}

void HSlider::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    draw_focus_ring(q, xf, mod);
    Color tint = mod * self_modulate() * (disabled_ ? Color{0.6f, 0.6f, 0.65f, 0.7f} : Color{});
    double cy = size().y / 2;
    // Track art uses the control's full height; the generated shape is a thin centred bar.
    double bar_h = track_.art ? size().y : BAR_HEIGHT;
    Rect2 bar{{0, cy - bar_h / 2}, {size().x, bar_h}};
    draw_panel(q, xf, bar, track_, tint, z_index());
    Rect2 fill{bar.position, {bar.size.x * ratio(), bar.size.y}};
    if (fill.size.x >= 1.0) draw_panel(q, xf, fill, fill_, tint, z_index());
    Vec2 at{bar.size.x * ratio(), cy};
    if (grabber_) {
        Vec2 g{static_cast<double>(grabber_->width), static_cast<double>(grabber_->height)};
        q.push_quad(grabber_.get(), xf, at - g / 2.0, g, 0, 0, 1, 1, tint, z_index());
        return;
    }
    Vec2 knob = at - Vec2{KNOB / 2, KNOB / 2};
    // The same disc, darkened and three units lower, goes first as the knob's shadow.
    q.push_quad(disc_texture().get(), xf, knob + Vec2{0, 3}, {KNOB, KNOB}, 0, 0, 1, 1,
                tint * Color{0, 0, 0, 0.35f}, z_index());
    q.push_quad(disc_texture().get(), xf, knob, {KNOB, KNOB}, 0, 0, 1, 1, tint, z_index());
}

void HSlider::describe(TraceLine& line) const {
    Range::describe(line);
    line.boolean("disabled", disabled_);
}

} // namespace vw
