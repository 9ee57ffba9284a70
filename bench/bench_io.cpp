#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/io/user_dir.hpp"
#include "game/globals/settings.hpp"

using namespace vw;

namespace {
// A data directory beside the other temporary files, on the disk the player's would be on.
struct BenchDir {
    std::string path;
    BenchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vw_bench_XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~BenchDir() { std::filesystem::remove_all(path); }
};

game::Progress progress;

std::unique_ptr<game::Settings> make_settings(const std::string& dir) {
    return std::make_unique<game::Settings>(dir, game::make_file_cipher(io::device_id(dir)),
                                            progress);
}
} // namespace

// The volume sliders save on every step.
static void BM_SaveSettings(benchmark::State& state) {
    BenchDir dir;
    auto s = make_settings(dir.path);
    for (auto _ : state) {
        s->s_music_volume += 0.001;
        s->save_settings();
    }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

// Start-up: the service derives its key and reads all three files.
static void BM_StartUpLoad(benchmark::State& state) {
    BenchDir dir;
    make_settings(dir.path)->start_up(); // writes the three files
    for (auto _ : state) {
        auto s = make_settings(dir.path);
        s->start_up();
        benchmark::DoNotOptimize(s->hats_equipped.data());
    }
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMicrosecond);
