#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vw::audio {

// The one sample format the mixer runs at. Everything is converted to it once, at load time, so a
// device that comes and goes never invalidates a decoded sound; only a mono sound stays mono, in
// half the memory, and is heard the same on both sides.
constexpr int SAMPLE_RATE = 44100;
constexpr int CHANNELS = 2;

// Interleaved signed 16-bit frames of `channels` (1 or CHANNELS) samples at SAMPLE_RATE.
struct Pcm {
    std::vector<int16_t> samples;
    int channels = CHANNELS;
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    double seconds() const { return static_cast<double>(frames()) / SAMPLE_RATE; }
};

// Decodes a WAV file into the mixer format; false with `error` set when it is missing or damaged.
bool decode_wav_file(const std::string& path, Pcm& out, std::string& error);

// How many frames `frames` of sound last when played `pitch` (> 0) times faster.
size_t pitched_frames(size_t frames, double pitch);

// Writes `count` frames of CHANNELS samples of `in` played `pitch` times faster, reading from frame
// `pos` on, and moves `pos` on by `count` × `pitch`; past the end of `in` it writes silence. The
// device calls it as it plays, so an effect sounds at any pitch without a copy made beforehand.
// Cubic (Catmull-Rom) interpolation keeps the high end clean at the small ratios effects use.
void render_pitched(const Pcm& in, double pitch, double& pos, int16_t* out, size_t count);

} // namespace vw::audio
