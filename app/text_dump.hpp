#pragma once

namespace vw {
class SceneTree;
}

namespace vw::app {

// One `dump` line for every text shown: its box on the canvas, the colour of its glyphs, and
// whether a full-screen cover on a layer above hides it or it sits on a disabled button. What a
// contrast check of a screenshot of this frame reads.
void dump_shown_texts(SceneTree& tree);

} // namespace vw::app
