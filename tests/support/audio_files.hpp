#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/trace.hpp"

#include "tests/support/temp_dir.hpp"
#include "tests/support/trace_capture.hpp"

namespace vw::test {

// A mono 16-bit sine WAV: a sound whose every sample but the first is audible.
inline void write_tone_wav(const std::filesystem::path& path, double seconds, int rate = 22050) {
    std::filesystem::create_directories(path.parent_path());
    auto frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate))));
}

} // namespace vw::test
