#pragma once
#include <array>
#include <memory>

#include "engine/anim/animation_player.hpp"
#include "engine/anim/timer.hpp"
#include "engine/core/node_pool.hpp"
#include "engine/draw/canvas_item.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/sprite.hpp"
#include "game/globals/hats.hpp"

namespace vw::game {

// An effect that surrounds a hat from its spawn until the hat is captured or dismissed. It is a
// child of the play field, not of the hat, so it stays where the hat was spawned.
class HatFx : public Particles {
  public:
    explicit HatFx(std::string name);

    // Ends with a closing burst; freed once the burst has played out.
    virtual void explode_and_free() = 0;
    // Ends without a burst.
    virtual void die_out() = 0;
    // Back from the pool: as it was made.
    virtual void restore() = 0;

  protected:
    void ready() override;
    Timer* timer_ = nullptr;
};

// Env/normal_hat_explosion_fx: one burst in the hat's palette colour when the hat is captured.
class HatBurst : public HatFx {
  public:
    static constexpr double LIFETIME = 2.0;
    HatBurst();
    void explode_and_free() override;
    void die_out() override;
    void restore() override;
};

// Env/heart_fx and Env/tome_fx: a glow while the hat waits, a burst of its own at the capture.
class SpecialGlow : public HatFx {
  public:
    static constexpr double LIFETIME = 3.0;
    explicit SpecialGlow(SPECIAL_KIND kind);
    void explode_and_free() override;
    void die_out() override;
    void restore() override;

  private:
    void stop_glowing();
    Particles* explosion_ = nullptr;
    Particles* close_ = nullptr; // tome only
};

// Env/zap_fx: the streak from the hat the spell left to the hat that caught it, in the colour of
// the combo tier. A picture at horizontal scale 1 is 409.6 units long.
class ZapFx : public Node2D {
  public:
    static constexpr double LENGTH = 409.6;
    ZapFx();
    double scale_factor_x = 1.0;
    // Back from the pool: both pictures shown, unscaled and opaque, as it was made.
    void restore();

  protected:
    void ready() override;

  private:
    void set_fx_colors();
    Sprite* zap_sprite_[2] = {};
    AnimationPlayer* anim_ = nullptr;
};

// The hat-effect scenes by kind: the burst for an ordinary hat, else the glow of the kind.
std::unique_ptr<HatFx> make_hat_fx(SPECIAL_KIND special);

// A play field's hat effects, kept by kind for reuse; they live on the field.
class HatFxPools {
  public:
    // An effect of the kind (as for make_hat_fx), as good as new.
    std::unique_ptr<HatFx> take(SPECIAL_KIND special);
    // Makes ahead as many as a run has out at once: bursts linger after their hats are gone.
    void fill();

  private:
    static size_t slot(SPECIAL_KIND special) { return static_cast<size_t>(special) + 1; }
    std::array<NodePool<HatFx>, SPECIAL_KIND_COUNT + 1> pools_;
};

} // namespace vw::game
