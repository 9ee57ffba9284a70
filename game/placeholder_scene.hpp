#pragma once
#include <memory>

#include "engine/core/node.hpp"

namespace vw::game {

// Stands in for the title until it exists: shows the canvas and answers taps.
std::unique_ptr<Node> make_placeholder_scene();

} // namespace vw::game
