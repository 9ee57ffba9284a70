/*
 * Feeds a recorded session to GameApp's frame loop in place of the clock and the machine's input,
 * then judges whether the run ended as recorded. open() checks the tape, makes the temporary
 * directory and rewrites the options; restore_saves() fills that directory and start() listens for
 * run ends. In each frame next_dt() comes first and input() second, both reading the tape through
 * cursors that only move forward. run_ended() notes the state at the awaited run end, and finish()
 * turns it into a message and an exit status.
 */
#include "app/playback.hpp"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "app/game_app.hpp"
#include "app/recorder.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/io/files.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/settings.hpp"

namespace vw::app {

using game::Settings;

namespace {
// Far beyond the longest session anyone plays (hours of changing frame times).
constexpr size_t MAX_REPLAY_BYTES = size_t(64) << 20;

bool refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "vortel-wizard: cannot play the replay %s: %s\n", path.c_str(),
                 why.c_str());
    return false;
}

bool read_tape(const std::string& path, io::Replay& tape) {
    std::string bytes;
    // Only a regular file: a FIFO would hold the start until something writes into it.
    int err = io::read_file(path, bytes, MAX_REPLAY_BYTES);
    if (err == EFBIG) return refuse(path, "longer than 64 MiB");
    if (err == EINVAL) return refuse(path, "not a file (a FIFO, a device or a socket)");
    if (err != 0) return refuse(path, std::strerror(err));
    io::ReplayParse result = io::parse_replay(bytes, Settings::GAME_VERSION_INFO, tape);
    if (result != io::ReplayParse::Ok) return refuse(path, io::replay_parse_text(result, tape));
    // A tape that parses can still hold values out of range, and input() later casts its codes to
    // enums without a test.
    std::string odd = Playback::unplayable(tape);
    if (!odd.empty()) return refuse(path, odd);
    return true;
}

// Only the game's own save files are restored: a name read from a file never picks a path.
bool known_save(const std::string& name) {
    for (const char* known : {Settings::SETTINGS_FILE, Settings::DATA_FILE, Settings::P_DATA_FILE})
        if (name == known) return true;
    return false;
}
} // namespace

std::string Playback::unplayable(const io::Replay& tape) {
    // The negated range also refuses a NaN frame time.
    for (const auto& f : tape.frames)
        if (!(f.dt >= 0.0 && f.dt <= GameApp::MAX_FRAME_TIME)) {
            char says[96];
            std::snprintf(says, sizeof says,
                          "it holds a frame time of %g s, where the game's clock gives 0 to %g s",
                          f.dt, GameApp::MAX_FRAME_TIME);
            return says;
        }
    if (tape.difficulty < 0 || tape.difficulty > 2)
        return "it starts at difficulty " + std::to_string(tape.difficulty) + ", not 0, 1 or 2";
    // Navigate serves as the highest code accepted: an input type added after it is refused until
    // this bound moves.
    for (const auto& in : tape.inputs)
        if (in.type > static_cast<uint8_t>(InputEvent::Type::Navigate))
            return "it holds an input of an unknown type (" + std::to_string(in.type) + ")";
    // These are the two kinds GameApp::apply hands to the recorder.
    for (const auto& a : tape.actions)
        if (a.kind != static_cast<uint8_t>(ScriptAction::Kind::Press) &&
            a.kind != static_cast<uint8_t>(ScriptAction::Kind::Slider))
            return "it holds a press of an unknown kind (" + std::to_string(a.kind) + ")";
    return {};
}

std::unique_ptr<Playback> Playback::open(Options& opts, const std::string& user_dir) {
    // "best" depends on the difficulty asked for, so this must run before opts.difficulty is
    // replaced by the tape's.
    std::string file = opts.replay == "last"   ? LAST_REPLAY
                       : opts.replay == "best" ? best_replay_name(opts.difficulty)
                                               : opts.replay;
    // A keyword was turned into a file name, which lives in the user directory; anything else is
    // used as the path it is.
    bool named = file != opts.replay;
    std::string path = named ? io::join_path(user_dir, file) : file;
    io::Replay tape;
    if (!read_tape(path, tape)) return nullptr;
    // Made only once the tape is accepted, so a refused recording leaves no directory behind.
    std::string dir;
    if (int err = io::make_temp_dir(dir)) {
        refuse(path, std::string("no temporary directory for its session: ") + std::strerror(err));
        return nullptr;
    }
    // GameApp keeps its own copy of the options, so it has to be constructed after this to run
    // with the recorded seed and difficulty.
    opts.seed = tape.seed;
    opts.start_run = tape.start_run;
    opts.fake_ads = tape.fake_ads;
    opts.difficulty = static_cast<int>(tape.difficulty);
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<Playback>(new Playback(std::move(tape), file, dir));
}

Playback::Playback(io::Replay tape, std::string file, std::string dir)
    : tape_(std::move(tape)), file_(std::move(file)), dir_(std::move(dir)) {
    // log_ points into tape_ and the loader is given the address of log_, so this object must stay
    // where it is until the destructor takes the log back.
    log_.replayed = &tape_.hand_overs;
    io::BackgroundLoad::set_hand_over_log(&log_);
}

Playback::~Playback() {
    io::BackgroundLoad::set_hand_over_log(nullptr);
    io::remove_tree(dir_);
}

void Playback::restore_saves(const io::SaveCipher& cipher) const {
    for (const auto& save : tape_.saves) {
        if (!known_save(save.name)) continue;
        std::string path = io::join_path(dir_, save.name);
        // A recorded read error is brought about again. For EFBIG the file gets MAX_FILE_BYTES + 1
        // zero bytes, one past the limit; for ENOENT nothing is written, so the file stays
        // missing.
        if (save.error == 0)
            cipher.write_file(path, save.plain);
        else if (save.error == EBADMSG)
            io::replace_file(path, ""); // opens as damaged again
        else if (save.error == EFBIG)
            io::replace_file(path, std::string(io::SaveCipher::MAX_FILE_BYTES + 1, '\0'));
        else if (save.error != ENOENT)
            io::make_dirs(path); // a read the system refused: a directory refuses every read
    }
}

void Playback::start() {
    // The recorded hand-overs decide what each frame sees; a worker waiting to be allowed a
    // stage would never catch up with them.
    io::BackgroundLoad::set_paced(false);
    TraceLine("replay")
        .str("state", "started")
        .str("file", file_)
        .integer("frames", static_cast<int64_t>(tape_.frame_count()));
    game::GAMESTATE->run_ended.connect([this] { run_ended(); });
}

// frames_given_ counts the calls that returned a time. With end_frame 100, the 101st call can
// still get one; the 102nd finds 101 > 100 and stops.
bool Playback::next_dt(double& dt) {
    // Past the recorded end frame that run end can no longer come on it: the playback has
    // diverged, however many frames the recording still holds.
    if (frames_given_ > tape_.end_frame) {
        ran_out_ = true;
        return false;
    }
    const auto& frames = tape_.frames;
    // Equal frame times are stored as one run with a count. With runs of 2 and 3 frames, the third
    // call finds 2 used and moves to the second run. A loop, not a single test, so that runs of
    // count 0 are passed over.
    while (frames_run_ < frames.size() && frames_used_ == frames[frames_run_].count) {
        ++frames_run_;
        frames_used_ = 0;
    }
    if (frames_run_ == frames.size()) {
        ran_out_ = true;
        return false;
    }
    ++frames_used_;
    ++frames_given_;
    dt = frames[frames_run_].dt;
    return true;
}

void Playback::input(uint64_t frame, SceneTree& tree, std::vector<InputEvent>& events) {
    events.clear();
    // The tape must be in frame order, as an entry for a later frame holds back those behind it.
    // Presses act on the tree at once and inputs are only queued, the same order GameApp::step
    // keeps for its script and events.
    for (; next_action_ < tape_.actions.size() && tape_.actions[next_action_].frame <= frame;
         ++next_action_) {
        const auto& a = tape_.actions[next_action_];
        ScriptAction act;
        act.kind = static_cast<ScriptAction::Kind>(a.kind);
        act.name = a.name;
        act.value = a.value;
        act_on_named_node(tree, act);
    }
    for (; next_input_ < tape_.inputs.size() && tape_.inputs[next_input_].frame <= frame;
         ++next_input_) {
        const auto& in = tape_.inputs[next_input_];
        InputEvent ev{static_cast<InputEvent::Type>(in.type), {in.x, in.y}, false};
        // The tape has one x, y pair for every type. For Navigate it is the direction, though the
        // initializer above puts it in position.
        if (ev.type == InputEvent::Type::Navigate) std::swap(ev.position, ev.direction);
        events.push_back(ev);
    }
}

void Playback::run_ended() {
    // A session can hold several runs. With run_ends 3, the first two ends return here and the
    // third is judged.
    if (++run_ends_ < tape_.run_ends) return;
    const game::GameState& gs = *game::GAMESTATE;
    over_ = true;
    end_frame_ = gs.tree()->frame_count();
    end_score_ = gs.stats.score;
    end_difficulty_ = static_cast<int64_t>(gs.rules.selected_difficulty);
    // The score is compared exactly, with no tolerance: a faithful playback repeats the same
    // arithmetic.
    same_end_ = end_frame_ == tape_.end_frame && end_score_ == tape_.score &&
                end_difficulty_ == tape_.run_difficulty;
}

int Playback::finish(uint64_t frames_played) {
    if (!over_ && !ran_out_) return 0;
    // A run end that never came counts as diverged; same_end_ has a meaning only once over_ is
    // set.
    bool diverged = !over_ || !same_end_;
    TraceLine("replay")
        .str("state", diverged ? "diverged" : "ended")
        .str("file", file_)
        .integer("frames", static_cast<int64_t>(frames_played));
    if (!diverged) return 0;
    // Three ways to diverge: the run ended differently, it was still going after the recorded end
    // frame, or the tape ran short. With end_frame 100, 101 frames given is the second case and
    // fewer is the third.
    if (over_)
        std::fprintf(stderr,
                     "vortel-wizard: the replay %s diverged: its run ended on score %g at frame "
                     "%" PRIu64 " at difficulty %" PRId64 ", the recorded one on %g at frame "
                     "%" PRIu32 " at difficulty %" PRId64 "\n",
                     file_.c_str(), end_score_, end_frame_, end_difficulty_, tape_.score,
                     tape_.end_frame, tape_.run_difficulty);
    else if (frames_given_ > tape_.end_frame)
        std::fprintf(stderr,
                     "vortel-wizard: the replay %s diverged: its run had not ended by frame "
                     "%" PRIu32 ", where the recorded one did\n",
                     file_.c_str(), tape_.end_frame);
    else
        std::fprintf(stderr,
                     "vortel-wizard: the replay %s diverged: its %" PRIu32
                     " frames ran out before the recorded run end\n",
                     file_.c_str(), static_cast<uint32_t>(tape_.frame_count()));
    // GameApp keeps the larger of this and its own status, so a 2 from a failed trace stands.
    return 1;
}

} // namespace vw::app
