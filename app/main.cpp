#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "app/asset_root.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "app/save_tool.hpp"
#include "app/script.hpp"
#include "engine/io/files.hpp"
#include "engine/io/user_dir.hpp"
#include "game/env/bot.hpp"
#include "game/env/main_scene.hpp"
#include "game/env/run_retry.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/popups.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"

namespace {
// Far beyond any script a person or a tool writes; a larger file is a mistake, not a script.
constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;

bool load_script(const std::string& path, std::vector<vw::app::ScriptAction>& out) {
    if (path.empty()) return true;
    std::string text, error;
    int err = vw::io::read_file_up_to(path, text, MAX_SCRIPT_BYTES);
    if (err == EFBIG)
        error = "longer than 1 MiB";
    else if (err != 0)
        error = std::string("cannot read it: ") + std::strerror(err);
    if (!error.empty() || !vw::app::parse_script(text, out, error)) {
        std::fprintf(stderr, "vortel-wizard: bad script %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// A data directory named on the command line that is not one, and cannot be made one, is a bad
// flag value; the default one never stops the game.
bool usable_data_dir(const std::string& dir) {
    if (dir.empty()) return true;
    int err = vw::io::make_dirs(dir);
    if (err != 0)
        std::fprintf(stderr, "vortel-wizard: --data-dir %s cannot hold the saves: %s\n",
                     dir.c_str(), std::strerror(err));
    return err == 0;
}

// The global services, in their fixed order, under the tree's root.
void create_services(vw::SceneTree& tree, const vw::app::Options& opts) {
    using namespace vw::game;
    vw::Node* root = tree.root();
    GAMESTATE = root->make_child<GameState>();
    GAMESTATE->make_main_scene = [] { return make_main_scene(); };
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
    register_env_scenes();
}

// Until the title and end screens exist, every start goes straight into a run and every run
// ends in a retry; with --autoplay the bot plays.
void start_play(vw::app::GameApp& app, const vw::app::Options& opts) {
    app.tree().root()->make_child<vw::game::RunRetry>();
    if (!opts.autoplay) return;
    uint64_t seed = opts.seed ? *opts.seed ^ 0x9e3779b97f4a7c15ull : std::random_device{}();
    app.tree().root()->make_child<vw::game::Bot>(*opts.autoplay, seed, opts.runs.value_or(0),
                                                 [&app] { app.request_quit(); });
}
} // namespace

int main(int argc, char** argv) {
    vw::app::Options opts;
    auto parsed = vw::app::parse_options(argc, argv, opts);
    if (parsed.kind == vw::app::ParseResult::Kind::Exit) return parsed.exit_code;
    vw::app::enter_asset_root(opts);
    if (!usable_data_dir(opts.data_dir)) return 2;
    if (!opts.save_tool_action.empty()) return vw::app::run_save_tool(opts);
    std::vector<vw::app::ScriptAction> script;
    if (!load_script(opts.script, script)) return 2;
    vw::app::GameApp app(opts);
    if (!app.init(std::move(script))) return 2;
    create_services(app.tree(), opts);
    start_play(app, opts);
    return app.run([&opts]() -> std::unique_ptr<vw::Node> {
        auto scene = vw::game::make_main_scene();
        scene->start_run_when_ready(opts.difficulty);
        return scene;
    });
}
