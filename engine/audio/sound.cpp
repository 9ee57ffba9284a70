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

SoundData::SoundData(Pcm pcm, std::string path)
    : path_(std::move(path)), original_(std::make_unique<Variant>(std::move(pcm))) {}

SoundData::~SoundData() = default;

// Made here only when asked before the worker's copies arrived, or for an unusual pitch.
SoundData::Variant& SoundData::variant(double pitch) {
    int step = step_of(pitch);
    if (step == UNIT_STEP) return *original_;
    auto it = variants_.find(step);
    if (it != variants_.end()) return *it->second;
    auto made = std::make_unique<Variant>(resample(original_->pcm, step * PITCH_STEP));
    return *variants_.emplace(step, std::move(made)).first->second;
}

Mix_Chunk* SoundData::chunk(double pitch) {
    return &variant(pitch).chunk;
}

double SoundData::seconds(double pitch) {
    return variant(pitch).pcm.seconds();
}

SoundData::Prepared SoundData::make_pitches(double from, double to) const {
    Prepared out;
    for (int step = step_of(from); step <= step_of(to); ++step)
        if (step != UNIT_STEP) out.emplace_back(step, resample(original_->pcm, step * PITCH_STEP));
    return out;
}

void SoundData::adopt(Prepared prepared) {
    // A copy already made stays: a playing channel may be reading it.
    for (auto& [step, pcm] : prepared)
        if (!variants_.count(step))
            variants_.emplace(step, std::make_unique<Variant>(std::move(pcm)));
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
