#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/core/input_event.hpp"
#include "engine/io/background_load.hpp"
#include "engine/io/replay_file.hpp"
#include "engine/io/save_cipher.hpp"

namespace vw {
class SceneTree;
}

namespace vw::app {

// Plays a recorded session back through the same frame loop: the recorded frame times, input,
// named presses and loader hand-overs in place of the machine's, up to the run end it was kept
// for. The session runs in a temporary data directory that holds the save files as the
// recording found them, so the player's own saves and recordings are never touched.
class Playback {
  public:
    // Reads the recording opts.replay names: "last", "best" (of opts.difficulty, in `user_dir`)
    // or a file. Then the options become the recorded session's and a temporary data directory
    // is made; without a playable recording, one line on standard error and null.
    static std::unique_ptr<Playback> open(Options& opts, const std::string& user_dir);
    // Why a well-sealed recording cannot be played, or nothing. The hash finds damage, not
    // forgery (anyone can seal a file), so a recording is held to what this game writes: frame
    // times its clock gives, a difficulty it has, the codes of its own input and presses.
    static std::string unplayable(const io::Replay& tape);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    const std::string& data_dir() const { return dir_; }
    // Puts the recorded save files into the data directory, sealed with its `cipher`.
    void restore_saves(const io::SaveCipher& cipher) const;
    // Once the app and the services are made: writes the `started` line and follows the run
    // ends the run state raises.
    void start();

    // The recorded elapsed time of the next frame; false once the recording has no more, or
    // the frame of its run end has passed.
    bool next_dt(double& dt);
    // The recording's input for `frame` in place of the machine's `events`; its presses are
    // made here.
    void input(uint64_t frame, SceneTree& tree, std::vector<InputEvent>& events);
    // The run end the recording was kept for has come.
    bool over() const { return over_; }
    // Writes how the playback ended (a stop before the end says nothing) and returns the exit
    // status: 1 when it diverged from the recording.
    int finish(uint64_t frames_played);

  private:
    Playback(io::Replay tape, std::string file, std::string dir);
    void run_ended();

    io::Replay tape_;
    std::string file_;
    std::string dir_;
    io::BackgroundLoad::HandOverLog log_;
    size_t frames_run_ = 0;    // the run of frame times being played
    uint32_t frames_used_ = 0; // of that run
    uint64_t frames_given_ = 0;
    size_t next_input_ = 0;
    size_t next_action_ = 0;
    uint32_t run_ends_ = 0;
    bool ran_out_ = false;
    bool over_ = false;
    bool same_end_ = false;
    uint64_t end_frame_ = 0;
    double end_score_ = 0;
    int64_t end_difficulty_ = 0;
};

} // namespace vw::app
