/*
 * Steps emitters by hand in fixed slices of time and judges them from outside, by the live count,
 * the emitting flag and the quads they push into a render queue. Most cases start from one helper
 * that builds a motionless one-shot burst, then change the single property under test. Two other
 * helpers turn the queue's vertices back into positions and a size, so no particle is read
 * directly. Simulated time comes from the step calls alone, which lets every expected value be
 * worked out from the number of steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/render_tree.hpp"

using namespace vw;

namespace {
// Still particles, so a quad's centre is where its particle was born.
std::unique_ptr<Particles> still_burst(int amount, double lifetime) {
    auto p = std::make_unique<Particles>("burst", amount);
    p->set_lifetime(lifetime);
    // The whole amount is born in the first step, even one of zero length, so a test can call
    // step(0.0) and look at every particle at age zero.
    p->set_explosiveness(1.0);
    p->set_gravity({});
    p->set_one_shot(true);
    return p;
}

std::vector<Vec2> quad_centres(Particles& p, const Transform2D& xf = {}) {
    RenderQueue q;
    p.draw(q, xf, Color{});
    std::vector<Vec2> out;
    const auto& v = q.vertices();
    // Each particle is four vertices in a row, and corners i and i + 2 are opposite: (10, 10) and
    // (30, 20) give the centre (20, 15). An empty queue gives an empty list.
    for (size_t i = 0; i + 3 < v.size(); i += 4)
        out.push_back({(v[i].x + v[i + 2].x) / 2.0, (v[i].y + v[i + 2].y) / 2.0});
    return out;
}

// Measures the first quad along its first edge, which is its width only while the quad is not
// turned; 0 when nothing is drawn.
float quad_width(Particles& p) {
    RenderQueue q;
    p.draw(q, Transform2D{}, Color{});
    return q.vertices().empty() ? 0.0f : q.vertices()[1].x - q.vertices()[0].x;
}
} // namespace

TEST(Particles, OneShotEmitsItsAmountOnceThenStops) {
    for (double explosiveness : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(explosiveness);
        auto p = still_burst(10, 1.0);
        p->set_explosiveness(explosiveness);
        int most = 0;
        bool stopped_early = false;
        // 180 steps are three seconds. Births spread over the one-second lifetime still end within
        // two, and step 50, at about 0.83 s, is too early for any of these bursts to have
        // finished.
        for (int i = 0; i < 180; ++i) {
            p->step(1.0 / 60);
            most = std::max(most, p->live_count());
            if (!p->emitting() && i < 50) stopped_early = true;
        }
        EXPECT_EQ(most, 10);
        EXPECT_FALSE(stopped_early);
        EXPECT_FALSE(p->emitting());
        EXPECT_EQ(p->live_count(), 0);
    }
}

TEST(Particles, RunningEmitterKeepsItsAmountAlive) {
    auto p = std::make_unique<Particles>("stream", 30);
    p->set_lifetime(0.5);
    for (int i = 0; i < 120; ++i)
        p->step(1.0 / 60);
    EXPECT_TRUE(p->emitting());
    EXPECT_GE(p->live_count(), 28);
    EXPECT_LE(p->live_count(), 30);
    p->set_emitting(false);
    // 31 steps are 0.517 s, just over the lifetime of 0.5 s, so even a particle born in the last
    // emitting step is gone.
    for (int i = 0; i < 31; ++i)
        p->step(1.0 / 60);
    EXPECT_EQ(p->live_count(), 0);
}

TEST(Particles, RestartReplaysFromTheBeginningEvenWhileRunning) {
    auto p = still_burst(12, 1.0);
    p->set_scale_curve(1.0, 0.0);
    p->step(0.0);
    float newborn = quad_width(*p);
    // Half of the one-second life passes, so a scale falling from 1 to 0 stands at one half.
    for (int i = 0; i < 30; ++i)
        p->step(1.0 / 60);
    EXPECT_NEAR(quad_width(*p), newborn / 2, 0.5);
    p->restart();
    EXPECT_EQ(p->live_count(), 0);
    p->step(0.0);
    EXPECT_EQ(p->live_count(), 12);
    EXPECT_FLOAT_EQ(quad_width(*p), newborn);
    for (int i = 0; i < 90; ++i) // over, and stopped
        p->step(1.0 / 60);
    ASSERT_FALSE(p->emitting());
    p->restart();
    p->step(1.0 / 60);
    EXPECT_EQ(p->live_count(), 12);
}

TEST(Particles, ColourRampBlendsOverEachLife) {
    auto p = still_burst(4, 2.0);
    p->set_color_ramp(Color::from_hex("ff0000"), Color::from_hex("0000ff"));
    p->set_color({1, 1, 1, 0.5f});
    p->step(0.0);
    // Half of the two-second life: red to blue gives 0.5, 0, 0.5, and 0.5 of 255 rounds to 128.
    // The alpha of 128 comes from the emitter's own colour.
    p->step(1.0);
    RenderQueue q;
    p->draw(q, Transform2D{}, Color{});
    ASSERT_EQ(q.vertices().size(), 16u);
    for (const Vertex& v : q.vertices()) {
        EXPECT_EQ(v.r, 128);
        EXPECT_EQ(v.g, 0);
        EXPECT_EQ(v.b, 128);
        EXPECT_EQ(v.a, 128);
    }
    ASSERT_EQ(q.commands().size(), 1u); // the whole emitter in one call
}

TEST(Particles, EmissionStaysInsideTheSphereRadius) {
    auto p = still_burst(500, 1.0);
    p->set_emission_sphere_radius(50);
    p->step(0.0);
    double far = 0;
    for (Vec2 c : quad_centres(*p, Transform2D::make({300, 200}, 0, {1, 1}))) {
        double d = (c - Vec2{300, 200}).length();
        EXPECT_LE(d, 50.001);
        far = std::max(far, d);
    }
    // Without this, a burst that never left the centre would pass too.
    EXPECT_GT(far, 45);
}

TEST(Particles, WorldParticlesStayBehindAMovingEmitter) {
    for (bool local : {true, false}) {
        SCOPED_TRACE(local);
        auto p = still_burst(5, 1.0);
        p->set_local_coords(local);
        p->set_position({100, 0});
        p->step(0.0);
        p->set_position({300, 0});
        p->step(1.0 / 60);
        // Both cases draw with the emitter's present transform, at x = 300; particles in world
        // coordinates must still come out at 100, where they were born.
        for (Vec2 c : quad_centres(*p, p->local_transform()))
            EXPECT_NEAR(c.x, local ? 300 : 100, 1e-3);
    }
}

TEST(Particles, VelocityGravityAndDampingMoveParticles) {
    auto p = still_burst(1, 2.0);
    p->set_spread(0);
    p->set_direction({0, -1});
    p->set_initial_velocity(100);
    p->set_damping(50);
    p->step(0.0);
    for (int i = 0; i < 60; ++i) // speed falls 100 -> 50 over the second, 75 px on average
        p->step(1.0 / 60);
    EXPECT_NEAR(quad_centres(*p)[0].y, -75, 1.0);
    p->restart();
    // Set before the next step, because that step gives birth to the particle that is measured.
    p->set_initial_velocity(0);
    p->set_damping(0);
    p->set_gravity({0, 100});
    p->step(0.0);
    for (int i = 0; i < 60; ++i)
        p->step(1.0 / 60);
    // Half of 100 times one second squared is 50. Moving in steps of 1/60 may overshoot a little:
    // adding speed before each move gives 50.83, within the tolerance.
    EXPECT_NEAR(quad_centres(*p)[0].y, 50, 1.0);
}

TEST(Particles, DrawsOnlyFromTheVisualGenerator) {
    // Copies taken beforehand predict the next draw: an equal number means the shared generator
    // was not advanced, a different one that it was.
    Rng before = gameplay_rng();
    Rng visual = visual_rng();
    auto p = std::make_unique<Particles>("sparks", 50);
    p->set_emission_sphere_radius(20);
    for (int i = 0; i < 60; ++i)
        p->step(1.0 / 60);
    EXPECT_EQ(before.randi(), gameplay_rng().randi());
    EXPECT_NE(visual.randi(), visual_rng().randi());
}

// A stall of any length, or a time that is no number, costs at most two cycles of catching up,
// and the stream goes on as before.
TEST(Particles, AStepOfAnyLengthEndsAndTheStreamGoesOn) {
    for (double stall : {1e9, 1e308, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(stall);
        auto p = std::make_unique<Particles>("stream", 30);
        p->set_lifetime(0.5);
        // Gives the stream a normal start, so the stall hits an emitter already running.
        p->step(1.0 / 60);
        p->step(stall);
        for (int i = 0; i < 60; ++i)
            p->step(1.0 / 60);
        EXPECT_GE(p->live_count(), 28);
        EXPECT_LE(p->live_count(), 30);
        for (Vec2 c : quad_centres(*p))
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
    }
}
