#pragma once
#include <optional>

#include "engine/draw/canvas_item.hpp"

namespace vw {

struct Rect2 {
    Vec2 position{};
    Vec2 size{};

    bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    constexpr Rect2 grown(double by) const {
        return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}};
    }
    bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr Vec2 center() const { return position + size / 2.0; }
};

// A picture over `r` (local coordinates under xf) whose pixels are opaque from `inset` inside its
// edges: shown upright and unfaded, it tells the queue that it hides what lies under there.
// A negative inset says it is not opaque anywhere.
void push_opaque_inside(RenderQueue& q, const Transform2D& xf, const Rect2& r, double inset,
                        float alpha, int z);

// A rectangle of the screen-space user interface (inside a CanvasLayer): placed relative to its
// parent, it answers touches inside its rectangle, and a clipping control keeps touches outside
// its own rectangle from reaching its children.
class Control : public CanvasItem {
  public:
    explicit Control(std::string name = {}) : CanvasItem(std::move(name)) {}
    ~Control() override;

    Vec2 position() const { return position_; }
    void set_position(Vec2 p) { position_ = p; }
    Vec2 size() const { return size_; }
    // Never smaller than the control's minimum size.
    void set_size(Vec2 s);
    virtual Vec2 min_size() const { return {}; }
    Rect2 global_rect() const { return {global_transform().origin, size_}; }
    // For a control that shows text: where it is drawn and the colour its glyphs are filled with.
    struct ShownText {
        Rect2 box;
        Color ink;
    };
    virtual std::optional<ShownText> shown_text() const { return std::nullopt; }

    void set_clip_input(bool on) { clip_input_ = on; }
    // Inside this control's touch area and every clipping ancestor's rectangle, and shown.
    bool accepts_point(Vec2 canvas_point) const;
    // Shown, and not wholly outside a clipping ancestor: a finger could reach some of it.
    bool in_view() const;
    // Takes every touch inside its rectangle, so nothing under it sees one (a panel's backdrop).
    void set_stop_input(bool on) { stop_input_ = on; }
    bool gui_input(const InputEvent& ev) override;

    void set_focusable(bool on) { focusable_ = on; }
    // Focusable, in the tree and in view: the keys may move the focus here.
    virtual bool takes_focus() const;
    bool has_focus() const;
    void grab_focus();
    void release_focus();
    static Control* focused();
    // Whether the focus is drawn: after a move by the keys, not after a touch.
    static bool focus_shown();
    static void show_focus(bool on);
    Signal<> focus_entered;
    Signal<> focus_exited;

    Transform2D local_transform() const override {
        return Transform2D::make(position_, 0.0, {1, 1});
    }
    void describe(TraceLine& line) const override;

  protected:
    // Where a touch counts as this control's; its rectangle unless a control widens it.
    virtual Rect2 touch_rect() const { return global_rect(); }
    // Under the control's own look, when the focus is here and shown.
    void draw_focus_ring(RenderQueue& q, const Transform2D& xf, const Color& mod) const;

  private:
    Vec2 position_{};
    Vec2 size_{};
    bool clip_input_ = false;
    bool stop_input_ = false;
    bool focusable_ = false;
};

// Buttons and sliders: a finger needs this much room whatever the picture's size.
inline constexpr double MIN_TOUCH_TARGET = 64.0;
// The rectangle widened about its centre to at least the minimum touch target.
Rect2 touch_target(const Rect2& r);

} // namespace vw
