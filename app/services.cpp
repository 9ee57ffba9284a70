/*
 * Makes the global services as children of the tree's root and joins them through signals. The
 * order matters, since later services use earlier ones: the settings work on the run state's
 * progress, and sound follows the switches held by the settings. The run state only raises
 * signals; the handlers here pass them on to sound and saving.
 */
#include "app/services.hpp"

#include "engine/audio/sdl_output.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/focus_nav.hpp"
#include "game/env/main_scene.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/fake_ads.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/monetize_ads.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/pause_screen.hpp"

namespace vw::app {

using namespace vw::game;

namespace {
std::unique_ptr<audio::Output> sound_output(bool headless) {
    if (headless) return std::make_unique<audio::NullOutput>();
    return std::make_unique<audio::SdlOutput>();
}
} // namespace

void create_services(SceneTree& tree, const std::string& data_dir, io::SaveCipher cipher,
                     bool headless, uint64_t sound_seed, bool fake_ads,
                     const std::string& version_url) {
    Node* root = tree.root();
    auto* gs = root->make_child<GameState>();
    gs->version_url = version_url;
    gs->make_main_scene = [] { return load_main_scene(); };
    root->make_child<Hats>();
    // start_up() runs before the sound service is made, so the switches followed below belong to
    // settings already started.
    root->make_child<Settings>(data_dir, std::move(cipher), gs->progress)->start_up();
    root->make_child<Audio>(sound_output(headless))->seed_pitches(sound_seed);
    AUDIO->follow_switches(SETTINGS->s_enable_sound, SETTINGS->s_enable_music);
    SETTINGS->set_audio_settings();
    // These handlers capture nothing and look up the global service when the signal fires.
    gs->fx_requested.connect([](Fx fx) { AUDIO->play_fx(fx); });
    gs->progress_recorded.connect([] { SETTINGS->save_data(); });
    gs->run_left.connect([] { AUDIO->stop_music_playing(); });
    root->make_child<BgLoad>();
    root->make_child<MonetizeAds>(fake_ads ? std::make_unique<FakeAds>() : nullptr);
    root->make_child<PauseScreen>();
    root->make_child<FocusNavigator>();
    register_env_scenes();
}

} // namespace vw::app
