#include "app/text_dump.hpp"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/draw/scene_fade.hpp"
#include "engine/ui/backdrop.hpp"
#include "engine/ui/button.hpp"

namespace vw::app {

namespace {
// The canvas layer a node lies on; none in the play field's world.
std::optional<int> layer_of(const Node* n) {
    for (; n; n = n->parent())
        if (n->draw_kind() == Node::DrawKind::Layer)
            return static_cast<const CanvasLayer*>(n)->layer();
    return std::nullopt;
}

// The layer a node is drawn at: the world's is 0, and an item drawn at a layer of its own takes
// everything below it there.
int drawn_layer_of(const Node* n) {
    for (; n; n = n->parent()) {
        if (const CanvasItem* item = as_canvas_item(n); item && item->drawn_layer())
            return *item->drawn_layer();
        if (n->draw_kind() == Node::DrawKind::Layer)
            return static_cast<const CanvasLayer*>(n)->layer();
    }
    return 0;
}

bool shown(const CanvasItem& item) {
    return item.is_visible_in_tree() && item.inherited_modulate().a > 0.0f &&
           !item.is_queued_for_deletion();
}

// Something that dims or hides the whole canvas: a panel's backdrop, the pause screen's veil.
bool covers_canvas(const Node* n) {
    const auto* item = as_canvas_item(n);
    if (!item || !shown(*item)) return false;
    if (dynamic_cast<const Backdrop*>(n)) return true;
    const auto* rect = dynamic_cast<const ColorRect*>(n);
    return rect && rect->size().x >= Camera2D::CANVAS_W && rect->size().y >= Camera2D::CANVAS_H;
}

// A control nobody can use, which text contrast exempts.
bool inactive(const Node* n) {
    for (; n; n = n->parent())
        if (const auto* b = dynamic_cast<const BaseButton*>(n); b && b->disabled()) return true;
    return false;
}

// A box in the world as the drawn view shows it (the bounds of its turned corners).
Rect2 on_canvas(const Rect2& box, const Transform2D& view) {
    Vec2 corners[4] = {box.position, box.position + Vec2{box.size.x, 0}, box.position + box.size,
                       box.position + Vec2{0, box.size.y}};
    Vec2 lo = view.xform(corners[0]), hi = lo;
    for (Vec2 c : corners) {
        Vec2 p = view.xform(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}
} // namespace

void dump_shown_texts(SceneTree& tree) {
    // The picture of the screen that has just gone lies over the canvas while it fades.
    int top_cover = scene_fade().showing() ? scene_fade().layer() : INT_MIN;
    tree.for_each_node([&](Node* n) {
        if (covers_canvas(n)) top_cover = std::max(top_cover, drawn_layer_of(n));
    });
    const Camera2D* cam = current_camera(tree);
    tree.for_each_node([&](Node* n) {
        const auto* c = dynamic_cast<const Control*>(n);
        if (!c || !shown(*c)) return;
        std::optional<Control::ShownText> text = c->shown_text();
        if (!text) return;
        bool in_world = !layer_of(n);
        Rect2 box = in_world && cam ? on_canvas(text->box, cam->drawn_transform()) : text->box;
        int layer = drawn_layer_of(n);
        TraceLine line("dump");
        line.str("node", n->name());
        n->describe(line);
        line.num("text_x", box.position.x)
            .num("text_y", box.position.y)
            .num("text_w", box.size.x)
            .num("text_h", box.size.y)
            .color("ink", text->ink)
            .num("alpha", c->inherited_modulate().a)
            .integer("layer", layer)
            .boolean("covered", layer < top_cover)
            .boolean("inactive", inactive(n));
    });
}

} // namespace vw::app
