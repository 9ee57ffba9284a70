#pragma once
#include "app/options.hpp"

namespace vw::app {

// The game reads Art/, Audio/ and Fonts/ relative to the working directory. Started from
// anywhere else, it moves to the tree it was built from, first making the paths on the command
// line absolute so they still name what the player meant.
void enter_asset_root(Options& opts);

} // namespace vw::app
