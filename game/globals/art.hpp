#pragma once
#include <functional>
#include <string_view>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/canvas_item.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/texture.hpp"

// The art helpers that the play field and the screens share.
namespace vw::game::art {

// A picture by asset path, from the resource cache; one the loader has not handed over is
// decoded here, once. White for a path that cannot be read.
Texture texture(std::string_view path);
// Alpha of a tint, keeping its colour: the fades of every named animation.
std::function<void(double)> fade(CanvasItem& item);
// A one-shot spray of stars, drawn at `z_index`: a hat that bursts, and what builds on it.
void burst(Particles& p, int z_index);
// The current scene as it looks now, fading out over whatever replaces it (under the loader and
// the popups), so that a screen that goes never cuts; seen only where the game is drawn.
void fade_out_scene(const SceneTree& tree);

} // namespace vw::game::art
