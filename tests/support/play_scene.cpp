/*
 * Assembles a looping scene that loads no image files: both textures are computed pixel by pixel
 * into SDL surfaces. make_play_scene creates the camera, the world node and two animation players,
 * then passes them to helpers that add sprites, emitters and areas. The animation setters hold
 * plain pointers to the nodes they move, so those nodes and the players live together in one tree.
 * Turner and Pan move on clocks of their own.
 */
#include "tests/support/play_scene.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/draw/parallax.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/screen_notifier.hpp"

namespace vw::test {

namespace {
// Eight 128-px frames of a ringed star, growing from frame to frame.
Texture star_sheet() {
    constexpr int CELL = 128;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, CELL * 4, CELL * 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Cells count row by row, four to a row: pixel (300, 200) lies in column 2 of row 1,
            // which is frame 6.
            int f = (y / CELL) * 4 + x / CELL;
            // The half pixel puts the centre between pixels, so offsets run from -63.5 to 63.5 and
            // r is never zero.
            double dx = x % CELL - CELL / 2.0 + 0.5, dy = y % CELL - CELL / 2.0 + 0.5;
            double r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            // The cosine gives five points and swings the edge between half and full size: 15 to
            // 30 px in frame 0, 25.5 to 51 in frame 7. It never reaches zero, so the next line can
            // divide by it.
            double edge = (30 + 3 * f) * (0.75 + 0.25 * std::cos(5 * a + f * 0.4));
            double lum = std::clamp(1.0 - r / edge, 0.0, 1.0);
            double ring = std::abs(r - (44 + 2 * f)) < 3 ? 1.0 : 0.0;
            double alpha = std::max(std::min(1.0, lum * 3), ring);
            auto v = static_cast<Uint8>(std::max(lum, ring) * 255);
            // pitch counts bytes and may include padding, so a row is pitch / 4 pixels long, not
            // necessarily the width.
            px[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, v, v, 255, static_cast<Uint8>(alpha * 255));
        }
    return texture_from_surface(s, "star_sheet");
}

// A soft night gradient with a few fixed stars, to tile behind everything.
Texture backdrop() {
    constexpr int SIZE = 256;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            bool star = (x * 7 + y * 13) % 211 == 0;
            // One whole sine period spans the tile, so the gradient meets itself at the seams. The
            // result stays within 10 to 70.
            auto shade =
                static_cast<Uint8>(40 + 30 * std::sin(x * TAU / SIZE) * std::sin(y * TAU / SIZE));
            px[y * (s->pitch / 4) + x] =
                star ? SDL_MapRGBA(s->format, 255, 255, 255, 255)
                     : SDL_MapRGBA(s->format, shade / 2, shade / 3, shade, 255);
        }
    return texture_from_surface(s, "backdrop");
}

struct Turner : Sprite {
    Turner(Texture t, double speed) : Sprite("turner", std::move(t)), speed(speed) {}
    void process(double dt) override {
        clock += dt;
        set_rotation(rotation() + speed * dt);
        // Swings between 0.6 and 1.1, doubled below to 1.2 and 2.2. Adding speed shifts the phase,
        // so sprites of different speeds do not pulse in step.
        double sc = 0.6 + 0.5 * (0.5 + 0.5 * std::sin(clock + speed));
        set_scale({sc * 2, sc * 2});
    }
    double speed;
    double clock = 0;
};

struct Pan : Camera2D {
    void process(double dt) override {
        clock += dt;
        // x sways between 560 and 720, one full sway taking about 12.6 s.
        set_position({640 + 80 * std::sin(clock * 0.5), 360});
    }
    double clock = 0;
};

void add_sprites(Node2D* world, AnimationPlayer* anim) {
    Texture sheet = star_sheet();
    Animation& frames = anim->add_animation("frames", 1.0, true);
    for (int i = 0; i < 16; ++i) {
        auto* s = world->make_child<Turner>(sheet, 0.5 + 0.1 * i);
        s->set_hframes(4);
        s->set_vframes(2);
        s->set_position({100.0 + (i % 8) * 150, 200.0 + (i / 8) * 320});
        s->set_modulate(Color::from_hex(i % 2 ? "ffd27a" : "8fd3ff"));
        // The cast drops the fraction, so a track ending at 8 rather than 7 gives each of the
        // eight frames an equal eighth of a second.
        frames.track<double>([s](double f) { s->set_frame(static_cast<int>(f)); },
                             {{0, 0.0}, {1, 8.0}});
    }
    auto* spell = world->make_child<Sprite>("spell", sheet);
    spell->set_hframes(4);
    spell->set_vframes(2);
    spell->set_frame(6);
    spell->set_position({640, 360});
    spell->set_scale({1.5, 1.5});
    spell->use_material().set_param("color_a", Color::from_hex("ff3df2"));
    spell->material()->set_param("color_b", Color::from_hex("fff6a0"));
}

void add_emitters(Node2D* world) {
    auto* trail = world->make_child<Particles>("trail", 200);
    trail->set_position({640, 360});
    trail->set_lifetime(1.2);
    trail->set_emission_sphere_radius(40);
    trail->set_initial_velocity(90, 0.5);
    trail->set_spread(180);
    trail->set_scale_amount(0.12, 0.4);
    trail->set_scale_curve(1.0, 0.2);
    trail->set_color_ramp(Color::from_hex("ff3df2"), {0.3f, 0.6f, 1.0f, 0.0f});
    trail->set_additive(true);
    trail->set_local_coords(false);
    auto* sparks = world->make_child<Particles>("sparks", 200);
    sparks->set_position({300, 500});
    sparks->set_lifetime(1.6);
    sparks->set_direction({0, -1});
    sparks->set_spread(25);
    sparks->set_initial_velocity(260, 0.3);
    // Gravity opposes the launch direction: at the nominal speed of 260 a spark going straight up
    // turns after 1.3 s, within its 1.6 s life.
    sparks->set_gravity({0, 200});
    sparks->set_scale_amount(0.08, 0.5);
    sparks->set_color(Color::from_hex("ffd27a"));
    sparks->set_color_ramp(Color::white(), {1, 1, 1, 0});
}

void add_areas(Node2D* world, AnimationPlayer* anim) {
    auto* ring = world->make_child<Node2D>("ring");
    ring->set_position({960, 360});
    const std::vector<Vec2> hexagon = {{40, 0},  {20, 34},   {-20, 34},
                                       {-40, 0}, {-20, -34}, {20, -34}};
    std::vector<Area2D*> areas;
    for (int i = 0; i < 10; ++i) {
        auto* a = ring->make_child<Area2D>("area" + std::to_string(i));
        a->set_polygon(hexagon);
        a->make_child<ScreenNotifier>("vis");
        areas.push_back(a);
    }
    // Neighbours overlap while the ring is small and part as it widens.
    anim->add_animation("breathe", 2.0, true)
        .track<double>(
            [areas](double r) {
                // The lambda holds its own copy of the pointer list, since the local one ends with
                // add_areas. Areas sit 36 degrees apart, so neighbours are about 0.62 r from each
                // other: 62 px at 100, less than the hexagon's 68 px height, and 111 px at 180,
                // more than its 80 px width.
                for (size_t i = 0; i < areas.size(); ++i)
                    areas[i]->set_position(Vec2::from_angle(static_cast<double>(i) * TAU / 10) * r);
            },
            {{0, 100.0}, {1, 180.0}, {2, 100.0}});
}
} // namespace

std::unique_ptr<Node> make_play_scene() {
    auto root = std::make_unique<Node2D>("play");
    root->make_child<Pan>()->make_current();
    auto* back = root->make_child<CanvasLayer>("back", -1);
    auto* bg = back->make_child<ParallaxLayer>("stars", backdrop());
    bg->set_motion_scale({0.3, 0.3});
    auto* world = root->make_child<Node2D>("world");
    // A player runs one animation at a time, so two loops side by side take two players.
    auto* frames = root->make_child<AnimationPlayer>("frames");
    auto* breathe = root->make_child<AnimationPlayer>("breathe");
    add_sprites(world, frames);
    add_emitters(world);
    add_areas(world, breathe);
    // play finds an animation by name, so it has to follow the helpers that add them.
    frames->play("frames");
    breathe->play("breathe");
    return root;
}

} // namespace vw::test
