#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vw::io {

// Everything a session needs to be played again exactly: what it started from (seeds, what the
// save files held), what came from outside each frame (elapsed time, input, named presses, how
// far a loading worker had got) and how it ended. The engine's and the game's own codes (input
// types, action kinds) are stored as numbers; a recording plays back only in the version that
// made it, so they mean the same there.
struct Replay {
    // A save file as the session found it: its plain content, or the error its read gave.
    struct SaveFile {
        std::string name;
        int32_t error = 0;
        std::string plain;
    };
    // A run of frames with the same elapsed time.
    struct Frames {
        uint32_t count = 0;
        double dt = 0.0;
    };
    // An input event, on the frame that dispatched it.
    struct Input {
        uint32_t frame = 0;
        uint8_t type = 0;
        double x = 0.0;
        double y = 0.0;
    };
    // A press or slider step of a control by name, on the frame it was made before the update.
    struct Action {
        uint32_t frame = 0;
        uint8_t kind = 0;
        double value = 0.0;
        std::string name;
    };

    std::string game_version;
    // The session's seed: the gameplay generator's first reseed and the seed of every other
    // generator of the session, which derive theirs from it.
    uint64_t seed = 0;
    bool start_run = false;
    bool fake_ads = false;
    int64_t difficulty = 1; // the difficulty a start without the title plays
    std::vector<SaveFile> saves;
    std::vector<Frames> frames;
    std::vector<Input> inputs;
    std::vector<Action> actions;
    std::vector<uint32_t> hand_overs; // reports each take of a loading worker handed over
    // The end it is kept for: the number of run ends seen, the frame of the last one, its score
    // and difficulty.
    uint32_t run_ends = 0;
    uint32_t end_frame = 0;
    double score = 0.0;
    int64_t run_difficulty = 0;

    uint64_t frame_count() const;
};

// The file: "VWREPLAY", a format number, the fields above in order (integers little-endian,
// reals as IEEE-754 bits, strings and lists with a 32-bit count first), then a 16-byte BLAKE2b
// hash of all the bytes before it.
std::string replay_bytes(const Replay& r);

enum class ReplayParse { Ok, NotReplay, OtherFormat, Damaged, OtherVersion };
// Reads a whole file; a file of another game version is refused as OtherVersion once its hash
// has been found good.
ReplayParse parse_replay(std::string_view bytes, std::string_view game_version, Replay& out);
// One line for a refusal, e.g. "damaged (cut short or altered)".
std::string replay_parse_text(ReplayParse result, const Replay& read);

} // namespace vw::io
