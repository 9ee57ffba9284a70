#include "game/globals/art.hpp"

#include <cstdio>
#include <string>

#include "engine/draw/scene_fade.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/late_files.hpp"
#include "engine/io/resource_cache.hpp"
#include "game/globals/layers.hpp"

namespace vw::game::art {

namespace {
// As long as the loader's own fade, which comes in over it.
constexpr double SCENE_FADE_TIME = 0.25;
} // namespace

Texture texture(std::string_view path) {
    if (Texture t = io::resource_cache().texture(path)) return t;
    std::string key(path);
    Texture t = load_texture_file(key);
    // A page's packing fault: this picture should have come with the title, or been waited for.
    if (!t && io::late_file_pending(io::asset_path(key)))
        std::fprintf(stderr, "vortel-wizard: %s was drawn before the page had it\n", key.c_str());
    io::resource_cache().put(key, t ? t : white_texture());
    return io::resource_cache().texture(key);
}

std::function<void(double)> fade(CanvasItem& item) {
    return [&item](double a) {
        Color c = item.modulate();
        c.a = static_cast<float>(a);
        item.set_modulate(c);
    };
}

void burst(Particles& p, int z_index) {
    p.set_texture(texture("Art/Fx/star.png"));
    p.set_amount(26);
    p.set_lifetime(0.9);
    p.set_explosiveness(1.0);
    p.set_additive(true);
    p.set_spread(180);
    p.set_initial_velocity(330, 0.5);
    p.set_damping(300);
    p.set_gravity({0, 0});
    p.set_scale_amount(0.8, 0.5);
    p.set_scale_curve(1.0, 0.0);
    p.set_z_index(z_index);
}

void fade_out_scene(const SceneTree& tree) {
    scene_fade().start(tree, layer_number(LAYER::SCENE_FADE), SCENE_FADE_TIME);
}

} // namespace vw::game::art
