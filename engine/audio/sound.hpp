#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/pcm.hpp"

struct Mix_Chunk;

namespace vw::audio {

// A decoded effect and its resampled copies. Pitches are rounded to PITCH_STEP, so a sound holds
// at most one copy per step it was ever played at, made the first time that step is asked for.
class SoundData {
  public:
    static constexpr double PITCH_STEP = 0.01;
    static constexpr double MIN_PITCH = 0.25;
    static constexpr double MAX_PITCH = 4.0;

    explicit SoundData(Pcm pcm, std::string path = {});
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    const std::string& path() const { return path_; }
    // The copy played for `pitch` (1.0 is the original). Never null.
    Mix_Chunk* chunk(double pitch);
    // Length in seconds when played at `pitch`.
    double seconds(double pitch);
    // Makes the copies for every step in [from, to] now, so that play never resamples.
    void prepare(double from, double to);

  private:
    struct Variant;
    Variant& variant(double pitch);

    std::string path_;
    std::map<int, std::unique_ptr<Variant>> variants_;
};

using Sound = std::shared_ptr<SoundData>;

// Null with `error` set when the file is missing or is not a sound.
Sound load_sound_file(const std::string& path, std::string& error);

// A music track: the file's bytes, streamed and decoded by the mixer while it plays.
struct MusicData {
    std::string path;
    std::vector<uint8_t> bytes;
};
using Music = std::shared_ptr<const MusicData>;

// Null with `error` set when the file is missing or is not an Ogg Vorbis stream.
Music load_music_file(const std::string& path, std::string& error);

} // namespace vw::audio
