/*
 * Loads effects and music in two ways: an effect is decoded into memory at once, while a track is
 * only checked for its signature and kept as a path.
 */
#include "engine/audio/sound.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/io/asset_path.hpp"

namespace vw::audio {

double playable_pitch(double pitch) {
    // Tested first because clamp would let NaN through and turn infinity into MAX_PITCH.
    if (!std::isfinite(pitch)) return 1.0;
    return std::clamp(pitch, SoundData::MIN_PITCH, SoundData::MAX_PITCH);
}

// Counts whole output frames: 44100 frames at pitch 2 become 22050, or 0.5 s.
double SoundData::seconds(double pitch) const {
    return static_cast<double>(pitched_frames(pcm.frames(), pitch)) / SAMPLE_RATE;
}

Sound load_sound_file(const std::string& path, std::string& error) {
    Pcm pcm;
    if (!decode_wav_file(io::asset_path(path), pcm, error)) return nullptr;
    return std::make_shared<const SoundData>(SoundData{std::move(pcm), path});
}

Music load_music_file(const std::string& path, std::string& error) {
    std::string file = io::asset_path(path);
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) {
        error = SDL_GetError();
        return nullptr;
    }
    char magic[4] = {};
    // A file shorter than four bytes fails the read count and is refused too.
    bool ogg = SDL_RWread(in, magic, 1, sizeof magic) == sizeof magic &&
               std::memcmp(magic, "OggS", sizeof magic) == 0;
    SDL_RWclose(in);
    if (!ogg) {
        error = "not an Ogg stream";
        return nullptr;
    }
    return std::make_shared<const MusicData>(MusicData{std::move(file)});
}

} // namespace vw::audio
