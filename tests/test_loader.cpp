/*
 * Checks scene loading at three levels: a StagedLoader polled by hand, a BackgroundLoad that runs
 * one on a worker thread, and the BgLoad node that drives the overlay, signals and hand-over
 * inside a SceneTree. Small generated pictures serve as the files to decode, and captured trace
 * lines prove in which order and frame things happened. The asset registry, pacing flag, late-file
 * list and resource cache are global, so a test that changes pacing or late files puts them back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/background_load.hpp"
#include "engine/io/late_files.hpp"
#include "engine/io/resource_cache.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/popups.hpp"
#include "support/trace_capture.hpp"

using namespace vw;
using namespace vw::game;
namespace fs = std::filesystem;

namespace {
// The picture is size by size pixels, so its width alone later tells which file was decoded. The
// returned path is also the key by which the tests look for the texture.
std::string write_png(const fs::path& dir, const std::string& name, int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xff3366ffu);
    std::string path = (dir / name).string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// Three pictures on disk and the assets made of them.
struct Assets {
    // The process id keeps test programs running side by side out of each other's directory.
    // Within one process the path is the same each time, so two Assets must not be alive together:
    // the first one destroyed would delete the other's files.
    fs::path dir = fs::temp_directory_path() / ("vw_loader_" + std::to_string(::getpid()));
    std::vector<std::string> files;
    Assets() {
        fs::create_directories(dir);
        for (int i = 0; i < 3; ++i)
            files.push_back(write_png(dir, "pic" + std::to_string(i) + ".png", 8 + i));
        // The factory looks for the third picture in the cache when the scene is instanced and
        // changes the node's name if it is absent. A node still called "hat" therefore proves the
        // pictures were cached first. The path is captured by value because the registration
        // outlives this object.
        io::register_scene_asset("test/three", {files, [f = files[2]] {
                                                    auto n = std::make_unique<Node>("hat");
                                                    if (!io::resource_cache().texture(f))
                                                        n->set_name("hat without its picture");
                                                    return n;
                                                }});
        // The missing file sits between two good ones, so the load fails after one success and
        // with work still left.
        io::register_scene_asset("test/broken",
                                 {{files[0], (dir / "missing.png").string(), files[1]},
                                  [] { return std::make_unique<Node>("never"); }});
    }
    ~Assets() { fs::remove_all(dir); }
};

// Members are destroyed in reverse order, so the tree, and the loader in it, go before the picture
// directory does. host and loader are plain pointers to nodes in the tree and are never deleted
// here.
struct LoaderFixture : ::testing::Test {
    Assets assets;
    SceneTree tree;
    GameState* host;
    BgLoad* loader;
    test::TraceCapture capture;

    LoaderFixture() {
        host = tree.root()->make_child<GameState>();
        loader = tree.root()->make_child<BgLoad>();
        tree.set_current_scene(std::make_unique<Node>("main"));
    }
    // A frame as the headless app runs it.
    void frame() {
        // Set before the tree runs, so that events traced during the frame carry its number.
        Trace::get().set_frame(tree.frame_count());
        tree.frame(1.0 / 60.0);
        // Waiting here lets the worker finish its stage before the next frame starts, which makes
        // the progress the same on each run however fast the decoding is.
        io::BackgroundLoad::wait_all_stages();
    }
    // Frames until the load has been handed over; a hang fails instead of blocking.
    void run_load() {
        for (int i = 0; i < 100 && loader->loading(); ++i)
            frame();
        // A fatal gtest assertion needs a void function and leaves only this helper, not the test
        // that called it.
        ASSERT_FALSE(loader->loading());
    }
};
} // namespace

TEST(StagedLoader, DecodesOneFileAStage) {
    Assets assets;
    io::StagedLoader l("test/three");
    ASSERT_TRUE(l.opened());
    EXPECT_EQ(l.stage_count(), 3);
    // With three files, the first two polls return Continue and the third, which decodes the last
    // file, returns Finished.
    EXPECT_EQ(l.poll(), io::StagedLoader::Status::Continue);
    EXPECT_EQ(l.stage(), 1);
    EXPECT_EQ(l.poll(), io::StagedLoader::Status::Continue);
    EXPECT_EQ(l.poll(), io::StagedLoader::Status::Finished);
    ASSERT_NE(l.scene(), nullptr);
    EXPECT_EQ(l.scene()->resources().size(), 3u);
    // Index 1 is pic1.png, made 8 + 1 = 9 pixels wide.
    EXPECT_EQ(l.scene()->resources()[1].second->width, 9);

    // An unregistered name shows up as a loader that did not open: it has no stages and its first
    // poll fails.
    io::StagedLoader unknown("Env/nowhere");
    EXPECT_FALSE(unknown.opened());
    EXPECT_EQ(unknown.stage_count(), 0);
    EXPECT_EQ(unknown.poll(), io::StagedLoader::Status::Failed);
}

TEST(BackgroundLoad, ReportsCountThenEachStageThenTheEnd) {
    Assets assets;
    io::BackgroundLoad load{io::StagedLoader("test/three")};
    std::vector<io::BackgroundLoad::Report> got;
    // Plays the owner's side of the paced exchange: wait for the stage, collect its reports, then
    // allow the next. Reports add up in got over the passes, and the join on Done comes before
    // result() is asked again. The limit of 10 passes ends the loop if no result appears.
    for (int i = 0; i < 10 && !load.result(); ++i) {
        load.wait_stage();
        load.take_reports(got);
        if (!got.empty() && got.back().kind == io::BackgroundLoad::Report::Kind::Done) load.join();
        load.allow_stage();
    }
    using K = io::BackgroundLoad::Report::Kind;
    std::vector<std::pair<K, int>> seq;
    for (auto& r : got)
        seq.emplace_back(r.kind, r.value);
    // Stage values count from 0, so three files give 0, 1 and 2; Done carries 1 for this
    // successful load.
    EXPECT_EQ(seq,
              (std::vector<std::pair<K, int>>{
                  {K::StageCount, 3}, {K::Stage, 0}, {K::Stage, 1}, {K::Stage, 2}, {K::Done, 1}}));
    EXPECT_NE(load.result(), nullptr);
}

TEST(BackgroundLoad, UnpacedTheWorkerRunsToTheEndOnItsOwn) {
    Assets assets;
    // The flag belongs to the class, not to one load. It is cleared before the load is built
    // because nobody calls allow_stage() here, and a paced worker would wait for it.
    io::BackgroundLoad::set_paced(false);
    io::BackgroundLoad load{io::StagedLoader("test/three")};
    load.join();
    io::BackgroundLoad::set_paced(true);
    std::vector<io::BackgroundLoad::Report> got;
    load.take_reports(got);
    ASSERT_EQ(got.size(), 5u) << "the count, three stages and the end";
    EXPECT_EQ(got.back().value, 1);
    EXPECT_NE(load.result(), nullptr);
}

// Unpaced, a second worker decodes from the last file back: the scene still holds every picture
// in the order of its files, and a missing one still fails the load.
TEST(BackgroundLoad, UnpacedTwoWorkersHandOverEveryPictureInOrder) {
    Assets assets;
    io::BackgroundLoad::set_paced(false);
    io::BackgroundLoad whole{io::StagedLoader("test/three")};
    io::BackgroundLoad broken{io::StagedLoader("test/broken")};
    whole.join();
    broken.join();
    // Restored before the first ASSERT, so a failing check cannot leave later tests unpaced.
    io::BackgroundLoad::set_paced(true);
    ASSERT_NE(whole.result(), nullptr);
    const auto& pictures = whole.result()->resources();
    ASSERT_EQ(pictures.size(), 3u);
    // Path and width are checked together: entry i must be file i and hold the picture of 8 + i
    // pixels, whichever worker decoded it.
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].first, assets.files[i]);
        ASSERT_NE(pictures[i].second, nullptr);
        EXPECT_EQ(pictures[i].second->width, 8 + static_cast<int>(i));
    }
    EXPECT_EQ(broken.result(), nullptr);
}

TEST(BackgroundLoad, LeavingMidLoadStopsAndJoinsTheWorker) {
    Assets assets;
    auto load = std::make_unique<io::BackgroundLoad>(io::StagedLoader("test/three"));
    load->wait_stage();
    // Lets the worker go on, so the destructor may meet it anywhere in the following stage.
    load->allow_stage();
    load.reset(); // must return: the worker is told to stop and joined
    SUCCEED();
}

TEST_F(LoaderFixture, HatSceneLoadShowsProgressInOrderThenHandsOver) {
    std::shared_ptr<io::PackedScene> hat;
    loader->hat_scene_loaded.connect([&](std::shared_ptr<io::PackedScene> s) { hat = s; });
    // Compared below with the test's own thread, to show that the signal is raised there and not
    // on the worker.
    std::thread::id raised_on;
    uint64_t done_frame = 0;
    loader->done_bg_loading.connect([&] {
        raised_on = std::this_thread::get_id();
        done_frame = tree.frame_count();
    });
    loader->load_node("test/three", LOAD_TYPE::HAT_DIMENSION);
    EXPECT_TRUE(loader->overlay_shown());
    EXPECT_EQ(loader->overlay_text(), LOAD_HAT_TEXT);
    EXPECT_TRUE(loader->animation_playing());
    run_load();

    auto start = capture.lines("loader");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["text"], LOAD_HAT_TEXT);
    EXPECT_EQ(start[0]["stages"], 3);
    auto progress = capture.lines("loader_progress");
    ASSERT_EQ(progress.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(progress[i]["value"], i);
        EXPECT_EQ(progress[i]["max"], 3);
        // One stage a frame, handed over at the end of a frame.
        if (i > 0) {
            EXPECT_EQ(progress[i]["f"], progress[i - 1]["f"].get<int>() + 1);
        }
    }
    auto all = capture.lines();
    // Being the last trace line, the signal shows that the load does not hide the overlay by
    // itself.
    EXPECT_EQ(all.back()["ev"], "done_bg_loading");
    EXPECT_EQ(raised_on, std::this_thread::get_id());
    EXPECT_GT(done_frame, progress.back()["f"].get<uint64_t>());

    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->instance()->name(), "hat");
    EXPECT_TRUE(io::resource_cache().contains(assets.files[0]));
    // The overlay waits for the caller.
    EXPECT_TRUE(loader->overlay_shown());
    EXPECT_TRUE(loader->animation_playing());
    EXPECT_EQ(loader->overlay_text(), LOAD_CALLING_TEXT);
    // One more frame passes to show that the overlay stays up until hide() is called.
    frame();
    EXPECT_TRUE(loader->overlay_shown());
    loader->hide();
    EXPECT_FALSE(loader->overlay_shown());
    EXPECT_FALSE(loader->animation_playing());
    EXPECT_EQ(capture.lines("loader_hidden").size(), 1u);
}

// A page fetches the play field after its title: the run built at the hand-over draws the wizard
// and plays the effects at once, so the hand-over waits for them.
TEST_F(LoaderFixture, TheHandOverWaitsForTheRunsFilesStillComing) {
    const std::string wizard = io::asset_path("Art/Wizards/vortel_loop.png");
    io::set_late_files_for_test({wizard});
    int done = 0;
    loader->done_bg_loading.connect([&] { ++done; });
    loader->load_node("test/three", LOAD_TYPE::HAT_DIMENSION);
    // Twenty frames are far more than three stages need, so only the late file can still be
    // holding back the hand-over.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(capture.lines("loader_progress").size(), 3u);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(loader->loading());
    EXPECT_EQ(loader->overlay_text(), LOAD_HAT_TEXT);
    io::late_file_arrived_for_test(wizard);
    run_load();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loader->overlay_text(), LOAD_CALLING_TEXT);
    io::set_late_files_for_test({});
}

TEST_F(LoaderFixture, RetryReplacesTheSceneAfterTheOldOneIsGone) {
    // The new main scene checks, when it is created, that the old one is gone, then waits.
    struct Main : Node {
        // Turns false once the node it refers to is gone, so it can be tested after the old
        // scene's end.
        Handle<Node> old;
        BgLoad* loader;
        bool old_gone_at_ready = false;
        bool got_done = false;
        Main(Handle<Node> o, BgLoad* l) : Node("new main"), old(o), loader(l) {}
        void ready() override {
            old_gone_at_ready = !old;
            // Connected only when the new scene becomes ready, so got_done also proves that the
            // signal is raised after the swap.
            loader->done_bg_loading.connect_oneshot(this, [this] { got_done = true; });
        }
    };
    Handle<Node> old = tree.current_scene()->handle();
    io::register_scene_asset("test/main",
                             {assets.files, [&] { return std::make_unique<Main>(old, loader); }});
    loader->retry_load("test/main");
    EXPECT_EQ(loader->load_type, LOAD_TYPE::WIZARD);
    EXPECT_EQ(loader->overlay_text(), LOAD_RETRY_TEXT);
    run_load();
    auto* fresh = dynamic_cast<Main*>(tree.current_scene());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(old);
    EXPECT_TRUE(fresh->old_gone_at_ready);
    EXPECT_TRUE(fresh->got_done);
    EXPECT_TRUE(loader->overlay_shown());
    // Unlike the hat load, a retry keeps its own text after the hand-over.
    EXPECT_EQ(loader->overlay_text(), LOAD_RETRY_TEXT);
}

TEST_F(LoaderFixture, FailedLoadRaisesThePopupAfterJoinAndHidesTheOverlay) {
    struct Case {
        const char* path;
        int last_progress;
    };
    // In the broken scene, file 0 is stage 0 and the missing file is stage 1, so the last progress
    // value is 1. The unknown scene has no files but still traces a 0.
    for (Case c : {Case{"test/broken", 1}, Case{"Env/no_such_scene", 0}}) {
        int done = 0, failed = 0;
        // The handlers refer to counters that live for one pass, so those of the previous pass
        // must be disconnected before the loader raises anything again.
        loader->done_bg_loading.disconnect_all();
        loader->load_failed.disconnect_all();
        loader->done_bg_loading.connect([&] { ++done; });
        loader->load_failed.connect([&] {
            ++failed;
            EXPECT_FALSE(loader->loading()); // joined before the failure is reported
        });
        loader->load_node(c.path, LOAD_TYPE::HAT_DIMENSION);
        run_load();
        EXPECT_EQ(done, 0) << c.path;
        EXPECT_EQ(failed, 1) << c.path;
        EXPECT_FALSE(loader->overlay_shown());
        ASSERT_EQ(host->child_count(), 1u) << c.path;
        EXPECT_EQ(dynamic_cast<ErrorPopup*>(host->child(0))->errtxt, LOAD_ERROR_TEXT);
        EXPECT_EQ(capture.lines("loader_progress").back()["value"], c.last_progress);
        EXPECT_EQ(capture.lines("popup").back()["text"], LOAD_ERROR_TEXT);
        // The popup goes away during the extra frame, so the next case again finds exactly one
        // child under the host.
        host->child(0)->queue_free();
        frame();
    }
    EXPECT_EQ(capture.lines("loader_hidden").size(), 2u);
    EXPECT_EQ(tree.current_scene()->name(), "main");
}

TEST_F(LoaderFixture, SecondStartWhileLoadingIsIgnored) {
    loader->load_node("test/three", LOAD_TYPE::HAT_DIMENSION);
    loader->retry_load("test/three");
    // retry_load would have set WIZARD, as the retry test shows, so the unchanged type proves the
    // second call had no effect.
    EXPECT_EQ(loader->load_type, LOAD_TYPE::HAT_DIMENSION);
    run_load();
    EXPECT_EQ(capture.lines("loader").size(), 1u);
    EXPECT_EQ(capture.lines("done_bg_loading").size(), 1u);
}

TEST(BgLoadLifetime, TreeGoingAwayMidLoadDoesNotHang) {
    Assets assets;
    auto tree = std::make_unique<SceneTree>();
    auto* loader = tree->root()->make_child<BgLoad>();
    loader->load_node("test/three", LOAD_TYPE::HAT_DIMENSION);
    // The tree is stepped directly, without waiting for the worker, so it can be at any point of
    // its work when the tree is destroyed.
    tree->frame(1.0 / 60.0);
    tree->frame(1.0 / 60.0);
    tree.reset();
    SUCCEED();
}
