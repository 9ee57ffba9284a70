#pragma once
#include "engine/core/scene_tree.hpp"
#include "engine/draw/render_queue.hpp"

namespace vw {

class Camera2D;

// The camera that shows the world: the newest current one in the tree, or none.
Camera2D* current_camera(const SceneTree& tree);

// Fills the queue with every visible item of the tree, world under the camera, layers on top,
// and the scene fade (scene_fade.hpp) while one lasts.
void render_tree(const SceneTree& tree, RenderQueue& queue);
// The current scene alone, as render_tree draws it: no services' layers, no fade.
void render_scene(const SceneTree& tree, RenderQueue& queue);

} // namespace vw
