#include "game/ui/new_best_moment.hpp"

#include <algorithm>

#include "engine/anim/tween.hpp"
#include "engine/draw/camera2d.hpp"
#include "game/globals/art.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/services.hpp"
#include "game/ui/ui_art.hpp"

namespace vw::game {

namespace {
// Seconds to full light, the rest of SECONDS fading it: the light peaks as the notice is fully
// in, since behind a half-drawn notice it would leave the words too faint to read.
constexpr double RISE = ui_art::MESSAGE_FADE_IN;
constexpr float RIM_PEAK = 0.45f;
constexpr double RIM_WIDTH = 110.0;
constexpr int RIM_ROWS = 3;
constexpr float BLOOM_PEAK = 0.5f;
constexpr Vec2 BLOOM_FROM{420, 120};
constexpr Vec2 BLOOM_TO{940, 250};

// Light of the moment at `age`: up quickly, then down to nothing, easing out.
double light_at(double age) {
    if (age < RISE) return ease_value(age / RISE, Trans::Quad, Ease::InOut);
    double t = std::min((age - RISE) / (NewBestMoment::SECONDS - RISE), 1.0);
    return 1.0 - ease_value(t, Trans::Quad, Ease::Out);
}
} // namespace

NewBestMoment::NewBestMoment(Vec2 notice_centre)
    : Node2D(NAME), notice_centre_(notice_centre), glow_(art::texture("Art/Fx/glow.png")) {
    stars_ = make_child<Particles>("new_best_stars");
    art::burst(*stars_, 0);
    stars_->set_amount(32);
    stars_->set_one_shot(true);
    stars_->set_emission_sphere_radius(90);
    stars_->set_initial_velocity(420, 0.5);
    Color gone = ui_art::TOME_GOLD;
    gone.a = 0;
    stars_->set_color_ramp(ui_art::TOME_GOLD, gone);
    stars_->set_emitting(false);
    stars_->set_position(notice_centre);
    hide();
}

void NewBestMoment::ready() {
    GAMESTATE->new_highscore.connect(this, [this] { play(); });
}

void NewBestMoment::play() {
    age_ = 0.0;
    show();
    stars_->set_emitting(true);
    stars_->restart();
}

void NewBestMoment::process(double dt) {
    if (!visible()) return;
    age_ += dt;
    // The stars live a little past the light; the moment ends with them.
    if (age_ >= SECONDS && !stars_->emitting() && stars_->live_count() == 0) hide();
}

void NewBestMoment::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    if (age_ >= SECONDS) return;
    Color c = mod * ui_art::TOME_GOLD;
    c.a *= static_cast<float>(light_at(age_));
    draw_rim(q, xf, c);
    draw_bloom(q, xf, c);
}

// Light along every edge of the canvas, falling off to nothing RIM_WIDTH in. Each edge is one
// band of its own, its light changing only across it, so no seam shows; the bands add up where
// they meet, and the corners glow a little more.
void NewBestMoment::draw_rim(RenderQueue& q, const Transform2D& xf, const Color& c) {
    const double w = Camera2D::CANVAS_W, h = Camera2D::CANVAS_H;
    // Each band: where its edge starts, the way along it (its length) and the way in.
    struct Band {
        Vec2 from, along, in;
    };
    const Band bands[4] = {{{0, 0}, {w, 0}, {0, 1}},
                           {{0, h}, {w, 0}, {0, -1}},
                           {{0, 0}, {0, h}, {1, 0}},
                           {{w, 0}, {0, h}, {-1, 0}}};
    // Across a band: the share of RIM_WIDTH and of the light there.
    static constexpr double ACROSS[RIM_ROWS] = {0.0, 0.35, 1.0};
    static constexpr float LIGHT[RIM_ROWS] = {1.0f, 0.3f, 0.0f};
    Vertex v[4 * RIM_ROWS * 2];
    int idx[4 * (RIM_ROWS - 1) * 6];
    int nv = 0, ni = 0;
    for (const Band& b : bands) {
        for (int row = 0; row < RIM_ROWS; ++row) {
            uint8_t a = color_byte(c.a * RIM_PEAK * LIGHT[row]);
            for (int end = 0; end < 2; ++end) {
                Vec2 p = xf.xform(b.from + b.along * end + b.in * (RIM_WIDTH * ACROSS[row]));
                v[nv + row * 2 + end] = {static_cast<float>(p.x),
                                         static_cast<float>(p.y),
                                         color_byte(c.r),
                                         color_byte(c.g),
                                         color_byte(c.b),
                                         a,
                                         0,
                                         0};
            }
        }
        for (int row = 0; row < RIM_ROWS - 1; ++row) {
            int k = nv + row * 2;
            for (int i : {k, k + 1, k + 3, k, k + 3, k + 2})
                idx[ni++] = i;
        }
        nv += RIM_ROWS * 2;
    }
    q.push_triangles(white_texture().get(), v, static_cast<uint32_t>(nv), idx,
                     static_cast<uint32_t>(ni), z_index(), Blend::Add);
}

// A soft gold light behind the notice, widening as it fades.
void NewBestMoment::draw_bloom(RenderQueue& q, const Transform2D& xf, const Color& c) {
    double grow = ease_value(std::min(age_ / SECONDS, 1.0), Trans::Quad, Ease::Out);
    Vec2 size = BLOOM_FROM + (BLOOM_TO - BLOOM_FROM) * grow;
    Color glow = c;
    glow.a *= BLOOM_PEAK;
    q.push_quad(glow_.get(), xf, notice_centre_ - size / 2.0, size, 0, 0, 1, 1, glow, z_index(),
                Blend::Add);
}

} // namespace vw::game
