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
    static bool made = [] {
        for (auto& e : game::Audio::available_sounds())
            test::write_tone_wav(std::filesystem::path(dir.path()) / e.path, 0.5, 44100);
        return true;
    }();
    (void)made;
    return dir;
}
} // namespace

static void BM_ResampleHalfSecondEffect(benchmark::State& state) {
    audio::Pcm pcm;
    pcm.samples.assign(audio::SAMPLE_RATE / 2 * audio::CHANNELS, 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(audio::resample(pcm, 0.93));
}
BENCHMARK(BM_ResampleHalfSecondEffect)->Unit(benchmark::kMicrosecond);

static void BM_AudioStartupLoad(benchmark::State& state) {
    std::string dir = catalogue().path();
    for (auto _ : state) {
        game::Audio audio(true, dir);
        benchmark::DoNotOptimize(&audio);
    }
}
BENCHMARK(BM_AudioStartupLoad)->Unit(benchmark::kMillisecond);

static void BM_PlayFxRandomPitch(benchmark::State& state) {
    SceneTree tree;
    auto* audio = tree.root()->make_child<game::Audio>(true, catalogue().path());
    for (auto _ : state) {
        audio->play_fx("spell_hit0");
        tree.frame(1.0 / 60);
    }
}
BENCHMARK(BM_PlayFxRandomPitch)->Unit(benchmark::kMicrosecond);
