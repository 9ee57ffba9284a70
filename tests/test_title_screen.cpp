/*
 * Puts a title screen into a scene tree as its main scene and checks the update notice, the
 * buttons, the promo drift, the hat animation, the particle burst, the layout, heap use and the
 * picture list. The fixture builds the screen with show(), steps the tree at a fixed time step and
 * captures trace lines, so a test judges the screen by its nodes, by its trace, or both. Update
 * checks use real sockets on this machine, so those tests pause between frames until a trace line
 * reports the end of a check. A test calls show() first: title() and the nodes behind it come from
 * that call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/late_files.hpp"
#include "engine/io/resource_cache.hpp"
#include "game/globals/hats.hpp"
#include "game/ui/title_screen.hpp"
#include "support/alloc_counter.hpp"
#include "support/fresh_runtime.hpp"
#include "support/http_server.hpp"
#include "support/picture_window.hpp"
#include "support/trace_capture.hpp"

using namespace vw;
using namespace vw::game;
using test::HttpReply;
using test::LocalHttpServer;

namespace {
// Nothing listens there: the update check fails at once, without leaving the machine.
constexpr const char* NO_SERVER = "http://127.0.0.1:1/version.html";
// A fixed step lets the tests count time in frames: 60 frames are one second, and the 54 frames of
// the burst test are 0.9 s.
constexpr double DT = 1.0 / 60.0;

// The words in front of the version matter: the "no marker" page below also holds 1.0.22, but
// without them, and no version may be read from it.
std::string page_naming(const std::string& version) {
    return "<html><body><p>Latest Vortel Wizard version: " + version + "</p></body></html>";
}

// A main scene reduced to its title, driven frame by frame as the headless game drives it.
class TitleScene : protected test::FreshRuntime, public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, the capture before the tree. The scene is dropped
    // here, while the capture still exists, because a title freed with an unanswered check still
    // leads to a trace line.
    ~TitleScene() override { tree.set_current_scene(nullptr); }

    // The handle is taken while `scene` still owns the nodes, since the move below empties it. The
    // returned reference serves as long as this scene is the current one; tests stop using it once
    // they drop the scene.
    TitleScreen& show(const std::string& version_url = NO_SERVER) {
        auto scene = std::make_unique<Node2D>("main");
        title_ = scene->make_child<TitleScreen>(version_url)->handle<TitleScreen>();
        tree.set_current_scene(std::move(scene));
        return *title_.get();
    }
    TitleScreen* title() const { return title_.get(); }

    // The trace gets the frame count before the step, so that lines written during the step carry
    // the count it started with.
    void frame() {
        Trace::get().set_frame(tree.frame_count());
        tree.frame(DT);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The network answers in real time: frames with a pause until `count` checks have ended.
    bool frames_until_update_notice(size_t count = 1) {
        // `count` is a running total, because the capture keeps the lines of earlier checks: the
        // third check of a test waits for three lines. The cap of 20000 rounds, each sleeping at
        // least 1 ms, turns a check that never ends into a failed test instead of a hang.
        for (int i = 0; i < 20000 && capture.lines("update_notice").size() < count; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return capture.lines("update_notice").size() >= count;
    }
    // This only queues the touch. The press shows after the next frame(), so the tests run one
    // before they look.
    void tap(Vec2 at) { tree.push_input({InputEvent::Type::TouchDown, at, false}); }

    SceneTree tree;
    test::TraceCapture capture;

  private:
    Handle<TitleScreen> title_;
};
} // namespace

// Each case gets its own server and its own title. Version 1.0.22 is traced as 1022, above the
// running 1021, so the notice shows; the running version itself gives 1021 and must not show it. A
// page from which no version can be read gives null and no notice.
TEST_F(TitleScene, UpdateNoticeShowsOnlyForANewerVersionOnThePage) {
    std::string not_text;
    // As 37 is odd, 256 steps in a row (0, 37, 74 and so on, modulo 256) give every byte value
    // once. The 4096 bytes hold 16 such rounds, with zero bytes and values above 127 among them.
    for (int i = 0; i < 4096; ++i)
        not_text += static_cast<char>(i * 37 % 256);
    struct Case {
        const char* what;
        HttpReply reply;
        bool shown;
        // A nullptr in the table becomes JSON null, which is how the trace says that no version
        // was read.
        nlohmann::json page_version;
    } cases[] = {
        {"newer", HttpReply::page(page_naming("1.0.22")), true, 1022},
        {"the running version", HttpReply::page(page_naming("1.0.21")), false, 1021},
        {"no marker", HttpReply::page("<html><body>Version 1.0.22</body></html>"), false, nullptr},
        {"not text", HttpReply::page(not_text), false, nullptr},
        {"10 MB", {HttpReply::page("", false).bytes, 10 << 20}, false, nullptr},
    };
    // Counts checks over all cases, since the one capture collects the lines of every title shown
    // here.
    size_t checks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server(c.reply);
        TitleScreen& t = show(server.url());
        ASSERT_TRUE(frames_until_update_notice(++checks));
        // The newest line belongs to this case; the lines before it came from earlier ones.
        auto notice = capture.lines("update_notice").back();
        EXPECT_EQ(notice["shown"], c.shown);
        EXPECT_EQ(notice["page_version"], c.page_version);
        EXPECT_EQ(t.new_ver_avail->is_visible_in_tree(), c.shown);
        // One title asks for the page once, however many frames pass while it waits.
        EXPECT_EQ(server.requests(), 1);
        if (c.shown) {
            EXPECT_EQ(t.new_ver_avail->text(), "- NEW UPDATE AVAILABLE!");
            // The hex colour has no alpha part, so the tint is compared with alpha set to 1 and
            // its real alpha on its own: 0xa8 is 168, and 168 / 255 is about 0.659.
            Color tint = t.new_ver_avail->self_modulate();
            EXPECT_EQ(Color(tint.r, tint.g, tint.b, 1), Color::from_hex("2570cb"));
            EXPECT_NEAR(tint.a, 0xa8 / 255.0, 1e-6);
        }
        // The title goes before its server, which is destroyed at the end of this round.
        tree.set_current_scene(nullptr);
    }
    EXPECT_EQ(capture.lines("update_notice").size(), std::size(cases));
}

// A refused connection must still end the check with exactly one trace line, or whoever waits for
// that line would wait for nothing. The player sees neither a notice nor a popup.
TEST_F(TitleScene, AFailedCheckEndsSilently) {
    TitleScreen& t = show(NO_SERVER);
    ASSERT_TRUE(frames_until_update_notice());
    auto notice = capture.lines("update_notice");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0]["shown"], false);
    EXPECT_TRUE(notice[0]["page_version"].is_null());
    EXPECT_FALSE(t.new_ver_avail->is_visible_in_tree());
    EXPECT_TRUE(capture.lines("popup").empty());
}

TEST_F(TitleScene, AServerThatNeverAnswersChangesNothingAndIsDroppedWithTheTitle) {
    LocalHttpServer server({"", 0, true});
    TitleScreen& t = show(server.url());
    uint64_t start = tree.frame_count();
    // 300 frames with 1 ms pauses give the request at least 0.3 s of real time to reach the
    // server, while the frame loop must keep its pace.
    for (int i = 0; i < 300; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(tree.frame_count() - start, 300u);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(capture.lines("update_notice").empty());
    EXPECT_FALSE(t.new_ver_avail->is_visible_in_tree());
    // Freeing the title has to cancel the pending request rather than wait for an answer; one
    // second is a generous limit for that.
    auto t0 = std::chrono::steady_clock::now();
    tree.set_current_scene(nullptr);
    double freed_in = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(freed_in, 1.0) << "freeing the title waited for the network";
    // The server learns of the closed connection in its own time, so it is polled for at least 2 s
    // before the test gives up.
    for (int i = 0; i < 2000 && !server.client_hung_up(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(server.client_hung_up());
    auto notice = capture.lines("update_notice");
    ASSERT_EQ(notice.size(), 1u) << "a dropped check ends unanswered";
    EXPECT_EQ(notice[0]["shown"], false);
    EXPECT_TRUE(notice[0]["page_version"].is_null());
}

TEST_F(TitleScene, HarderIsShownDimmedAndIgnoresEveryPress) {
    TitleScreen& t = show();
    int easy = 0, med = 0, hard = 0;
    t.play_easy_btn->pressed.connect([&] { ++easy; });
    t.play_med_btn->pressed.connect([&] { ++med; });
    t.play_hard_btn->pressed.connect([&] { ++hard; });
    frame();
    auto* caption = dynamic_cast<Label*>(t.play_hard_btn->child(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Harder - COMING SOON");
    EXPECT_EQ(dynamic_cast<Label*>(t.play_easy_btn->child(0))->text(), "Easier");
    EXPECT_EQ(dynamic_cast<Label*>(t.play_med_btn->child(0))->text(), "Normal");
    const Color dimmed{0.3f, 0.3f, 0.3f, 0.3f};
    EXPECT_EQ(t.play_hard_btn->modulate(), dimmed);
    EXPECT_EQ(t.play_hard_glow->self_modulate(), dimmed);
    EXPECT_TRUE(t.play_hard_btn->disabled());

    // A script and a finger are separate ways to press a button, and the disabled one must refuse
    // both.
    EXPECT_FALSE(t.play_hard_btn->script_press());
    tap(t.play_hard_btn->global_rect().center());
    frame();
    EXPECT_EQ(hard, 0);
    // Easier is pressed by script and Normal by touch, so each way is shown to work and each
    // counter ends at 1.
    EXPECT_TRUE(t.play_easy_btn->script_press());
    tap(t.play_med_btn->global_rect().center());
    frame();
    EXPECT_EQ(easy, 1);
    EXPECT_EQ(med, 1);

    // The two presses from before remain the total: 1 + 1 + 0 = 2.
    t.disable_play_btns();
    EXPECT_FALSE(t.play_easy_btn->script_press());
    tap(t.play_med_btn->global_rect().center());
    frame();
    EXPECT_EQ(easy + med + hard, 2);
}

// A page fetches the wardrobe's items after the title; the wardrobe opens once they are in.
TEST_F(TitleScene, TheWardrobeWaitsForItsItems) {
    const std::string still = io::asset_path("Art/Hat_stills/hat_1_static.png");
    // Set before the title is built, so the picture already counts as outstanding in its first
    // frame.
    io::set_late_files_for_test({still});
    TitleScreen& t = show();
    int pressed = 0;
    t.wizard_real_ward_btn->pressed.connect([&] { ++pressed; });
    frames(3);
    EXPECT_TRUE(t.wizard_real_ward_btn->disabled());
    tap(t.wizard_real_ward_btn->global_rect().center());
    frame();
    EXPECT_EQ(pressed, 0);
    // The title has to notice the arrival by itself within the next frame; nothing else tells it.
    io::late_file_arrived_for_test(still);
    frame();
    EXPECT_FALSE(t.wizard_real_ward_btn->disabled());
    EXPECT_FALSE(t.info_btn->disabled());
    // The list belongs to io and not to the fixture, so it is emptied for the tests that follow.
    io::set_late_files_for_test({});
}

TEST_F(TitleScene, PromoGroupTurnsOnceAndGlidesToANewPointEveryCycle) {
    TitleScreen& t = show();
    Node2D& promo = *t.promo_stuff;
    // Rounded, because the division may land just beside a whole number: a cycle of 7 s gives 420
    // frames.
    const int cycle = static_cast<int>(std::lround(TitleScreen::t_len / DT));
    // Frames until a cycle has ended (its turn is whole), checking the turn only ever grows.
    Vec2 halfway{};
    // Returns the number of frames run until the turn reads exactly 360 degrees, or -1 if cycle +
    // 1 frames pass without that. On the way it notes the position at half the cycle in `halfway`,
    // for the check of the straight path.
    auto frames_to_cycle_end = [&] {
        double last = promo.rotation_degrees();
        for (int i = 1; i <= cycle + 1; ++i) {
            frame();
            if (i == cycle / 2) halfway = promo.position();
            if (promo.rotation_degrees() == 360.0) return i;
            EXPECT_GT(promo.rotation_degrees(), last) << "frame " << i;
            last = promo.rotation_degrees();
        }
        return -1;
    };
    const Vec2 start = promo.position();
    int took = frames_to_cycle_end();
    EXPECT_GE(took, cycle);
    EXPECT_LE(took, cycle + 1); // the tween's clock is summed frame times
    const Vec2 end = promo.position();
    EXPECT_NE(end, start);
    // The extra 0.001 lets an end point right on the 1280 or 720 edge pass, however has_point
    // treats the far edges.
    EXPECT_TRUE(Rect2({0, 0}, {1280.001, 720.001}).has_point(end));
    EXPECT_NEAR(halfway.x, (start.x + end.x) / 2, 1e-6); // a straight line at an even pace
    EXPECT_NEAR(halfway.y, (start.y + end.y) / 2, 1e-6);

    // The next cycle starts from there, toward a colour of the promotional palette.
    EXPECT_TRUE(t.drift_tween->is_active());
    // Read at the start of the cycle, because the colours compared at its end are the ones this
    // cycle heads for.
    const Color target = Hats::HAT_PALETTES[TitleScreen::promo_palette][t.lbl_rng_palette];
    frame();
    // The turn begins again near zero. In a cycle of 420 frames one frame turns 360 / 420, about
    // 0.86 degrees, and moves at most the canvas diagonal, 1469 px, divided by 420, about 3.5 px.
    // Both stay below 5, while a jump to a new place would not.
    EXPECT_LT(promo.rotation_degrees(), 5.0);
    EXPECT_LT((promo.position() - end).length(), 5.0);
    EXPECT_GT(frames_to_cycle_end(), 0);
    for (const CanvasItem* text :
         {static_cast<CanvasItem*>(t.title_label), static_cast<CanvasItem*>(t.static_promo_text)}) {
        Color c = text->modulate();
        EXPECT_NEAR(c.r, target.r, 1e-6);
        EXPECT_NEAR(c.g, target.g, 1e-6);
        EXPECT_NEAR(c.b, target.b, 1e-6);
    }
}

TEST_F(TitleScene, HatFramesRunZeroToTwentyThreeAndStartOver) {
    TitleScreen& t = show();
    std::vector<int> seen(24, 0);
    int wraps = 0, last = t.promo_hat_0->frame();
    for (int i = 0; i < 150; ++i) { // 2.5 s
        frame();
        int f = t.promo_hat_0->frame();
        ASSERT_GE(f, 0);
        ASSERT_LE(f, 23);
        ++seen[f];
        // A falling frame number means the animation started over. Starting at 0, two such falls
        // in 150 frames mean that one run takes roughly 50 to 75 of them.
        if (f < last) ++wraps;
        last = f;
    }
    EXPECT_EQ(wraps, 2);
    for (int f = 0; f < 24; ++f)
        EXPECT_GT(seen[f], 0) << "frame " << f;
}

TEST_F(TitleScene, PanelClosedBurstsFromTheStartEvenMidBurst) {
    TitleScreen& t = show();
    Particles& fx = *t.fx_explosion;
    frame();
    EXPECT_EQ(fx.live_count(), 0);
    t.on_panel_closed();
    frame();
    // The whole burst is out after a single frame rather than trickling out.
    EXPECT_EQ(fx.live_count(), fx.amount());
    frames(54); // 0.9 s in, then again: a whole new burst outlives the first one's end
    t.on_panel_closed();
    // The first burst is now 73 frames old, about 1.2 s, and the second 18 frames, 0.3 s. A full
    // count shows that the second call began a complete burst of its own.
    frames(18);
    EXPECT_EQ(fx.live_count(), fx.amount());
    // 78 frames after the second call, 1.3 s, the particles are gone and the emitter has stopped
    // by itself.
    frames(60);
    EXPECT_EQ(fx.live_count(), 0);
    EXPECT_FALSE(fx.emitting());
}

TEST_F(TitleScene, LaidOutOnTheCanvasWithRoomForEveryCaption) {
    TitleScreen& t = show();
    frame();
    const Rect2 canvas{{0, 0}, {1280, 720}};
    auto inside = [&](const Rect2& r) {
        return r.position.x >= 0 && r.position.y >= 0 && r.position.x + r.size.x <= canvas.size.x &&
               r.position.y + r.size.y <= canvas.size.y;
    };
    TextureButton* play[] = {t.play_easy_btn, t.play_med_btn, t.play_hard_btn};
    for (size_t i = 0; i < 3; ++i) {
        Rect2 r = play[i]->global_rect();
        EXPECT_TRUE(inside(r)) << play[i]->name();
        EXPECT_LT(r.center().x, 640.0) << "play buttons stand left of centre";
        if (i > 0) {
            EXPECT_GE(r.position.y, play[i - 1]->global_rect().position.y + 104);
        }
        // The caption stays in the room right of the hat badge of the picture.
        auto* caption = static_cast<Label*>(play[i]->child(0));
        // The text is taken as centred in its label, which may be wider than the text. Its edges
        // are therefore the centre plus and minus half the measured width: a centre at 200 and 80
        // px of text span 160 to 240.
        Rect2 c = caption->global_rect();
        double text_w = caption->min_size().x, badge_end = r.position.x + 100;
        EXPECT_GT(c.center().x - text_w / 2, badge_end) << caption->text();
        EXPECT_LE(c.center().x + text_w / 2, r.position.x + r.size.x - 10) << caption->text();
    }
    // 640 and 360 are half the canvas, so these buttons start in its lower right quarter.
    for (TextureButton* b : {t.info_btn, t.settings_btn, t.wizard_real_ward_btn}) {
        Rect2 r = b->global_rect();
        EXPECT_TRUE(inside(r)) << b->name();
        EXPECT_GE(r.size.x, 64.0);
        EXPECT_GT(r.position.x, 640.0);
        EXPECT_GT(r.position.y, 360.0);
        EXPECT_TRUE(b->is_visible_in_tree()) << "each opens its panel";
    }
    Rect2 version = t.version_lbl->global_rect();
    EXPECT_EQ(t.version_lbl->text(), "Version 1.0.21");
    EXPECT_TRUE(inside(version));
    EXPECT_LT(version.position.x, 100.0);
    EXPECT_GT(version.position.y, 640.0);
    // The notice starts where the version text ends or further right, so the two never overlap.
    EXPECT_GE(t.new_ver_avail->global_rect().position.x, version.position.x + version.size.x);
    EXPECT_TRUE(inside(t.static_promo_text->global_rect()));
    EXPECT_LE(t.static_promo_text->global_rect().position.y + t.static_promo_text->size().y,
              t.play_easy_btn->global_rect().position.y);
}

TEST_F(TitleScene, IdlesWithoutAllocatingWithinADriftCycle) {
    if (!test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    show();
    // The check must be over before counting begins, as its own allocations would be counted too.
    ASSERT_TRUE(frames_until_update_notice());
    title()->on_panel_closed();
    RenderQueue queue;
    // Warm-up: buffers such as those of the queue may grow to their working size here, before the
    // counter exists.
    for (int i = 0; i < 30; ++i) {
        frame();
        render_tree(tree, queue);
    }
    // Up to the end of the first drift cycle; the restart of a cycle refills the drift tween's
    // list, which takes a block from the heap once every 7 s.
    test::AllocCounter counter;
    // Steps the tree directly so that only the step and the drawing are counted. 30 + 380 frames
    // make 410, which together with the few spent waiting must stay below the 420 of a 7 s cycle.
    for (int i = 0; i < 380; ++i) {
        tree.frame(DT);
        render_tree(tree, queue);
    }
    EXPECT_EQ(counter.count(), 0u);
}

// A picture of the title at 1280 x 720 with the update notice up: VW_TITLE_PNG=/tmp/title.png
// (VW_TITLE_FRAME=N frames after the check, 20 unless set).
TEST_F(TitleScene, Screenshot) {
    const char* out = std::getenv("VW_TITLE_PNG");
    // Skipped before any window is asked for, so an ordinary run needs no display.
    if (!out) GTEST_SKIP() << "set VW_TITLE_PNG to write a picture";
    std::string error;
    auto backend = test::picture_window(error);
    ASSERT_TRUE(backend) << error;
    LocalHttpServer server(HttpReply::page(page_naming("1.0.22")));
    show(server.url());
    ASSERT_TRUE(frames_until_update_notice());
    title()->on_panel_closed();
    int frames = std::getenv("VW_TITLE_FRAME") ? std::atoi(std::getenv("VW_TITLE_FRAME")) : 20;
    EXPECT_TRUE(test::save_frame(
        *backend, tree, frames, [&] { frame(); }, out, error))
        << error;
}

// What is decoded ahead of the title is every picture it shows, and nothing else.
TEST_F(TitleScene, ItsPictureListIsWhatItLoads) {
    show();
    // Two checks compare the two sets: each listed picture is in the cache, and equal sizes leave
    // no room for another. This needs a cache that was empty before show() and a list without
    // duplicates.
    std::vector<std::string> listed = TitleScreen::pictures();
    for (const std::string& p : listed)
        EXPECT_TRUE(io::resource_cache().contains(p)) << p << " is listed but not shown";
    EXPECT_EQ(io::resource_cache().size(), listed.size()) << "a picture it shows is not listed";
}
