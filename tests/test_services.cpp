/*
 * Checks the global pointers through which the game's services find one another, and the wiring
 * between those services. The first two tests construct services by hand: a service sets its
 * global while it lives, clears it when destroyed, and a second one is refused where VW_ASSERTS is
 * defined. The other two let app::create_services build the set, act through the globals and read
 * the outcome from bus levels, saved values and the captured trace.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/services.hpp"
#include "engine/audio/decibels.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/settings.hpp"
#include "support/temp_dir.hpp"
#include "support/trace_capture.hpp"

using namespace vw;
using namespace vw::game;

namespace {
// Built on the first call and shared from then on, so the tests here work with one key.
const io::SaveCipher& cipher() {
    static const io::SaveCipher c = make_file_cipher("services-test-device");
    return c;
}
} // namespace

TEST(Services, EachNamesItselfWhileItLives) {
    test::TempDir dir;
    {
        // The game state comes first because Settings is handed its progress; locals are destroyed
        // in reverse, so it outlives the service.
        GameState gs;
        Hats hats;
        Settings settings(dir.path(), cipher(), gs.progress);
        Audio audio(std::make_unique<audio::NullOutput>());
        BgLoad loader;
        EXPECT_EQ(GAMESTATE, &gs);
        EXPECT_EQ(HATS, &hats);
        EXPECT_EQ(SETTINGS, &settings);
        EXPECT_EQ(AUDIO, &audio);
        EXPECT_EQ(BG_LOAD, &loader);
    }
    EXPECT_EQ(GAMESTATE, nullptr);
    EXPECT_EQ(HATS, nullptr);
    EXPECT_EQ(SETTINGS, nullptr);
    EXPECT_EQ(AUDIO, nullptr);
    EXPECT_EQ(BG_LOAD, nullptr);
}

TEST(ServicesDeathTest, ASecondInstanceIsAProgrammingError) {
#ifdef VW_ASSERTS
    GameState first;
    // EXPECT_DEATH runs the statement in a child process, so the pointer checked next in this
    // process still names the first instance.
    EXPECT_DEATH(GameState second, "global == nullptr");
    EXPECT_EQ(GAMESTATE, &first);
#else
    GTEST_SKIP() << "preconditions are checked in the Debug build";
#endif
}

// The buses follow the volume preferences through the settings service, as at start-up and
// whenever a slider moves.
TEST(Services, TheVolumePreferencesSetTheBuses) {
    test::TempDir dir;
    SceneTree tree;
    app::create_services(tree, dir.path(), cipher(), true, 1);
    // The level is 20 * log10(volume): the default 0.4 gives -7.96 dB and 0.6 gives -4.44 dB.
    EXPECT_NEAR(AUDIO->bus_db(Audio::Bus::Music), -7.96, 0.005);
    EXPECT_NEAR(AUDIO->bus_db(Audio::Bus::Sounds), -4.44, 0.005);
    SETTINGS->s_music_volume = 0.25;
    SETTINGS->s_sounds_volume = 0.0;
    SETTINGS->set_audio_settings();
    EXPECT_NEAR(AUDIO->bus_db(Audio::Bus::Music), -12.04, 0.005);
    EXPECT_EQ(AUDIO->bus_db(Audio::Bus::Sounds), audio::SILENT_DB);
}

// What the rules ask for reaches the sound and save services the app wires them to.
TEST(Services, TheRulesRequestsReachSoundAndSaving) {
    test::TempDir dir;
    test::TraceCapture trace;
    SceneTree tree;
    app::create_services(tree, dir.path(), cipher(), true, 1);
    GAMESTATE->stats.bonus = 5;
    GAMESTATE->bonus_reset();
    EXPECT_TRUE(GAMESTATE->lose_life());
    GAMESTATE->stats.score = 120;
    GAMESTATE->check_data();
    GAMESTATE->leave_run(GameState::Leave::Retry);
    // The order counts: the bonus of 5 is reset before the life is lost.
    EXPECT_EQ(trace.field("sound", "name"), (std::vector<std::string>{"combo_lost", "lost_pop"}));
    EXPECT_EQ(trace.field("file_written", "file").back(), "data.save");
    EXPECT_EQ(GAMESTATE->progress.normal_diff_highscore, 120);
    EXPECT_EQ(trace.lines("music_stop").size(), 1u);
    EXPECT_TRUE(BG_LOAD->loading()) << "a retry reloads the main scene";
    tree.set_current_scene(nullptr);
}
