/*
 * Shows a window over the canvas and closes it on Back or on a tap outside its frame. Both ways of
 * showing go through popup(), and dismissal by input goes through hide_popup(). Drawing and touch
 * testing share frame_rect(), so the visible window and its touch area agree.
 */
#include "engine/ui/popup.hpp"

#include <algorithm>

#include "engine/draw/camera2d.hpp"

namespace vw {

Popup::Popup(std::string name) : Control(std::move(name)) {
    hide();
    style_.fill = Color::from_hex("241747");
    style_.border = Color::from_hex("b3a4ff");
    style_.radius = 22.0;
}

void Popup::popup(Vec2 size) {
    set_size(size);
    // Emitted with the size set but before show(), so a listener can still fill the window in.
    about_to_show.emit();
    show();
}

void Popup::popup_centered(Vec2 size) {
    Vec2 canvas{Camera2D::CANVAS_W, Camera2D::CANVAS_H};
    set_position((canvas - size) / 2.0);
    popup(size);
}

void Popup::hide_popup() {
    if (!visible()) return;
    hide();
    popup_hide.emit();
}

Rect2 Popup::frame_rect() const {
    Rect2 r = global_rect();
    // Content 400 wide in a 300 wide rectangle adds 50 a side, then PADDING makes the frame 444.
    Vec2 grow{std::max(content_.x - r.size.x, 0.0) / 2, std::max(content_.y - r.size.y, 0.0) / 2};
    r = {r.position - grow, r.size + grow * 2.0};
    return r.grown(PADDING);
}

bool Popup::gui_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    if (!is_visible_in_tree() || ev.type == T::TouchUp || ev.type == T::Motion) return false;
    // The keys stay with it too: Back closes it, an Accept is a tap at its point.
    bool tap = ev.type == T::TouchDown || ev.type == T::Accept;
    if (ev.type == T::Back || (tap && !accepts_point(ev.position))) hide_popup();
    return true;
}

void Popup::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    Rect2 local = frame_rect();
    local.position -= global_rect().position;
    draw_panel(q, xf, local, style_, mod * self_modulate(), z_index());
}

} // namespace vw
