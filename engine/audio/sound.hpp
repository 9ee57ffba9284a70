#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/pcm.hpp"

namespace vw::audio {

// A decoded effect. It plays at any pitch: the device resamples it as it plays.
struct SoundData {
    static constexpr double MIN_PITCH = 0.25;
    static constexpr double MAX_PITCH = 4.0;

    Pcm pcm;
    std::string path;

    // Length in seconds when played at `pitch` (a playable_pitch).
    double seconds(double pitch) const;
};

using Sound = std::shared_ptr<const SoundData>;

// The pitch a sound is played at: a non-finite one is 1, the rest is held to [MIN, MAX].
double playable_pitch(double pitch);

// Null with `error` set when the file is missing or is not a sound.
Sound load_sound_file(const std::string& path, std::string& error);

// A music track: a file read and decoded by the mixer bit by bit while it plays, so a track
// costs nothing until it is heard.
struct MusicData {
    std::string path; // the file on disk
};
using Music = std::shared_ptr<const MusicData>;

// Null with `error` set when the file is missing or does not begin as an Ogg stream.
Music load_music_file(const std::string& path, std::string& error);

} // namespace vw::audio
