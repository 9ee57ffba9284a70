#include "engine/audio/sound.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vw::audio {

double playable_pitch(double pitch) {
    if (!std::isfinite(pitch)) return 1.0;
    return std::clamp(pitch, SoundData::MIN_PITCH, SoundData::MAX_PITCH);
}

double SoundData::seconds(double pitch) const {
    return static_cast<double>(pitched_frames(pcm.frames(), pitch)) / SAMPLE_RATE;
}

Sound load_sound_file(const std::string& path, std::string& error) {
    Pcm pcm;
    if (!decode_wav_file(path, pcm, error)) return nullptr;
    return std::make_shared<const SoundData>(SoundData{std::move(pcm), path});
}

Music load_music_file(const std::string& path, std::string& error) {
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (!in) {
        error = SDL_GetError();
        return nullptr;
    }
    auto music = std::make_shared<MusicData>();
    music->path = path;
    Sint64 size = SDL_RWsize(in);
    if (size > 0) {
        music->bytes.resize(static_cast<size_t>(size));
        if (SDL_RWread(in, music->bytes.data(), 1, music->bytes.size()) != music->bytes.size())
            music->bytes.clear();
    }
    SDL_RWclose(in);
    if (music->bytes.size() < 4 || std::memcmp(music->bytes.data(), "OggS", 4) != 0) {
        error = "not an Ogg stream";
        return nullptr;
    }
    return music;
}

} // namespace vw::audio
