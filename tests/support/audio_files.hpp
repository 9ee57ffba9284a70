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

// A fresh directory under the system's temporary one, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("vw_audio_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                std::to_string(std::rand()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Sends the trace to a file for the guard's life; lines() reads what was written so far.
struct TraceCapture {
    TempDir dir;
    std::string file = (dir.path / "trace.jsonl").string();
    TraceCapture() { Trace::get().open(file); }
    ~TraceCapture() { Trace::get().close(); }
    std::vector<nlohmann::json> lines(const std::string& ev = {}) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (ev.empty() || j["ev"] == ev) out.push_back(j);
        }
        return out;
    }
};

} // namespace vw::test
