#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "app/asset_root.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "app/save_tool.hpp"
#include "app/script.hpp"
#include "app/services.hpp"
#include "engine/io/user_dir.hpp"
#include "game/env/bot.hpp"
#include "game/env/main_scene.hpp"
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
    std::string dir = vw::io::user_data_dir(opts.data_dir);
    uint64_t sound_seed = opts.seed ? *opts.seed ^ 0x51ed27c3a5b7d1e9ull : std::random_device{}();
    vw::app::create_services(app.tree(), dir, vw::game::make_file_cipher(vw::io::device_id(dir)),
                             opts.headless, sound_seed, opts.fake_ads, opts.version_url);
    start_bot(app, opts);
    return app.run([&opts]() -> std::unique_ptr<vw::Node> {
        auto scene = vw::game::make_main_scene();
        if (opts.start_run) scene->start_run_when_ready(vw::game::difficulty_of(opts.difficulty));
        return scene;
    });
}
