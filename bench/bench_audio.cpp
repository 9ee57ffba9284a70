/*
 * Times sound at three points: rendering one buffer, loading the effects at start-up, and playing
 * an effect within a frame. The last two read generated tones from one shared directory and use a
 * null output, so no sound device enters the figures.
 */
#include <benchmark/benchmark.h>

#include "engine/audio/pcm.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/globals/audio.hpp"
#include "tests/support/audio_files.hpp"

using namespace vw;

namespace {
// A catalogue of half-second effects, about the length of the game's own.
const test::TempDir& catalogue() {
    static test::TempDir dir;
    // The static initialiser writes the files on the first call only; later calls return the same
    // directory.
    static bool made = [] {
        for (auto& e : game::Audio::available_sounds())
            test::write_tone_wav(std::filesystem::path(dir.path()) / e.path, 0.5, 44100);
        return true;
    }();
    (void)made;
    return dir;
}
} // namespace

// What the device's thread spends on one playing effect per buffer of 1,024 frames (23 ms).
static void BM_RenderPitchedDeviceBuffer(benchmark::State& state) {
    audio::Pcm pcm;
    pcm.samples.assign(audio::SAMPLE_RATE / 2 * audio::CHANNELS, 1000);
    std::vector<int16_t> out(1024 * audio::CHANNELS);
    for (auto _ : state) {
        // Starting again at 0 makes each pass render the same opening stretch instead of running
        // on to the end of the effect.
        double pos = 0.0;
        audio::render_pitched(pcm, 0.93, pos, out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RenderPitchedDeviceBuffer)->Unit(benchmark::kMicrosecond);

static void BM_AudioStartupLoad(benchmark::State& state) {
    // Fetched before the loop, so writing the tones is not timed.
    std::string dir = catalogue().path();
    for (auto _ : state) {
        game::Audio audio(std::make_unique<audio::NullOutput>(), dir);
        benchmark::DoNotOptimize(&audio);
    }
}
BENCHMARK(BM_AudioStartupLoad)->Unit(benchmark::kMillisecond);

static void BM_PlayFxRandomPitch(benchmark::State& state) {
    SceneTree tree;
    auto* audio = tree.root()->make_child<game::Audio>(std::make_unique<audio::NullOutput>(),
                                                       catalogue().path());
    for (auto _ : state) {
        audio->play_fx(game::Fx::spell_hit0);
        // The frame is timed together with the call that plays the effect.
        tree.frame(1.0 / 60);
    }
}
BENCHMARK(BM_PlayFxRandomPitch)->Unit(benchmark::kMicrosecond);
