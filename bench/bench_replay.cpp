#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/recorder.hpp"
#include "engine/io/files.hpp"
#include "engine/io/replay_file.hpp"
#include "game/globals/settings.hpp"

using namespace vw;

namespace {
// Ten minutes in a window: the frame time changes every frame, a tap every half second.
constexpr int64_t SESSION_FRAMES = 60 * 60 * 10;

double frame_time(int64_t f) {
    return 0.016 + 0.0001 * static_cast<double>(f % 13);
}

struct Dir {
    std::string path;
    Dir() { io::make_temp_dir(path); }
    ~Dir() { io::remove_tree(path); }
};

void record_session(app::Recorder& rec, int64_t frames) {
    std::vector<InputEvent> tap{{InputEvent::Type::TouchDown, {640, 360}, false}}, none;
    for (int64_t f = 0; f < frames; ++f)
        rec.frame(static_cast<uint64_t>(f), frame_time(f), f % 30 == 0 ? tap : none);
}
} // namespace

// What recording adds to a frame in play.
static void BM_RecordFrame(benchmark::State& state) {
    Dir dir;
    app::Options opts;
    opts.seed = 1;
    app::Recorder rec(opts, dir.path, game::make_file_cipher("bench"));
    std::vector<InputEvent> tap{{InputEvent::Type::TouchDown, {640, 360}, false}}, none;
    int64_t f = 0;
    for (auto _ : state) {
        rec.frame(static_cast<uint64_t>(f), frame_time(f), f % 30 == 0 ? tap : none);
        ++f;
    }
}
BENCHMARK(BM_RecordFrame)->Iterations(SESSION_FRAMES);

// What a run end of a ten-minute windowed session costs: the file made and replaced on disk.
static void BM_WriteTenMinuteReplay(benchmark::State& state) {
    Dir dir;
    app::Options opts;
    opts.seed = 1;
    app::Recorder rec(opts, dir.path, game::make_file_cipher("bench"));
    record_session(rec, SESSION_FRAMES);
    std::string path = io::join_path(dir.path, app::LAST_REPLAY);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string file = io::replay_bytes(rec.tape());
        bytes = file.size();
        io::replace_file(path, file);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteTenMinuteReplay)->Unit(benchmark::kMillisecond);
