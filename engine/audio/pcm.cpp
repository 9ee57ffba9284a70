/*
 * Turns WAV files into the mixer's sample format and resamples them while they play. Loading
 * converts rate, sample type and channel count once; playback then walks the samples with a
 * fractional position that the caller keeps between calls, so consecutive buffers join without a
 * gap.
 */
#include "engine/audio/pcm.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vw::audio {

namespace {
bool convert(const SDL_AudioSpec& spec, const Uint8* data, Uint32 len, Pcm& out) {
    out.channels = spec.channels == 1 ? 1 : CHANNELS;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                          static_cast<Uint8>(out.channels), SAMPLE_RATE) < 0)
        return false;
    cvt.len = static_cast<int>(len);
    // SDL converts in place, so the buffer is sized for the largest intermediate stage, len ×
    // len_mult, and not just for the input.
    std::vector<Uint8> work(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult));
    std::copy(data, data + len, work.begin());
    cvt.buf = work.data();
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    auto channels = static_cast<size_t>(out.channels);
    // The division drops a trailing partial frame: 4102 bytes of stereo give 1025 frames, so 2050
    // samples.
    out.samples.resize(static_cast<size_t>(cvt.len_cvt) / (sizeof(int16_t) * channels) * channels);
    std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(int16_t));
    return true;
}

// Frames outside the sound repeat its first or last one, which gives the interpolation neighbours
// at both edges. The sound must hold at least one frame.
float sample_at(const Pcm& in, long frame, int ch) {
    long last = static_cast<long>(in.frames()) - 1;
    frame = std::clamp(frame, 0L, last);
    return in.samples[static_cast<size_t>(frame * in.channels + ch)];
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape its slope.
float catmull_rom(float p0, float p1, float p2, float p3, float t) {
    float a = -0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3;
    float b = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
    float c = -0.5f * p0 + 0.5f * p2;
    return ((a * t + b) * t + c) * t + p1;
}
} // namespace

bool decode_wav_file(const std::string& path, Pcm& out, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &len)) {
        error = SDL_GetError();
        return false;
    }
    bool ok = convert(spec, data, len, out);
    SDL_FreeWAV(data);
    if (!ok) error = SDL_GetError();
    return ok;
}

// Rounds up so that the last fraction is still heard: 1000 frames at pitch 1.5 last 667.
size_t pitched_frames(size_t frames, double pitch) {
    return static_cast<size_t>(std::ceil(static_cast<double>(frames) / pitch));
}

void render_pitched(const Pcm& in, double pitch, double& pos, int16_t* out, size_t count) {
    auto end = static_cast<double>(in.frames());
    for (size_t i = 0; i < count; ++i, pos += pitch) {
        int16_t* frame = out + i * CHANNELS;
        // An empty sound always ends up here, so sample_at never sees one.
        if (pos >= end) {
            std::fill(frame, frame + CHANNELS, int16_t{0});
            continue;
        }
        auto f = static_cast<long>(pos);
        auto t = static_cast<float>(pos - static_cast<double>(f));
        for (int ch = 0; ch < in.channels; ++ch) {
            float v = catmull_rom(sample_at(in, f - 1, ch), sample_at(in, f, ch),
                                  sample_at(in, f + 1, ch), sample_at(in, f + 2, ch), t);
            // The cubic can overshoot its input samples, so it is clamped before the cast to 16
            // bits.
            frame[ch] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
        }
        // Copies a mono sample to the other side; for stereo the range is empty.
        std::fill(frame + in.channels, frame + CHANNELS, frame[0]);
    }
}

} // namespace vw::audio
