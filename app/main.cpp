#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "app/asset_root.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "app/save_tool.hpp"
#include "app/script.hpp"
#include "engine/io/user_dir.hpp"
#include "game/env/bot.hpp"
#include "game/env/main_scene.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/fake_ads.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/monetize_ads.hpp"
#include "game/globals/popups.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"

namespace {
bool load_script(const std::string& path, std::vector<vw::app::ScriptAction>& out) {
    if (path.empty()) return true;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !vw::app::parse_script(text.str(), out, error)) {
        std::cerr << "vortel-wizard: bad script " << path << ": "
                  << (error.empty() ? "cannot read it" : error) << "\n";
        return false;
    }
    return true;
}

// The global services, in their fixed order, under the tree's root.
void create_services(vw::SceneTree& tree, const vw::app::Options& opts) {
    using namespace vw::game;
    vw::Node* root = tree.root();
    GAMESTATE = root->make_child<GameState>();
    GAMESTATE->make_main_scene = [] { return load_main_scene(); };
    HATS = root->make_child<Hats>();
    std::string dir = vw::io::user_data_dir(opts.data_dir);
    SETTINGS = root->make_child<Settings>(dir, make_file_cipher(vw::io::device_id(dir)));
    SETTINGS->get_progress = [] {
        return Progress{GAMESTATE->easier_diff_highscore, GAMESTATE->normal_diff_highscore,
                        GAMESTATE->harder_diff_highscore, GAMESTATE->lifetime_num_hats_hit,
                        GAMESTATE->progress_flag};
    };
    SETTINGS->set_progress = [](const Progress& p) {
        GAMESTATE->easier_diff_highscore = p.easier_diff_highscore;
        GAMESTATE->normal_diff_highscore = p.normal_diff_highscore;
        GAMESTATE->harder_diff_highscore = p.harder_diff_highscore;
        GAMESTATE->lifetime_num_hats_hit = p.lifetime_num_hats_hit;
        GAMESTATE->progress_flag = p.progress_flag;
    };
    SETTINGS->start_up();
    AUDIO = root->make_child<Audio>(opts.headless);
    AUDIO->set_sound_enabled(SETTINGS->s_enable_sound);
    AUDIO->set_music_enabled(SETTINGS->s_enable_music);
    AUDIO->on_error = [](const std::string& text) { s_error(*GAMESTATE, text); };
    SETTINGS->set_bus_volume_db = [](const std::string& bus, double db) {
        AUDIO->set_bus_db(bus, db);
    };
    SETTINGS->set_audio_settings();
    BG_LOAD = root->make_child<BgLoad>();
    BG_LOAD->set_popup_host(GAMESTATE);
    // The desktop has no advertising service; --fake-ads stands in for one.
    MONETIZE_ADS =
        root->make_child<MonetizeAds>(opts.fake_ads ? std::make_unique<FakeAds>() : nullptr);
    register_env_scenes(opts.version_url);
}

// With --autoplay a bot plays the whole loop, title to end screen.
void start_bot(vw::app::GameApp& app, const vw::app::Options& opts) {
    if (!opts.autoplay) return;
    uint64_t seed = opts.seed ? *opts.seed ^ 0x9e3779b97f4a7c15ull : std::random_device{}();
    app.tree().root()->make_child<vw::game::Bot>(*opts.autoplay, seed, opts.runs.value_or(0),
                                                 opts.difficulty, [&app] { app.request_quit(); });
}
} // namespace

int main(int argc, char** argv) {
    vw::app::Options opts;
    auto parsed = vw::app::parse_options(argc, argv, opts);
    if (parsed.kind == vw::app::ParseResult::Kind::Exit) return parsed.exit_code;
    vw::app::enter_asset_root(opts);
    if (!opts.save_tool_action.empty()) return vw::app::run_save_tool(opts);
    std::vector<vw::app::ScriptAction> script;
    if (!load_script(opts.script, script)) return 2;
    vw::app::GameApp app(opts);
    if (!app.init(std::move(script))) return 2;
    create_services(app.tree(), opts);
    start_bot(app, opts);
    return app.run([&opts]() -> std::unique_ptr<vw::Node> {
        auto scene = vw::game::make_main_scene();
        if (opts.start_run) scene->start_run_when_ready(opts.difficulty);
        return scene;
    });
}
