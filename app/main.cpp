#include <SDL_error.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "app/asset_root.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "app/save_tool.hpp"
#include "app/script.hpp"
#include "app/services.hpp"
#include "engine/io/files.hpp"
#include "engine/io/user_dir.hpp"
#include "game/env/bot.hpp"
#include "game/env/main_scene.hpp"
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
// flag value. Without one, the saves need a home: found before any thread starts, as finding it
// may mend the environment.
bool usable_data_dir(const std::string& dir) {
    if (dir.empty()) {
        if (!vw::io::user_data_dir(dir).empty()) return true;
        std::fprintf(stderr,
                     "vortel-wizard: no folder for the saves (%s): name one with --data-dir\n",
                     SDL_GetError());
        return false;
    }
    int err = vw::io::make_dirs(dir);
    if (err != 0)
        std::fprintf(stderr, "vortel-wizard: --data-dir %s cannot hold the saves: %s\n",
                     dir.c_str(), std::strerror(err));
    return err == 0;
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
    if (!usable_data_dir(opts.data_dir)) return 2;
    if (!opts.save_tool_action.empty()) return vw::app::run_save_tool(opts);
    if (!vw::app::use_asset_root()) return 2;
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
