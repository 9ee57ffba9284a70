#pragma once
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/script.hpp"
#include "engine/core/input_event.hpp"
#include "engine/io/background_load.hpp"
#include "engine/io/replay_file.hpp"
#include "engine/io/save_cipher.hpp"

namespace vw::app {

inline constexpr const char* LAST_REPLAY = "last.replay";
// The recording kept for the best score of a difficulty, e.g. "best_1.replay".
std::string best_replay_name(int64_t difficulty);

// Records the whole session, from the start of the game, so that a playback starts from a state
// it can rebuild exactly: the seed, the save files as they were, and from then on each frame's
// elapsed time, the input the tree dispatched (the player's, a script's, the bot's), the named
// presses of a script and the loader's hand-overs. At every run end it is written whole as
// last.replay and, when the run set a best score, as the best of its difficulty; a continue
// therefore extends the recording of its run.
class Recorder {
  public:
    // Room enough that steady play never grows a list: 18 minutes of changing frame times, and
    // thousands of taps.
    static constexpr size_t FRAMES_RESERVED = size_t(1) << 16;
    static constexpr size_t INPUTS_RESERVED = size_t(1) << 12;
    static constexpr size_t SMALL_RESERVED = size_t(1) << 10;

    // `opts` must hold the session's seed. The save files are read here with `cipher`, as the
    // settings service is about to read them.
    Recorder(const Options& opts, const std::string& data_dir, const io::SaveCipher& cipher);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // A frame about to run with its elapsed time and the input it will dispatch.
    void frame(uint64_t frame, double dt, const std::vector<InputEvent>& dispatched);
    void action(uint64_t frame, const ScriptAction& a);
    // Writes the recording on every run end the run state raises.
    void listen();

    const io::Replay& tape() const { return tape_; }

  private:
    void run_ended();
    void write(const std::string& name, const std::string& bytes);

    io::Replay tape_;
    std::string dir_;
    io::BackgroundLoad::HandOverLog log_;
};

} // namespace vw::app
