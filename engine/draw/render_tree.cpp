/*
 * Walks the node tree depth first and fills a RenderQueue with one frame, handing transform, tint
 * and layer down from parent to child. Children are pushed after their parent, so at equal keys
 * they lie above it. Once everything is queued, the list is sorted and then rid of hidden parts,
 * in that order, since drop_hidden() relies on the sorted commands.
 */
#include "engine/draw/render_tree.hpp"

#include "engine/draw/camera2d.hpp"
#include "engine/draw/canvas_item.hpp"
#include "engine/draw/scene_fade.hpp"

namespace vw {

namespace {
void draw_node(Node* n, RenderQueue& q, const Transform2D& parent_xf, const Color& parent_mod) {
    Transform2D xf = parent_xf;
    Color mod = parent_mod;
    if (n->draw_kind() == Node::DrawKind::Layer) {
        auto* layer = static_cast<CanvasLayer*>(n);
        if (!layer->visible()) return;
        int saved = q.layer();
        q.set_layer(layer->layer());
        // Children start from the identity transform and the default colour, so neither the camera
        // nor the tint of the nodes above reaches them.
        for (size_t i = 0; i < n->child_count(); ++i)
            draw_node(n->child(i), q, Transform2D{}, Color{});
        q.set_layer(saved);
        return;
    }
    // An item may choose another layer below; putting this one back at the end keeps that choice
    // to its own subtree.
    int saved = q.layer();
    if (n->draw_kind() == Node::DrawKind::Item) {
        auto* ci = static_cast<CanvasItem*>(n);
        if (!ci->visible()) return;
        xf = parent_xf * ci->local_transform();
        mod = parent_mod * ci->modulate();
        // Fully faded out, it and everything under it would draw nothing.
        if (mod.a <= 0.0f) return;
        if (std::optional<int> layer = ci->drawn_layer()) q.set_layer(*layer);
        ci->draw(q, xf, mod);
    }
    for (size_t i = 0; i < n->child_count(); ++i)
        draw_node(n->child(i), q, xf, mod);
    q.set_layer(saved);
}
} // namespace

Camera2D* current_camera(const SceneTree& tree) {
    const auto& cams = tree.group(Camera2D::GROUP);
    // Searched from the back, so of two current cameras the one later in the group wins.
    for (size_t i = cams.size(); i-- > 0;) {
        auto* cam = static_cast<Camera2D*>(cams[i]);
        if (cam->current()) return cam;
    }
    return nullptr;
}

namespace {
Transform2D view_of(const SceneTree& tree) {
    Camera2D* cam = current_camera(tree);
    return cam ? cam->drawn_transform() : Transform2D{};
}

void finish(RenderQueue& q) {
    q.sort();
    q.drop_hidden();
}
} // namespace

void render_tree(const SceneTree& tree, RenderQueue& q) {
    q.clear();
    Transform2D view = view_of(tree);
    draw_node(tree.root(), q, view, Color{});
    if (tree.current_scene()) draw_node(tree.current_scene(), q, view, Color{});
    // Pushed last, so on its own layer the fade lies over items with the same z.
    scene_fade().draw(tree, q);
    finish(q);
}

void render_scene(const SceneTree& tree, RenderQueue& q) {
    q.clear();
    if (tree.current_scene()) draw_node(tree.current_scene(), q, view_of(tree), Color{});
    finish(q);
}

} // namespace vw
