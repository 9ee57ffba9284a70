/*
 * Holds the rules that controls share: how small they may get, which points reach them through
 * clipping ancestors, and who has the focus. The focus is one node id kept in the runtime, so at
 * most one control has it; grabbing, releasing and destroying a control update that id. Whether
 * the ring is drawn is a separate flag beside it, which draw_focus_ring() checks together with the
 * owner.
 */
#include "engine/ui/control.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/core/trace.hpp"
#include "engine/ui/panel_style.hpp"

namespace vw {

namespace {
// A white rim round a band of the highlight blue, which reads on the sky and on the cards.
const Color RING_RIM = Color::from_hex("ffffff");
const Color RING_BAND = Color::from_hex("77b4ff");
constexpr double RING_RIM_GROW = 9.0;
constexpr double RING_BAND_GROW = 6.0;
constexpr double RING_MAX_RADIUS = 60.0;

NodeRegistry::Id& focus_owner() {
    return runtime().focus_owner;
}
} // namespace

Control* Control::focused() {
    return Handle<Control>(focus_owner()).get();
}

bool Control::focus_shown() {
    return runtime().focus_shown;
}

void Control::show_focus(bool on) {
    runtime().focus_shown = on;
}

bool Control::takes_focus() const {
    return focusable_ && is_inside_tree() && in_view();
}

Control::~Control() {
    // Clears the id without emitting focus_exited, unlike release_focus().
    if (focus_owner() == id()) focus_owner() = {};
}

void Control::set_size(Vec2 s) {
    // Each side is raised on its own: asking for 50 by 20 with a minimum of 64 by 10 gives 64 by
    // 20.
    Vec2 m = min_size();
    size_ = {std::max(s.x, m.x), std::max(s.y, m.y)};
}

bool Control::accepts_point(Vec2 p) const {
    // touch_rect() may be wider than the drawn rectangle, but the clipping ancestors below are
    // tested by their plain rectangles, so the widened part does not reach outside them.
    if (!is_visible_in_tree() || !touch_rect().has_point(p)) return false;
    for (Node* n = parent(); n; n = n->parent())
        if (auto* c = dynamic_cast<Control*>(n);
            c && c->clip_input_ && !c->global_rect().has_point(p))
            return false;
    return true;
}

bool Control::in_view() const {
    if (!is_visible_in_tree()) return false;
    // The drawn rectangle counts here, not the touch area, and sharing just an edge is not enough:
    // a child starting at y 100 is out of view in a clip that ends at 100.
    Rect2 r = global_rect();
    for (Node* n = parent(); n; n = n->parent())
        if (auto* c = dynamic_cast<Control*>(n);
            c && c->clip_input_ && !c->global_rect().intersects(r))
            return false;
    return true;
}

bool Control::gui_input(const InputEvent& ev) {
    return stop_input_ && ev.is_touch() && accepts_point(ev.position);
}

bool Control::has_focus() const {
    return focus_owner() == id();
}

void Control::grab_focus() {
    if (!focusable_ || has_focus()) return;
    // Looked up before the id changes. The new id is in place before either signal goes out, so a
    // focus_exited handler already sees the new owner.
    Control* old = focused();
    focus_owner() = id();
    if (old) old->focus_exited.emit();
    focus_entered.emit();
}

void Control::release_focus() {
    if (!has_focus()) return;
    focus_owner() = {};
    focus_exited.emit();
}

void Control::describe(TraceLine& line) const {
    CanvasItem::describe(line);
    Rect2 r = global_rect();
    line.num("x", r.position.x).num("y", r.position.y).num("w", r.size.x).num("h", r.size.y);
    line.boolean("focus", has_focus());
}

Rect2 touch_target(const Rect2& r) {
    Vec2 size{std::max(r.size.x, MIN_TOUCH_TARGET), std::max(r.size.y, MIN_TOUCH_TARGET)};
    // A height of 30 at y 50 has its centre at 65, so it becomes 64 high from y 33.
    return {r.center() - size / 2.0, size};
}

void push_opaque_inside(RenderQueue& q, const Transform2D& xf, const Rect2& r, double inset,
                        float alpha, int z) {
    // Under a rotation or skew the box built from two corners would not match the picture and
    // could hide things beside it.
    bool upright = xf.x.y == 0.0 && xf.y.x == 0.0;
    Rect2 inner = r.grown(-inset);
    if (inset < 0 || alpha < 1.0f || !upright || inner.size.x <= 0 || inner.size.y <= 0) return;
    Vec2 a = xf.xform(inner.position), b = xf.xform(inner.position + inner.size);
    // A negative scale swaps the corners, so they are sorted again.
    q.push_occluder({std::min(a.x, b.x), std::min(a.y, b.y)},
                    {std::max(a.x, b.x), std::max(a.y, b.y)}, z);
}

void Control::draw_focus_ring(RenderQueue& q, const Transform2D& xf, const Color& mod) const {
    if (!has_focus() || !focus_shown()) return;
    PanelStyle ring;
    ring.shadow = false;
    ring.border_width = 0;
    Rect2 r{{}, size()};
    double radius = std::min(std::min(r.size.x, r.size.y) / 2, RING_MAX_RADIUS);
    // The rim goes first and the band covers all but its outer 3 units. For a 200 by 64 control
    // the base radius is 32, giving 41 for the rim and 38 for the band, so the curves stay
    // parallel.
    for (auto [grow, colour] : {std::pair{RING_RIM_GROW, RING_RIM}, {RING_BAND_GROW, RING_BAND}}) {
        ring.fill = colour;
        ring.radius = radius + grow;
        draw_panel(q, xf, r.grown(grow), ring, mod, z_index());
    }
}

} // namespace vw
