#pragma once
#include <vector>

#include "engine/draw/canvas_item.hpp"
#include "engine/draw/texture.hpp"

namespace vw {

// A CPU particle emitter. Each cycle of `lifetime` seconds emits `amount` particles, spread over
// the first (1 - explosiveness) of the cycle; a one-shot emitter stops emitting after one cycle
// and lets its particles live out their time. Storage is sized by `amount`, so a running emitter
// never allocates, and every random draw comes from visual_rng().
class Particles : public Node2D {
  public:
    static constexpr int MAX_AMOUNT = 10000;

    explicit Particles(std::string name = "Particles", int amount = 8);

    bool emitting() const { return emitting_; }
    // Turning emission on starts a new cycle; particles already out live on either way.
    void set_emitting(bool on);
    bool one_shot() const { return one_shot_; }
    void set_one_shot(bool on) { one_shot_ = on; }
    // Drops every particle and emits from the start of a cycle, even while running.
    void restart();

    int amount() const { return amount_; }
    // Resizes the storage and drops the particles out.
    void set_amount(int n);
    double lifetime() const { return lifetime_; }
    void set_lifetime(double s) { lifetime_ = s > 0.001 ? s : 0.001; }
    double explosiveness() const { return explosiveness_; }
    void set_explosiveness(double e);

    // Particles start in a sphere of this radius seen from above (0: at the emitter).
    void set_emission_sphere_radius(double r) { emission_radius_ = r > 0 ? r : 0; }
    void set_direction(Vec2 d) {
        direction_ = d.length_squared() > 0 ? d.normalized() : Vec2{1, 0};
    }
    // Half-angle around the direction, in degrees.
    void set_spread(double degrees) { spread_ = degrees; }
    // Speed in px/s; `randomness` in 0..1 takes up to that fraction off at random.
    void set_initial_velocity(double speed, double randomness = 0.0);
    void set_gravity(Vec2 g) { gravity_ = g; }
    // Speed lost per second, in px/s.
    void set_damping(double d) { damping_ = d > 0 ? d : 0; }
    // Size is the texture's times scale (less up to `randomness` of it), times the curve going
    // linearly from `at_birth` to `at_death` over a particle's life.
    void set_scale_amount(double scale, double randomness = 0.0);
    void set_scale_curve(double at_birth, double at_death);

    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    // Colour over a particle's life: point 0 at birth, point 1 at death, blended linearly.
    void set_ramp_color(int point, const Color& c);
    void set_color_ramp(const Color& at_birth, const Color& at_death);

    const Texture& texture() const { return texture_; }
    void set_texture(Texture t) { texture_ = t ? std::move(t) : disc_texture(); }
    void set_additive(bool on) { blend_ = on ? Blend::Add : Blend::Alpha; }
    // Off: particles stay where they were emitted in the world when the emitter moves.
    void set_local_coords(bool on);

    int live_count() const { return live_; }
    void step(double dt);

    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;

  protected:
    void process(double dt) override { step(dt); }

  private:
    struct Particle {
        Vec2 pos;
        Vec2 vel;
        double age = 0;
        double scale = 1;
        bool alive = false;
    };

    void emit_due();
    void spawn(Particle& p, const Transform2D& frame, double head_start);
    void move(Particle& p, double dt) const;

    std::vector<Particle> particles_;
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
    Texture texture_;
    int amount_ = 0;
    int live_ = 0;
    int emitted_ = 0; // in the current cycle
    double cycle_time_ = 0;
    bool emitting_ = true;
    bool one_shot_ = false;
    bool local_coords_ = true;
    Blend blend_ = Blend::Alpha;
    double lifetime_ = 1.0;
    double explosiveness_ = 0.0;
    double emission_radius_ = 0.0;
    Vec2 direction_{1, 0};
    double spread_ = 45.0;
    double speed_ = 0.0;
    double speed_random_ = 0.0;
    Vec2 gravity_{0, 98};
    double damping_ = 0.0;
    double scale_ = 1.0;
    double scale_random_ = 0.0;
    double scale_birth_ = 1.0;
    double scale_death_ = 1.0;
    Color color_{};
    Color ramp_[2]{};
};

} // namespace vw
