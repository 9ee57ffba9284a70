#pragma once
#include "engine/draw/canvas_item.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/texture.hpp"

namespace vw::game {

// The moment a run passes the difficulty's best: a gold rim of light round the field, a gold
// bloom behind the "New highscore!" notice and a spray of stars from it, over about a second.
// Its own look, not the level-up's white flash; it only draws, and hides itself when it is over.
class NewBestMoment : public Node2D {
  public:
    static constexpr const char* NAME = "new_best_moment";
    static constexpr double SECONDS = 1.0;

    // `notice_centre`: the middle of the notice it lights, in canvas pixels.
    explicit NewBestMoment(Vec2 notice_centre);

    void play();

  protected:
    void ready() override;
    void process(double dt) override;
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  private:
    void draw_rim(RenderQueue& q, const Transform2D& xf, const Color& c);
    void draw_bloom(RenderQueue& q, const Transform2D& xf, const Color& c);

    Vec2 notice_centre_;
    Texture glow_;
    Particles* stars_;
    double age_ = 0.0;
};

} // namespace vw::game
