#pragma once
#include <memory>

#include "engine/core/node.hpp"

namespace vw::test {
// The play field's drawing load, without its rules: a tiled backdrop, 16 frame-sheet sprites
// turning and scaling (one in the two-colour material), two 200-particle emitters, ten hit areas
// on a breathing ring that keep meeting and parting, a looping animation and a panning camera.
std::unique_ptr<Node> make_play_scene();
} // namespace vw::test
