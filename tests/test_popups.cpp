/*
 * Raises error and notice pop-ups through s_error and s_notif and checks their size, place,
 * dismissal and input handling. Each pop-up becomes a child of the GameState node, which hangs
 * from the root beside the current scene and so outlives a change of scene. The tests read a
 * pop-up's geometry from its window and compare it with the traced events. Taps are queued as
 * input and take effect in the frame that follows. The last test counts allocations while pop-ups
 * and the loader overlay are drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/io/background_load.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/range.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/popups.hpp"
#include "support/trace_capture.hpp"
#include "tests/support/alloc_counter.hpp"

using namespace vw;
using namespace vw::game;

namespace {
const Font& body() {
    return *Font::get(FONT_BODY);
}

// The loop runs one step past the last character so that a final line without a newline is
// measured too. For "First line\nsecond" it measures 10 characters at i = 10, moves start to 11,
// and measures the remaining 6 at i = 17.
int widest_line(const std::string& text) {
    int w = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            w = std::max(w, body().line_width(text.substr(start, i - start)));
            start = i + 1;
        }
    return w;
}

// The run-state service's place in the tree, with a scene beside it.
struct PopupFixture : ::testing::Test {
    // Members are built in this order, so the capture is in place before the constructor body adds
    // any node, and it is destroyed before the tree.
    SceneTree tree;
    GameState* host;
    test::TraceCapture capture;

    PopupFixture() {
        host = tree.root()->make_child<GameState>();
        tree.set_current_scene(std::make_unique<Node>("scene"));
    }
    void frame() {
        // The trace gets its frame number before the tree steps, so that events of this frame
        // carry it.
        Trace::get().set_frame(tree.frame_count());
        tree.frame(1.0 / 60.0);
    }
    void tap(Vec2 at) {
        tree.push_input({InputEvent::Type::TouchDown, at, false});
        frame();
    }
    // The index is the place among the host's children: closing a pop-up shifts the later ones
    // down. A child of another type gives null.
    MessagePopup* popup(size_t i) const { return dynamic_cast<MessagePopup*>(host->child(i)); }
    Rect2 window(size_t i) const { return popup(i)->window()->global_rect(); }
};
} // namespace

TEST_F(PopupFixture, ErrorWindowHoldsEveryLineAndIsCentred) {
    const std::string texts[] = {
        "[error]\nNo.",
        "[error] [load]\nThere was an error loading the game.\nThe wizards are confused.",
        "[error] [settings]\nThe preferences file could not be opened because the disk said so.",
    };
    const double lh = body().line_height();
    // Nothing is closed between rounds, so text i is child i. No frame runs either: the window
    // must have its final size and place as soon as s_error returns.
    for (size_t i = 0; i < std::size(texts); ++i) {
        s_error(texts[i]);
        Rect2 r = window(i);
        int lines = static_cast<int>(std::count(texts[i].begin(), texts[i].end(), '\n')) + 1;
        // The hint counts towards an error window's width, so a short message still gets a window
        // as wide as the hint.
        double w = std::max(widest_line(texts[i]), body().line_width(POPUP_HINT));
        EXPECT_EQ(r.size.x, w) << texts[i];
        // The height leaves room for at least one line beyond the text, but less than two: the
        // first text has two lines, so its window is from three up to, but not including, four
        // line heights tall.
        EXPECT_GE(r.size.y, lh * (lines + 1)) << texts[i];
        EXPECT_LT(r.size.y, lh * (lines + 2)) << texts[i];
        // Centred, each stepped aside from the ones still showing.
        const double step = 28.0 * static_cast<double>(i);
        // The step moves the window down and right by 28 for each one already open, so the third
        // is 56 off the centre at (640, 360).
        EXPECT_EQ(r.position.x, 640 - r.size.x / 2 + step);
        EXPECT_EQ(r.position.y, 360 - r.size.y / 2 + step);
        auto line = capture.lines("popup").back();
        EXPECT_EQ(line["kind"], "error");
        EXPECT_EQ(line["text"], texts[i]);
        EXPECT_EQ(line["lines"], lines);
        EXPECT_EQ(line["w"], r.size.x);
        EXPECT_EQ(line["h"], r.size.y);
        EXPECT_EQ(line["x"], r.position.x);
    }
    // The long sentence, not the hint, sets the width of the last one.
    EXPECT_GT(window(2).size.x, body().line_width(POPUP_HINT));
}

// Unlike an error, a notice takes its height from the caller's count, not from the newlines in its
// text, and a count below one is treated as one.
TEST_F(PopupFixture, NoticeIsMeasuredAsOneLineAndAsTallAsTheCallerSays) {
    struct Case {
        std::string text;
        int lines;
        int expect_lines;
    };
    const Case cases[] = {
        {"You need at least one hat!", 1, 1},
        {"First line\nsecond", 1, 1}, // still one measured line: wider than either line
        {"Three\nline\nnotice", 3, 3},
        {"Nonsense count", 0, 1},
        {"Nonsense count", -4, 1},
    };
    const double lh = body().line_height();
    for (size_t i = 0; i < std::size(cases); ++i) {
        s_notif(cases[i].text, cases[i].lines);
        Rect2 r = window(i);
        EXPECT_EQ(r.size.x, body().line_width(cases[i].text)) << cases[i].text;
        // One line height comes on top of the counted lines: a count of 3 gives four line heights,
        // and 0 or -4 gives two.
        EXPECT_EQ(r.size.y, lh + lh * cases[i].expect_lines) << cases[i].text;
        const double step = 28.0 * static_cast<double>(i);
        EXPECT_EQ(r.position.x, 640 - r.size.x / 2 + step);
        EXPECT_EQ(r.position.y, NOTIF_Y + step);
        auto line = capture.lines("popup").back();
        EXPECT_EQ(line["kind"], "notif");
        EXPECT_EQ(line["lines"], cases[i].expect_lines);
        EXPECT_EQ(line["h"], r.size.y);
    }
    EXPECT_GT(window(1).size.x, widest_line("First line\nsecond"));
    // A short notice's hint is wider than its window; the drawn frame still holds it.
    EXPECT_LT(window(0).size.x, body().line_width(POPUP_HINT));
    EXPECT_GT(popup(0)->window()->frame_rect().size.x, body().line_width(POPUP_HINT));
}

TEST_F(PopupFixture, TapOutsideClosesAndFreesTapInsideDoesNot) {
    s_error("[error]\nSomething broke.");
    frame();
    tap(window(0).center());
    ASSERT_EQ(host->child_count(), 1u);
    EXPECT_TRUE(popup(0)->window()->visible());
    // This point lies outside the window. The pop-up is gone from the host by the end of the same
    // frame.
    tap({5, 5});
    EXPECT_EQ(host->child_count(), 0u);
    auto closed = capture.lines("popup_closed");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]["kind"], "error");
}

TEST_F(PopupFixture, SeveralAtOnceEachClosedByItsOwnTap) {
    s_error("[error] [settings]\nFirst.");
    s_error("[error] [data]\nSecond.");
    frame();
    ASSERT_EQ(host->child_count(), 2u);
    // The second steps aside from the first, so both show.
    auto shown = capture.lines("popup");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(shown[1]["y"].get<double>(), shown[0]["y"].get<double>());
    // Centres are compared, not left edges, because windows of different widths would have
    // different edges even around one centre.
    EXPECT_NE(shown[1]["x"].get<double>() + shown[1]["w"].get<double>() / 2,
              shown[0]["x"].get<double>() + shown[0]["w"].get<double>() / 2);
    // The tap is outside both windows, yet closes just the newer one, so the first pop-up remains.
    tap({5, 5});
    ASSERT_EQ(host->child_count(), 1u);
    EXPECT_EQ(popup(0)->errtxt, "[error] [settings]\nFirst.");
    tap({5, 5});
    EXPECT_EQ(host->child_count(), 0u);
    EXPECT_EQ(capture.lines("popup_closed").size(), 2u);
}

TEST_F(PopupFixture, SurvivesAChangeOfSceneAndIsDismissedThere) {
    s_notif("Welcome, wizard", 1);
    tree.change_scene(std::make_unique<Node>("new scene"));
    frame();
    ASSERT_EQ(tree.current_scene()->name(), "new scene");
    ASSERT_EQ(host->child_count(), 1u);
    EXPECT_TRUE(popup(0)->window()->is_visible_in_tree());
    tap({5, 700});
    EXPECT_EQ(host->child_count(), 0u);
}

TEST_F(PopupFixture, ItsWindowShieldsTheSceneBelow) {
    auto* layer = tree.current_scene()->make_child<CanvasLayer>("ui", 10);
    auto* button = layer->make_child<Button>("play_med_btn", "Play");
    // The button fills the whole 1280 by 720 area, so without the pop-up each of these taps would
    // press it.
    button->set_size({1280, 720});
    int presses = 0;
    button->pressed.connect([&] { ++presses; });
    s_error("[error]\nOver a button.");
    tap(window(0).center()); // inside the window
    tap({5, 5});             // outside: closes it and goes no further
    EXPECT_EQ(presses, 0);
    // With the pop-up gone, the same point now reaches the button, which proves it could be
    // pressed all along.
    tap({5, 5});
    EXPECT_EQ(presses, 1);
}

TEST_F(PopupFixture, OpenWindowsAndTheLoaderOverlayDrawWithoutAllocating) {
    auto* layer = tree.current_scene()->make_child<CanvasLayer>("ui", 10);
    layer->make_child<Button>("retry_btn", "Retry");
    layer->make_child<HSlider>("s_sounds_volume")->set_size({300, 20});
    io::register_scene_asset("test/empty", {{}, [] { return std::make_unique<Node>("empty"); }});
    auto* loader = tree.root()->make_child<BgLoad>();
    loader->load_node("test/empty", LOAD_TYPE::HAT_DIMENSION);
    s_error("[error]\nStill open.");
    s_notif("A notice", 1);
    RenderQueue queue;
    for (int i = 0; i < 30; ++i) { // the load is handed over; vectors reach their size
        frame();
        // Waiting in each warm-up frame lets the load finish within these 30 frames, however slow
        // the worker is.
        io::BackgroundLoad::wait_all_stages();
        render_tree(tree, queue);
    }
    ASSERT_FALSE(loader->loading());
    ASSERT_TRUE(loader->animation_playing()); // the overlay stays up until hide()
    // Counting starts only now, after the load and the growth of the buffers, so that one-time
    // allocations stay out of the total.
    test::AllocCounter counter;
    for (int i = 0; i < 120; ++i) {
        // The tree is stepped directly, without the fixture's frame(), so the trace's frame number
        // stays as it was.
        tree.frame(1.0 / 60.0);
        render_tree(tree, queue);
    }
    EXPECT_EQ(counter.count(), 0u);
}
