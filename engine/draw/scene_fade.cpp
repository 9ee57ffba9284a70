/*
 * Shows a picture of the outgoing scene over the canvas with falling opacity. start() must run
 * while that scene is still the current one: it queues it separately and has the maker turn the
 * queue into a texture. draw() then runs with each render_tree() and lets the picture go when its
 * time is up.
 */
#include "engine/draw/scene_fade.hpp"

#include <algorithm>

#include "engine/anim/tween.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/draw/render_tree.hpp"

namespace vw {

void SceneFade::set_picture_maker(PictureMaker make) {
    make_ = std::move(make);
    picture_ = nullptr;
}

void SceneFade::start(const SceneTree& tree, int layer, double seconds) {
    picture_ = nullptr;
    // Refusing a duration of zero also keeps the division in draw() sound.
    if (!make_ || !tree.current_scene() || seconds <= 0.0) return;
    RenderQueue scene;
    render_scene(tree, scene);
    picture_ = make_(scene);
    tree_ = &tree;
    layer_ = layer;
    start_ = tree.time();
    seconds_ = seconds;
}

void SceneFade::draw(const SceneTree& tree, RenderQueue& q) {
    // The clock of the tree given to start() times the fade.
    if (!picture_ || &tree != tree_) return;
    double t = std::clamp((tree.time() - start_) / seconds_, 0.0, 1.0);
    if (t >= 1.0) {
        picture_ = nullptr;
        return;
    }
    int saved = q.layer();
    q.set_layer(layer_);
    Color c{1, 1, 1, static_cast<float>(1.0 - ease_value(t, Trans::Quad, Ease::InOut))};
    q.push_quad(picture_.get(), Transform2D{}, {}, {Camera2D::CANVAS_W, Camera2D::CANVAS_H}, 0, 0,
                1, 1, c, 0);
    q.set_layer(saved);
}

SceneFade& scene_fade() {
    return runtime().scene_fade();
}

} // namespace vw
