#pragma once
// A play field with the services it needs, driven frame by frame as the headless app drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/services.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/io/background_load.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/env/main_scene.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/monetize_ads.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"
#include "support/fresh_runtime.hpp"
#include "support/trace_capture.hpp"

namespace vw::test_env {

using namespace vw::game;
using Json = nlohmann::json;

inline bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class PlayField : protected test::FreshRuntime, public ::testing::Test {
  protected:
    // `fake_ads`: MONETIZE_ADS has the stand-in service of --fake-ads; otherwise none.
    explicit PlayField(bool fake_ads = false)
        : dir_(std::filesystem::temp_directory_path() /
               ("vw_env_" + std::to_string(::getpid()) + "_" + std::to_string(++serial()))) {
        std::filesystem::create_directories(dir_);
        runtime.seed_sequence = 1000 + serial();
        app::create_services(tree, dir_.string(), cipher(), true, 1000 + serial(), fake_ads);
        SETTINGS->first_time_tip = false; // no notice over the field
    }
    ~PlayField() override {
        tree.set_current_scene(nullptr);
        Trace::get().close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A frame as the headless app runs it.
    void frame() {
        Trace::get().set_frame(tree.frame_count());
        tree.frame(1.0 / 60.0);
        io::BackgroundLoad::wait_all_stages();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Frames until `done` holds, at most `limit`; false if it never did.
    template <class F> bool frames_until(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // A run started from a fresh main scene, as the play button does, up to its first catch.
    MainScene* start_run(DIFFICULTY difficulty = DIFFICULTY::NORMAL) {
        tree.set_current_scene(make_main_scene());
        auto* scene = static_cast<MainScene*>(tree.current_scene());
        scene->new_game_pressed(0, difficulty);
        EXPECT_TRUE(
            frames_until([&] { return scene->run_state() == MainScene::RunState::Playing; }));
        return scene;
    }
    MainScene* scene() const { return static_cast<MainScene*>(tree.current_scene()); }
    Spell* spell() const { return scene()->player.get(); }
    Hat* holder() const { return spell() ? spell()->target.get() : nullptr; }

    // Waits until the holding hat has spun in, so that a tap casts.
    void wait_castable() {
        ASSERT_TRUE(frames_until([&] { return holder() && holder()->ready_to_cast(); }));
    }
    // Waits until a cast would fly ahead, into the screen (a cast off it is a miss at once).
    void wait_aim_ahead() {
        ASSERT_TRUE(
            frames_until([&] { return spell()->global_transform().x.normalized().x > 0.9; }, 800));
    }
    void tap() { tree.push_input({InputEvent::Type::TouchDown, {640, 360}, false}); }

    // Puts `hat` `distance` px down the line the spell would be cast along now, its hit area
    // `above` px up from the line (the spell then comes in below its middle).
    void place_on_aim(Hat& hat, double distance = 650, double above = 0) {
        Vec2 from = spell()->global_position();
        Vec2 dir = spell()->global_transform().x.normalized();
        Vec2 down{-dir.y, dir.x};
        hat.set_position(from + dir * distance - down * above - hat.hat_area().position());
    }
    // Casts toward `hat` and runs until it has caught the spell.
    void hop_to(Hat& hat, double above = 0) {
        wait_castable();
        wait_aim_ahead();
        place_on_aim(hat, 650, above);
        tap();
        Handle<Hat> target = hat.handle<Hat>();
        ASSERT_TRUE(frames_until([&] { return holder() && holder() == target.get(); }, 200));
    }
    // Every live hat but the holder and the leaving ones, oldest first.
    std::vector<Hat*> hats_ahead() const {
        std::vector<Hat*> out;
        for (Node* n : tree.group(GameState::HAT_GROUP)) {
            auto* h = static_cast<Hat*>(n);
            if (h != holder() && !h->should_free()) out.push_back(h);
        }
        return out;
    }

    std::vector<Json> lines(const std::string& ev = {}) const { return capture_.lines(ev); }
    // Names that more than one live node has among those a script presses, slides or reads:
    // the controls it drives and the caption labels of buttons.
    std::vector<std::string> shared_script_names() const {
        std::map<std::string, int> seen;
        tree.for_each_node([&](Node* n) {
            if (n->is_queued_for_deletion()) return;
            Node* up = n->parent();
            bool caption =
                up && dynamic_cast<BaseButton*>(up) && up->child(0) == n && dynamic_cast<Label*>(n);
            if (caption || dynamic_cast<Scriptable*>(n)) ++seen[n->name()];
        });
        std::vector<std::string> out;
        for (const auto& [name, count] : seen)
            if (count > 1) out.push_back(name);
        return out;
    }
    // The names of the sounds played so far.
    std::vector<std::string> sounds() const { return capture_.field("sound", "name"); }
    std::vector<std::string> wizard_anims() const { return capture_.field("wizard", "anim"); }

    SceneTree tree;

  private:
    static int& serial() {
        static int n = 0;
        return n;
    }
    // Deriving the key is slow by design; one device is enough for every test.
    static const io::SaveCipher& cipher() {
        static const io::SaveCipher c = make_file_cipher("env-test-device");
        return c;
    }
    std::filesystem::path dir_;
    test::TraceCapture capture_;
};

} // namespace vw::test_env
