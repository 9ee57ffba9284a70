/*
 * Runs a particle emitter on a fixed pool, whose slots are reused in order each cycle. step() ages
 * and moves the living first and then emits, so a newborn gets only its own head start and not the
 * whole step as well. emitted_ is the next slot of the cycle, cycle_time_ the time since the cycle
 * began, and live_ must match the number of alive slots because draw() returns early on zero.
 * set_amount() sizes the pool and the vertex and index buffers together.
 */
#include "engine/draw/particles.hpp"

#include <algorithm>

#include "engine/core/rng.hpp"

namespace vw {

Particles::Particles(std::string name, int amount)
    : Node2D(std::move(name)), texture_(disc_texture()) {
    set_amount(amount);
}

void Particles::set_amount(int n) {
    amount_ = std::clamp(n, 1, MAX_AMOUNT);
    particles_.assign(static_cast<size_t>(amount_), Particle{});
    verts_.resize(static_cast<size_t>(amount_) * 4);
    indices_.resize(static_cast<size_t>(amount_) * 6);
    for (int i = 0; i < amount_; ++i) {
        static constexpr int QUAD[6] = {0, 1, 2, 0, 2, 3};
        // Two triangles per quad: particle 1 gets 4, 5, 6 and 4, 6, 7. The indices never change
        // after this, because draw() packs the living into the first quads.
        for (int k = 0; k < 6; ++k)
            indices_[static_cast<size_t>(i * 6 + k)] = i * 4 + QUAD[k];
    }
    live_ = 0;
    emitted_ = 0;
    cycle_time_ = 0;
}

void Particles::set_emitting(bool on) {
    // Only a change from off to on starts a new cycle; particles still alive go on, and so does a
    // cycle already running.
    if (on && !emitting_) {
        emitted_ = 0;
        cycle_time_ = 0;
    }
    emitting_ = on;
}

void Particles::restart() {
    for (auto& p : particles_)
        p.alive = false;
    live_ = 0;
    emitted_ = 0;
    cycle_time_ = 0;
    emitting_ = true;
}

void Particles::set_explosiveness(double e) {
    explosiveness_ = std::clamp(e, 0.0, 1.0);
}

void Particles::set_initial_velocity(double speed, double randomness) {
    speed_ = speed;
    speed_random_ = std::clamp(randomness, 0.0, 1.0);
}

void Particles::set_scale_amount(double scale, double randomness) {
    scale_ = scale;
    scale_random_ = std::clamp(randomness, 0.0, 1.0);
}

void Particles::set_scale_curve(double at_birth, double at_death) {
    scale_birth_ = at_birth;
    scale_death_ = at_death;
}

void Particles::set_ramp_color(int point, const Color& c) {
    if (point == 0 || point == 1) ramp_[point] = c;
}

void Particles::set_color_ramp(const Color& at_birth, const Color& at_death) {
    ramp_[0] = at_birth;
    ramp_[1] = at_death;
}

void Particles::set_local_coords(bool on) {
    // Stored positions belong to one space, so a switch discards the living particles instead of
    // reading them in the other.
    if (on != local_coords_) restart();
    local_coords_ = on;
}

void Particles::step(double dt) {
    for (auto& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= lifetime_) {
            p.alive = false;
            --live_;
            continue;
        }
        move(p, dt);
    }
    if (!emitting_) return;
    cycle_time_ += dt;
    emit_due();
}

// Particle k of a cycle is due at k/amount of the emission window; a late one gets the time it
// missed as a head start, so the stream looks the same at any frame rate. After a stall of many
// cycles only the last two can still hold a live particle: the ones before are skipped whole.
void Particles::emit_due() {
    Transform2D frame = local_coords_ ? Transform2D{} : global_transform();
    double kept = drop_stalled_cycles(cycle_time_, lifetime_);
    if (!one_shot_ && kept != cycle_time_) {
        cycle_time_ = kept;
        emitted_ = 0;
    }
    double window = lifetime_ * (1.0 - explosiveness_);
    while (true) {
        for (; emitted_ < amount_; ++emitted_) {
            // With 4 particles, lifetime 2 and explosiveness 0.5 the window is 1, so they are due
            // at 0, 0.25, 0.5 and 0.75. At cycle time 0.6 the first three spawn with head starts
            // 0.6, 0.35 and 0.1, and the next step resumes at the fourth. Explosiveness 1 makes
            // all due at once.
            double due = window * emitted_ / amount_;
            if (due > cycle_time_) return;
            spawn(particles_[static_cast<size_t>(emitted_)], frame, cycle_time_ - due);
        }
        if (cycle_time_ < lifetime_) return;
        // A one-shot stays emitting until a full lifetime has passed, not just until its last
        // particle is out.
        if (one_shot_) {
            emitting_ = false;
            return;
        }
        // The remainder carries over, so cycles do not drift with the frame rate.
        cycle_time_ -= lifetime_;
        emitted_ = 0;
    }
}

void Particles::spawn(Particle& p, const Transform2D& frame, double head_start) {
    Rng& rng = visual_rng();
    double angle = direction_.angle() + deg_to_rad(spread_) * rng.randf_range(-1.0, 1.0);
    // A point on a sphere seen from above: denser towards the rim, like a burst shell.
    double s = rng.randf();
    double radius = emission_radius_ * std::sqrt(1.0 - s * s);
    Vec2 at = Vec2::from_angle(rng.randf_range(0.0, TAU)) * radius;
    double speed = speed_ * (1.0 - speed_random_ * rng.randf());
    p.scale = scale_ * (1.0 - scale_random_ * rng.randf());
    p.pos = frame.xform(at);
    p.vel = Vec2::from_angle(angle + frame.rotation()) * speed;
    bool lives = head_start < lifetime_; // after a stall the oldest may already be over
    // The slot may still hold a living particle, for example after emission was switched off and
    // on; replacing it must not count twice.
    live_ += static_cast<int>(lives) - static_cast<int>(p.alive);
    p.alive = lives;
    p.age = head_start;
    if (lives) move(p, head_start);
}

void Particles::move(Particle& p, double dt) const {
    p.vel += gravity_ * dt;
    if (damping_ > 0) {
        double speed = p.vel.length();
        // Damping takes off speed, not a fraction of it, and stops at zero so that it never
        // reverses the motion: speed 10 with damping 40 falls to 6 after 0.1 seconds.
        double slower = std::max(speed - damping_ * dt, 0.0);
        p.vel = speed > 0 ? p.vel * (slower / speed) : Vec2{};
    }
    // Uses the velocity just updated, so gravity already acts on the position within the same
    // step.
    p.pos += p.vel * dt;
}

void Particles::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    if (live_ == 0 || texture_->width <= 0) return;
    // Outside local mode positions are already in world space, so the emitter's own transform is
    // taken back out of xf. Particles then stay where they were born when the emitter moves.
    Transform2D to_canvas = local_coords_ ? xf : xf * global_transform().affine_inverse();
    Color tint = mod * self_modulate() * color_;
    Vec2 half{texture_->width / 2.0, texture_->height / 2.0};
    static constexpr float US[4] = {0, 1, 1, 0};
    static constexpr float VS[4] = {0, 0, 1, 1};
    static constexpr double SX[4] = {-1, 1, 1, -1};
    static constexpr double SY[4] = {-1, -1, 1, 1};
    uint32_t n = 0;
    for (const auto& p : particles_) {
        if (!p.alive) continue;
        auto life = static_cast<float>(std::min(p.age / lifetime_, 1.0));
        Vec2 h = half * (p.scale * lerp(scale_birth_, scale_death_, life));
        Color c = tint * ramp_[0].lerp(ramp_[1], life);
        uint8_t r = color_byte(c.r), g = color_byte(c.g), b = color_byte(c.b), a = color_byte(c.a);
        // Indexed by the count of living ones, not by slot, so dead slots leave no gaps in the
        // buffer.
        Vertex* v = &verts_[n * 4];
        for (int k = 0; k < 4; ++k) {
            Vec2 corner = to_canvas.xform(p.pos + Vec2{h.x * SX[k], h.y * SY[k]});
            v[k] = {static_cast<float>(corner.x),
                    static_cast<float>(corner.y),
                    r,
                    g,
                    b,
                    a,
                    US[k],
                    VS[k]};
        }
        ++n;
    }
    q.push_triangles(texture_.get(), verts_.data(), n * 4, indices_.data(), n * 6, z_index(),
                     blend_);
}

} // namespace vw
