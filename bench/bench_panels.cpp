// A frame over the title with each panel open, against the title alone: the frame's logic and
// its draw list, as the game's frame loop makes them. Goal: a panel at most 10 % above the title.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_app.hpp"
#include "app/services.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/io/user_dir.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/title_screen.hpp"

using namespace vw;

namespace {
// A fixed 60 Hz step, so the work in one iteration does not depend on how fast the machine runs.
constexpr double DT = 1.0 / 60.0;

// A title scene with its services in a throwaway directory. Once constructed it has already run
// its warm-up, and a frame steps the tree before drawing it, so the queue shows the state just
// computed.
struct TitleBench {
    std::string dir;
    SceneTree tree;
    RenderQueue queue;
    game::TitleScreen* title;

    // `panel_button` names the node to press; null leaves the title alone, which gives the
    // baseline.
    explicit TitleBench(const char* panel_button) {
        // mkdtemp fills in the six X's in place, so it needs a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "vw_bench_XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        app::create_services(tree, dir, game::make_file_cipher(io::device_id(dir)), true, 1);
        auto scene = std::make_unique<Node2D>("main");
        title = scene->make_child<game::TitleScreen>("http://127.0.0.1:1/version.html");
        tree.set_current_scene(std::move(scene));
        if (panel_button) {
            app::ScriptAction press;
            press.kind = app::ScriptAction::Kind::Press;
            press.name = panel_button;
            app::act_on_named_node(tree, press);
        }
        // 120 steps of 1/60 s are 2 s of scene time, spent before any timing starts.
        for (int i = 0; i < 120; ++i) // past the opening fade
            frame();
    }
    // The scene is let go before the directory its services were given is deleted.
    ~TitleBench() {
        tree.set_current_scene(nullptr);
        std::filesystem::remove_all(dir);
    }
    void frame() {
        tree.frame(DT);
        render_tree(tree, queue);
    }
};

void run(benchmark::State& state, const char* panel_button) {
    TitleBench b(panel_button);
    for (auto _ : state) {
        b.frame();
        benchmark::DoNotOptimize(b.queue.commands().data());
    }
    // Read after the loop: the queue as the last timed frame left it.
    state.counters["commands"] = static_cast<double>(b.queue.commands().size());
}
} // namespace

static void BM_TitleFrame(benchmark::State& state) {
    run(state, nullptr);
}
static void BM_InfoPanelFrame(benchmark::State& state) {
    run(state, "info_btn");
}
static void BM_SettingsPanelFrame(benchmark::State& state) {
    run(state, "settings_btn");
}
static void BM_WardrobeFrame(benchmark::State& state) {
    run(state, "wizard_real_ward_btn");
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InfoPanelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsPanelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WardrobeFrame)->Unit(benchmark::kMicrosecond);
