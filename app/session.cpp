#include "app/session.hpp"

#include <optional>
#include <random>

#include "app/game_app.hpp"
#include "app/playback.hpp"
#include "app/recorder.hpp"
#include "app/services.hpp"
#include "engine/io/picture_warmup.hpp"
#include "engine/io/user_dir.hpp"
#include "game/env/bot.hpp"
#include "game/env/main_scene.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/title_screen.hpp"

namespace vw::app {

namespace {
// Every session is recorded or is a playback. Either settles the session's seed (and a playback
// its options) before anything draws; a playback keeps its saves in a temporary directory.
struct Tape {
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Playback> playback;
};

bool open_tape(Options& opts, std::string& dir, Tape& tape) {
    if (!opts.replay.empty()) {
        tape.playback = Playback::open(opts, dir);
        if (!tape.playback) return false;
        dir = tape.playback->data_dir();
    }
    if (!opts.seed) {
        std::random_device rd;
        opts.seed = (static_cast<uint64_t>(rd()) << 32u) ^ rd();
    }
    return true;
}

// With --autoplay a bot plays the whole loop, title to end screen.
void start_bot(GameApp& app, const Options& opts) {
    if (!opts.autoplay) return;
    uint64_t seed = *opts.seed ^ 0x9e3779b97f4a7c15ull;
    app.tree().root()->make_child<game::Bot>(*opts.autoplay, seed, opts.runs.value_or(0),
                                             game::difficulty_of(opts.difficulty),
                                             [&app] { app.request_quit(); });
}
} // namespace

int run_session(Options opts, std::vector<ScriptAction> script, std::unique_ptr<Backend> backend) {
    std::string dir = io::user_data_dir(opts.data_dir);
    // On the heap: where the host paces the frames, this function gives up its stack while the
    // session goes on.
    auto tape = std::make_unique<Tape>();
    if (!open_tape(opts, dir, *tape)) return 2;
    io::SaveCipher cipher = game::make_file_cipher(io::device_id(dir));
    if (tape->playback)
        tape->playback->restore_saves(cipher);
    else
        tape->recorder = std::make_unique<Recorder>(opts, dir, cipher);
    // The title's pictures decode while the window opens; headless, nothing decodes them.
    std::optional<io::PictureWarmup> warmup;
    if (!opts.headless) warmup.emplace(game::TitleScreen::pictures());
    auto app = std::make_unique<GameApp>(opts);
    if (!app->init(std::move(script), std::move(backend))) return 2;
    uint64_t sound_seed = *opts.seed ^ 0x51ed27c3a5b7d1e9ull;
    create_services(app->tree(), dir, std::move(cipher), opts.headless, sound_seed, opts.fake_ads,
                    opts.version_url);
    // A playback shows what the recorded session showed; its saves are never kept anyway.
    if (!tape->playback) game::SETTINGS->tell_if_files_not_kept();
    if (warmup) warmup->wait();
    app->attach(tape->recorder.get(), tape->playback.get());
    tape->playback ? tape->playback->start() : tape->recorder->listen();
    start_bot(*app, opts);
    bool start_run = opts.start_run;
    auto difficulty = game::difficulty_of(opts.difficulty);
    return app->run([start_run, difficulty]() -> std::unique_ptr<Node> {
        auto scene = game::make_main_scene();
        if (start_run) scene->start_run_when_ready(difficulty);
        return scene;
    });
}

} // namespace vw::app
