#pragma once
#include <memory>

#include "engine/core/node.hpp"

namespace vw::test {
// A busy scene of about `n` nodes: sprites-like items that spin, fade and ride tweens, the shape
// of steady play for allocation and cost checks.
std::unique_ptr<Node> make_busy_scene(int n);
} // namespace vw::test
