#include "engine/audio/sound.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vw::audio {

struct SoundData::Variant {
    Pcm pcm;
    Mix_Chunk chunk{};
    explicit Variant(Pcm p) : pcm(std::move(p)) {
        // The mixer only reads these bytes; ownership stays with `pcm` (allocated = 0).
        chunk.abuf = reinterpret_cast<Uint8*>(pcm.samples.data());
        chunk.alen = static_cast<Uint32>(pcm.samples.size() * sizeof(int16_t));
        chunk.volume = MIX_MAX_VOLUME;
    }
};

namespace {
int step_of(double pitch) {
    if (!std::isfinite(pitch)) pitch = 1.0;
    pitch = std::clamp(pitch, SoundData::MIN_PITCH, SoundData::MAX_PITCH);
    return static_cast<int>(std::lround(pitch / SoundData::PITCH_STEP));
}
const int UNIT_STEP = step_of(1.0);
} // namespace

SoundData::SoundData(Pcm pcm, std::string path) : path_(std::move(path)) {
    variants_.emplace(UNIT_STEP, std::make_unique<Variant>(std::move(pcm)));
}

SoundData::~SoundData() = default;

SoundData::Variant& SoundData::variant(double pitch) {
    int step = step_of(pitch);
    auto it = variants_.find(step);
    if (it != variants_.end()) return *it->second;
    const Pcm& base = variants_.at(UNIT_STEP)->pcm;
    auto made = std::make_unique<Variant>(resample(base, step * PITCH_STEP));
    return *variants_.emplace(step, std::move(made)).first->second;
}

Mix_Chunk* SoundData::chunk(double pitch) {
    return &variant(pitch).chunk;
}

double SoundData::seconds(double pitch) {
    return variant(pitch).pcm.seconds();
}

void SoundData::prepare(double from, double to) {
    for (int s = step_of(from); s <= step_of(to); ++s)
        variant(s * PITCH_STEP);
}

Sound load_sound_file(const std::string& path, std::string& error) {
    Pcm pcm;
    if (!decode_wav_file(path, pcm, error)) return nullptr;
    return std::make_shared<SoundData>(std::move(pcm), path);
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
