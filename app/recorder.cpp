/*
 * Builds one replay of the session in memory and puts it on disk only when a run ends. The
 * constructor takes down the session's options and save files, frame() and action() append as play
 * goes on, and run_ended(), reached through the signal that listen() connects, adds the result and
 * writes the bytes. The tape is never cleared, so a later write also holds all that came before
 * it.
 */
#include "app/recorder.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/io/files.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/settings.hpp"

namespace vw::app {

using game::Settings;

std::string best_replay_name(int64_t difficulty) {
    return "best_" + std::to_string(difficulty) + ".replay";
}

Recorder::Recorder(const Options& opts, const std::string& data_dir, const io::SaveCipher& cipher)
    : dir_(data_dir) {
    tape_.game_version = Settings::GAME_VERSION_INFO;
    tape_.seed = opts.seed.value_or(0);
    tape_.start_run = opts.start_run;
    tape_.fake_ads = opts.fake_ads;
    tape_.difficulty = opts.difficulty;
    // One name for the last replay and one for each difficulty from 0 to 2; a further difficulty
    // needs its name added here.
    for (const std::string& name :
         {std::string(LAST_REPLAY), best_replay_name(0), best_replay_name(1), best_replay_name(2)})
        io::remove_leftover_temporaries(io::join_path(data_dir, name));
    for (const char* name : {Settings::SETTINGS_FILE, Settings::DATA_FILE, Settings::P_DATA_FILE}) {
        io::Replay::SaveFile& save = tape_.saves.emplace_back();
        save.name = name;
        std::string path = io::join_path(data_dir, name);
        // A missing file is kept as ENOENT with empty content, without asking the cipher.
        save.error = io::file_exists(path) ? cipher.read_file(path, save.plain) : ENOENT;
    }
    tape_.frames.reserve(FRAMES_RESERVED);
    tape_.inputs.reserve(INPUTS_RESERVED);
    tape_.actions.reserve(SMALL_RESERVED);
    tape_.hand_overs.reserve(SMALL_RESERVED);
    // The log points into this object's tape and the loader at this object's log, so the recorder
    // must stay at one address.
    log_.noted = &tape_.hand_overs;
    io::BackgroundLoad::set_hand_over_log(&log_);
}

Recorder::~Recorder() {
    // Otherwise the loader would keep a pointer to a destroyed log.
    io::BackgroundLoad::set_hand_over_log(nullptr);
}

void Recorder::frame(uint64_t frame, double dt, const std::vector<InputEvent>& dispatched) {
    auto& frames = tape_.frames;
    // Equal times in a row share one entry: 0.016, 0.016, 0.017 become {2, 0.016} and {1, 0.017}.
    // The comparison is exact, so no time is rounded to its neighbour's.
    if (!frames.empty() && frames.back().dt == dt)
        ++frames.back().count;
    else
        frames.push_back({1, dt});
    // A focus step has no place, only its way: that is what it keeps.
    for (const InputEvent& ev : dispatched) {
        Vec2 at = ev.type == InputEvent::Type::Navigate ? ev.direction : ev.position;
        tape_.inputs.push_back(
            {static_cast<uint32_t>(frame), static_cast<uint8_t>(ev.type), at.x, at.y});
    }
}

void Recorder::action(uint64_t frame, const ScriptAction& a) {
    tape_.actions.push_back(
        {static_cast<uint32_t>(frame), static_cast<uint8_t>(a.kind), a.value, a.name});
}

void Recorder::listen() {
    game::GAMESTATE->run_ended.connect([this] { run_ended(); });
}

void Recorder::run_ended() {
    const game::GameState& gs = *game::GAMESTATE;
    // This counts the ends of the whole session, while the fields below keep only the latest
    // one's.
    ++tape_.run_ends;
    tape_.end_frame = static_cast<uint32_t>(gs.tree()->frame_count());
    tape_.score = gs.stats.score;
    tape_.run_difficulty = static_cast<int64_t>(gs.rules.selected_difficulty);
    std::string bytes = io::replay_bytes(tape_);
    write(LAST_REPLAY, bytes);
    // The name follows the difficulty the run was played at, not the one in the options.
    if (gs.stats.is_new_highscore) write(best_replay_name(tape_.run_difficulty), bytes);
}

// A recording that cannot be kept costs the player nothing else, so it is said on standard
// error rather than in the game.
void Recorder::write(const std::string& name, const std::string& bytes) {
    if (int err = io::replace_file(io::join_path(dir_, name), bytes)) {
        std::fprintf(stderr, "vortel-wizard: cannot keep the replay %s: %s\n", name.c_str(),
                     std::strerror(err));
        return;
    }
    TraceLine("file_written").str("file", name);
}

} // namespace vw::app
