#pragma once
#include <functional>

#include "engine/draw/render_queue.hpp"
#include "engine/draw/texture.hpp"

namespace vw {

class SceneTree;

// Draws a frame's list into a picture of its own, at once.
using PictureMaker = std::function<Texture(const RenderQueue&)>;

// The current scene as it looked when it went, fading out over what replaced it, so that a
// screen leaves without a cut. Not a node: taking the picture and drawing it move nothing in the
// tree or the trace.
class SceneFade {
  public:
    // The backend that draws sets its maker while it is open; where nothing is drawn (headless)
    // there is none, and no fade ever shows. A change of maker drops the picture.
    void set_picture_maker(PictureMaker make);
    // Pictures the tree's current scene now, as render_tree draws it, and fades that picture out
    // over `seconds` from now at `layer`: over the layers under it, under those above it.
    void start(const SceneTree& tree, int layer, double seconds);
    // While the fade lasts, the picture over `tree`'s frame at its share of opacity.
    void draw(const SceneTree& tree, RenderQueue& q);
    bool showing() const { return picture_ != nullptr; }
    // The layer it lies at while it shows, over the whole canvas.
    int layer() const { return layer_; }

  private:
    PictureMaker make_;
    const SceneTree* tree_ = nullptr;
    Texture picture_;
    int layer_ = 0;
    double start_ = 0.0;
    double seconds_ = 0.0;
};

// The current runtime's, which render_tree draws.
SceneFade& scene_fade();

} // namespace vw
