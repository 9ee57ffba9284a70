/*
 * Checks the UI toolkit: text measuring, markup, labels, buttons, sliders, boxes, the routing of
 * touches, picture drawing and the fading backdrop. Tests that need a tree build a Screen, hang
 * controls on its layer and send touches with tap(), which also runs the frame that delivers them.
 * Drawing is judged without a window, by the commands and vertices that render_tree puts into a
 * RenderQueue. Signals are observed by lambdas that count or log, and dumps are read back through
 * a trace capture.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/ui/box.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/fading_backdrop.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "engine/ui/texture_rect.hpp"
#include "support/trace_capture.hpp"

using namespace vw;

namespace {
const Font& body_font() {
    const Font* f = Font::get(FONT_BODY);
    EXPECT_NE(f, nullptr);
    return *f;
}

// The frame is part of the helper, so the handlers have run by the time it returns. Passing Motion
// or TouchUp as the type lets a test play a whole drag, one event per frame.
void tap(SceneTree& tree, Vec2 at, InputEvent::Type type = InputEvent::Type::TouchDown) {
    tree.push_input({type, at, false});
    tree.frame(1.0 / 60.0);
}

// A screen with controls on a layer, as the game's screens are built.
struct Screen {
    // The tree owns the scene and, through it, the layer; `layer` is a borrowed pointer for adding
    // controls. The layer is numbered 10, so a test can put a panel above it with a higher number.
    SceneTree tree;
    CanvasLayer* layer;
    Screen() {
        tree.set_current_scene(std::make_unique<Node>("scene"));
        layer = tree.current_scene()->make_child<CanvasLayer>("ui", 10);
    }
};

// Returns the texture of the last draw command, so of whatever is drawn on top, or null if nothing
// is drawn. On a screen with one label that is the label's rendered text.
TextureData* drawn_texture(SceneTree& tree) {
    RenderQueue q;
    render_tree(tree, q);
    return q.commands().empty() ? nullptr : q.commands().back().texture;
}
} // namespace

TEST(TextMeasure, WorksWithoutVideo) {
    // The test proves something only if video was not started earlier in the same process, so that
    // is checked first.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const Font& f = body_font();
    EXPECT_GE(f.line_height(), FONT_BODY);
    EXPECT_GT(f.line_width("Tap anywhere"), f.line_width("Tap"));
    // Text that is empty or only a line break has no width, not an error value.
    EXPECT_EQ(f.line_width(""), 0);
    EXPECT_EQ(f.line_width("\n"), 0);
}

TEST(TextMeasure, LineBreaksTakeNoRoomOnOneLine) {
    const Font& f = body_font();
    // line_width knows nothing of lines: it measures the text as if the break were not there, not
    // the longest line. Text of several lines has to be measured line by line.
    EXPECT_EQ(f.line_width("first\nsecond"), f.line_width("firstsecond"));
    EXPECT_GT(f.line_width("first\nsecond"), f.line_width("second"));
}

TEST(TextMeasure, SizesAreTheGameScale) {
    // Starting from 0 also demands that the smallest size has a height at all. The sizes are
    // listed in rising order, and each must be strictly taller than the one before.
    int last = 0;
    for (int size : {FONT_BODY, FONT_BUTTON, FONT_HEADING, FONT_SCORE}) {
        const Font* f = Font::get(size);
        ASSERT_NE(f, nullptr);
        EXPECT_GT(f->line_height(), last);
        last = f->line_height();
    }
}

TEST(Markup, ParsesColourBoldAndEscapes) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> runs; // per line, the runs' texts
    };
    // Anything that is not a complete, known tag stays in the text as typed: an unknown name, a
    // bad colour, a closing tag with nothing open, a tag cut short. [lb] stands for one opening
    // bracket, so "[lb]x]" reads "[x]" in a single run.
    const Case cases[] = {
        {"plain", {{"plain"}}},
        {"a[color=#ff5d5d]red[/color]b", {{"a", "red", "b"}}},
        {"[b]bold[/b] not", {{"bold", " not"}}},
        {"one\ntwo", {{"one"}, {"two"}}},
        {"[lb]x]", {{"[x]"}}},
        {"[wat]", {{"[wat]"}}},
        {"[color=#zzzzzz]x", {{"[color=#zzzzzz]x"}}},
        {"[/color][/b]x", {{"[/color][/b]x"}}},
        {"open [color=#ff", {{"open [color=#ff"}}},
    };
    for (const auto& c : cases) {
        auto lines = markup_lines(c.text);
        // Only the texts are compared here, grouped by line; colour and weight are checked below.
        std::vector<std::vector<std::string>> got;
        for (auto& line : lines) {
            got.emplace_back();
            for (auto& run : line)
                got.back().push_back(run.text);
        }
        EXPECT_EQ(got, c.runs) << c.text;
    }
    // Nested tags both apply to the text inside them, and closing them restores the defaults,
    // white and not bold, for the "w".
    auto red = markup_lines("[color=#ff5d5d][b]r[/b][/color]w");
    ASSERT_EQ(red[0].size(), 2u);
    EXPECT_EQ(red[0][0].color, Color::from_hex("ff5d5d"));
    EXPECT_TRUE(red[0][0].bold);
    EXPECT_EQ(red[0][1].color, Color::white());
    EXPECT_FALSE(red[0][1].bold);
}

TEST(Markup, EscapedTextShowsAsItIs) {
    auto lines = markup_lines(escape_markup("a [b]c[/b] [color=#ffffff]"));
    // One line with one run shows that no tag took effect; a tag still at work would have split
    // the text or vanished from it.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 1u);
    EXPECT_EQ(lines[0][0].text, "a [b]c[/b] [color=#ffffff]");
}

TEST(Label, SizeFollowsTextAndLines) {
    Label label("l", "one\nlonger line\nx");
    const Font& f = body_font();
    // The width is that of the longest line and the height that of all lines, 3 here. The label
    // needs no tree to know its size.
    EXPECT_EQ(label.min_size().x, f.line_width("longer line"));
    EXPECT_EQ(label.min_size().y, 3 * f.line_height());
    EXPECT_EQ(label.line_count(), 3u);
}

// A wrapped line breaks after the last word that fits, dropping the blanks at the break; its
// leading blanks stay, a word too long for the width stands alone, and the text is unchanged.
TEST(Label, WrapsLongLinesAtBlanks) {
    const Font& f = body_font();
    struct Case {
        const char* what;
        const char* text;
        // Widths are given as texts because their pixels depend on the font. "one two thr" is
        // wider than "one two" but narrower than the whole line, so "three" has to move down.
        const char* fits; // the width wrapped to: this text's
        std::vector<std::string> lines;
    } cases[] = {
        {"a line that fits", "one two", "one two", {"one two"}},
        {"after the last word that fits", "one two three", "one two thr", {"one two", "three"}},
        {"the blanks at a break go", "one   two", "one tw", {"one", "two"}},
        {"leading blanks stay", "    one two", "    one", {"    one", "two"}},
        {"a long word alone", "longest word", "lon", {"longest", "word"}},
        {"line by line", "one two\nthree", "one", {"one", "two", "three"}},
        {"no blank, no break", "unbroken", "un", {"unbroken"}},
    };
    for (const Case& c : cases) {
        Label label("l", c.text);
        label.set_wrap_width(f.line_width(c.fits));
        int widest = 0;
        for (const std::string& line : c.lines)
            widest = std::max(widest, f.line_width(line));
        EXPECT_EQ(label.line_count(), c.lines.size()) << c.what;
        // The label is as wide as its widest resulting line, not as the wrap width. "longest word"
        // wrapped to the width of "lon" is still at least as wide as "longest", because a word is
        // not split.
        EXPECT_EQ(label.min_size().x, widest) << c.what;
        EXPECT_EQ(label.min_size().y, c.lines.size() * f.line_height()) << c.what;
        EXPECT_EQ(label.text(), c.text) << c.what;
    }
    RichText marked("r");
    marked.set_text("[color=#ff5d5d]red words[/color] white");
    marked.set_wrap_width(f.line_width("red words"));
    EXPECT_EQ(marked.line_count(), 2u) << "a break may fall inside a coloured run";
    test::TraceCapture capture;
    {
        // The line is written when it goes out of scope, so the block has to end before the
        // capture is read.
        TraceLine line("dump");
        marked.describe(line);
    }
    EXPECT_EQ(capture.lines("dump")[0]["shown"], "red words white") << "the text, not its lines";
}

TEST(Label, TextIsRenderedOnlyWhenItChanges) {
    Screen s;
    auto* label = s.layer->make_child<Label>("l", "score 1");
    TextureData* first = drawn_texture(s.tree);
    ASSERT_NE(first, nullptr);
    // The same texture pointer on a second draw means the text was not rendered again. Setting an
    // equal text must keep it too, while a changed text must bring a new one.
    EXPECT_EQ(drawn_texture(s.tree), first);
    label->set_text("score 1");
    EXPECT_EQ(drawn_texture(s.tree), first);
    label->set_text("score 22");
    TextureData* second = drawn_texture(s.tree);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_GT(second->width, 0);
}

TEST(Button, ScriptAndTouchPressUnlessDisabledOrHidden) {
    Screen s;
    auto* b = s.layer->make_child<Button>("play_med_btn", "Normal");
    b->set_position({100, 100});
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    EXPECT_TRUE(b->script_press());
    tap(s.tree, b->global_rect().center());
    // One press came from the script and one from the touch.
    EXPECT_EQ(presses, 2);

    b->set_disabled(true);
    EXPECT_FALSE(b->script_press());
    tap(s.tree, b->global_rect().center());
    // Enabled again before it is hidden, so that the next refusal can only come from the hiding.
    b->set_disabled(false);
    b->hide();
    EXPECT_FALSE(b->script_press());
    tap(s.tree, b->global_rect().center());
    b->show();
    // The button itself is shown again here; hiding the layer above it is enough to make it
    // refuse.
    s.layer->set_visible(false);
    EXPECT_FALSE(b->script_press());
    EXPECT_EQ(presses, 2);
}

// Both buttons stand at the default position and the later one lies on top. Its disabled state
// stops its own press but does not open a way to the button under it.
TEST(Button, DisabledButtonStillCoversWhatIsBelow) {
    Screen s;
    auto* below = s.layer->make_child<Button>("below", "Below");
    auto* above = s.layer->make_child<Button>("above", "Above");
    int below_presses = 0;
    below->pressed.connect([&] { ++below_presses; });
    above->set_disabled(true);
    tap(s.tree, above->global_rect().center());
    EXPECT_EQ(below_presses, 0);
}

TEST(Button, SmallPictureStillGetsAFingerSizedTarget) {
    Screen s;
    auto* b = s.layer->make_child<TextureButton>("tiny");
    // The picture is 20 px wide and its centre lies at 310. The touch target is widened to 64 px
    // around that centre, 32 to each side, so it reaches from 278 to 342: a touch at 340 counts
    // and one at 343 does not.
    b->set_size({20, 20});
    b->set_position({300, 300});
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    tap(s.tree, {310 + 30, 310}); // 30 px right of the centre: inside 64 x 64
    tap(s.tree, {310 + 33, 310}); // just beyond it
    EXPECT_EQ(presses, 1);
    EXPECT_GE(Button("b", "x").min_size().y, MIN_TOUCH_TARGET);
}

TEST(Control, ClippingParentKeepsOutsideTouchesFromChildren) {
    Screen s;
    auto* clip = s.layer->make_child<Control>("clip");
    // The clip covers x from 100 to 300 and the button starts at 100 + 120 = 220. The touches at
    // 250 and 350 both fall on the button, but only the first lies inside the clip.
    clip->set_position({100, 100});
    clip->set_size({200, 100});
    clip->set_clip_input(true);
    auto* b = clip->make_child<Button>("b", "A long button caption");
    b->set_position({120, 10}); // sticks out of the clip on the right
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    tap(s.tree, {100 + 150, 140}); // on the button, inside the clip
    tap(s.tree, {100 + 250, 140}); // on the button, outside the clip
    EXPECT_EQ(presses, 1);
}

TEST(Control, FocusMovesToThePressedButton) {
    Screen s;
    auto* a = s.layer->make_child<Button>("a", "A");
    auto* b = s.layer->make_child<Button>("b", "B");
    std::vector<std::string> log;
    a->focus_exited.connect([&] { log.push_back("a out"); });
    b->focus_entered.connect([&] { log.push_back("b in"); });
    a->script_press();
    b->script_press();
    EXPECT_FALSE(a->has_focus());
    EXPECT_TRUE(b->has_focus());
    // The old holder loses the focus before the new one gets it, so a handler on the way in can
    // rely on the other being done. Only these two signals are connected, hence two entries.
    EXPECT_EQ(log, (std::vector<std::string>{"a out", "b in"}));
}

TEST(HSlider, ScriptSlideClampsSnapsAndReportsChanges) {
    HSlider slider("s_music_volume");
    slider.set_step(0.1);
    std::vector<double> seen;
    slider.value_changed.connect([&](double v) { seen.push_back(v); });
    // With a step of 0.1 the value 0.44 snaps to 0.4. The call returns true because the slider
    // took it, which is not the same as a change: the repeat also returns true but sends no
    // signal.
    EXPECT_TRUE(slider.script_slide(0.44));
    EXPECT_TRUE(slider.script_slide(0.44)); // same value: no second report
    // 7.0 is clamped to 1 and -1.0 to 0, each a change and so a report. NaN is dropped without
    // one, which leaves three reports in all.
    slider.script_slide(7.0);
    slider.script_slide(-1.0);
    slider.script_slide(std::nan(""));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.4, 1e-12);
    EXPECT_EQ(seen[1], 1.0);
    EXPECT_EQ(seen[2], 0.0);
    // A disabled slider refuses with false and keeps quiet.
    slider.set_disabled(true);
    EXPECT_FALSE(slider.script_slide(0.5));
    EXPECT_EQ(seen.size(), 3u);
}

TEST(HSlider, DragFollowsTheFinger) {
    Screen s;
    auto* slider = s.layer->make_child<HSlider>("slider");
    slider->set_position({100, 200});
    slider->set_size({400, 20});
    std::vector<double> seen;
    slider->value_changed.connect([&](double v) { seen.push_back(v); });
    // The bar runs from x 100 to 500, so a touch at 200 gives (200 - 100) / 400 = 0.25 and a
    // finger at 400 gives 0.75. The height of the finger stops mattering once the drag has begun.
    tap(s.tree, {200, 210});
    tap(s.tree, {400, 400}, InputEvent::Type::Motion); // off the bar, still dragging
    tap(s.tree, {400, 400}, InputEvent::Type::TouchUp);
    // Were the drag still on, this would report 0, the left end of the bar.
    tap(s.tree, {100, 210}, InputEvent::Type::Motion); // released: ignored
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.75}));
    EXPECT_FALSE(slider->dragging());

    // Disabled mid-drag, the slider lets go: the finger never came down on it again.
    seen.clear();
    tap(s.tree, {200, 210});
    // Had the drag lived on, the motion to 400 would report 0.75 and the one to 450 would report
    // 0.875. Enabling the slider again does not take the old drag up.
    slider->set_disabled(true);
    tap(s.tree, {400, 210}, InputEvent::Type::Motion);
    slider->set_disabled(false);
    tap(s.tree, {450, 210}, InputEvent::Type::Motion);
    EXPECT_EQ(seen, (std::vector<double>{0.25}));
    EXPECT_FALSE(slider->dragging());
}

TEST(Box, LaysChildrenOutWithSeparation) {
    Screen s;
    auto* row = s.layer->make_child<HBox>("row", 10.0);
    auto* a = row->make_child<Control>("a");
    a->set_size({64, 64});
    auto* b = row->make_child<Control>("b");
    b->set_size({100, 40});
    auto* hidden = row->make_child<Control>("c");
    hidden->set_size({500, 500});
    hidden->hide();
    // The box takes the sizes of its children when fit() is called, so it comes after they are
    // set.
    row->fit();
    // 64 + 10 + 100 = 174 wide, and as high as the tallest shown child, 64. The hidden child takes
    // neither room nor a gap, or the row would be far larger.
    EXPECT_EQ(row->size(), (Vec2{174, 64}));
    // b starts after a and the gap, at 64 + 10 = 74, and is centred across the row: (64 - 40) / 2
    // = 12.
    EXPECT_EQ(b->position(), (Vec2{74, 12}));

    auto* col = s.layer->make_child<VBox>("col", 5.0);
    col->make_child<Control>("x")->set_size({30, 20});
    col->make_child<Control>("y")->set_size({50, 20});
    col->fit();
    // A column works the other way round: the widest child gives 50, and the heights with one gap
    // give 20 + 5 + 20 = 45.
    EXPECT_EQ(col->size(), (Vec2{50, 45}));
}

TEST(Control, StoppingControlKeepsTouchesFromWhatIsUnder) {
    Screen s;
    auto* below = s.layer->make_child<Button>("below", "Below");
    below->set_position({100, 100});
    // Layer 20 lies above the 10 of the screen's own layer, so the backdrop is asked about a touch
    // before the button.
    auto* over = s.tree.current_scene()->make_child<CanvasLayer>("panel", 20);
    auto* backdrop = over->make_child<Control>("backdrop");
    backdrop->set_size({1280, 720});
    struct Field : Node {
        int touches = 0;
        Field() : Node("field") {}
        // Only events that no control has taken arrive here, so this counts what would reach the
        // play field.
        void unhandled_input(const InputEvent&) override { ++touches; }
    };
    auto* field = s.tree.current_scene()->make_child<Field>();
    struct Case {
        bool stop, shown;
        Vec2 at;
        int presses, field_touches; // what reaches the button and the play field
    };
    const Vec2 on_button = below->global_rect().center();
    // A backdrop that does not stop input lets a touch through to the button, which takes it, so
    // the field gets nothing; beside the button the field gets it. One that stops input keeps both
    // from it, on the button or beside it. In the last row the layer is hidden, and a hidden
    // backdrop stops nothing even when told to.
    const Case cases[] = {{false, true, on_button, 1, 0},
                          {true, true, on_button, 0, 0},
                          {true, true, {1000, 600}, 0, 0},
                          {false, true, {1000, 600}, 0, 1},
                          {true, false, on_button, 1, 0}};
    for (const Case& c : cases) {
        backdrop->set_stop_input(c.stop);
        over->set_visible(c.shown);
        int presses = 0, before = field->touches;
        ConnectionId id = below->pressed.connect([&] { ++presses; });
        tap(s.tree, c.at);
        // The lambda refers to `presses` of this round, so it must be disconnected before that
        // variable goes out of scope.
        below->pressed.disconnect(id);
        EXPECT_EQ(presses, c.presses) << c.stop << c.shown << c.at.x;
        EXPECT_EQ(field->touches - before, c.field_touches) << c.stop << c.shown << c.at.x;
    }
}

TEST(Control, ScriptedPressesReachOnlyWhatIsInView) {
    Screen s;
    auto* window = s.layer->make_child<Control>("window");
    window->set_position({100, 100});
    window->set_size({200, 100});
    window->set_clip_input(true);
    auto* row = window->make_child<Control>("row");
    struct Case {
        double x;
        bool reachable;
    };
    // The window is 200 px wide. An item at 199 still shows one pixel and can be pressed, one at
    // 200 starts just outside, and one at -300 with a width of 100 ends at -200, well to the left.
    const Case cases[] = {{0, true}, {150, true}, {199, true}, {200, false}, {-300, false}};
    for (const Case& c : cases) {
        auto* item = row->make_child<Button>("item", "Item");
        item->set_size({100, 60});
        item->set_position({c.x, 0});
        EXPECT_EQ(item->in_view(), c.reachable) << c.x;
        EXPECT_EQ(item->script_press(), c.reachable) << c.x;
        // The slider sits at y 70 and is 20 high, within the 100 px of the window, so only its x
        // decides whether it can be reached.
        auto* slider = row->make_child<HSlider>("slider");
        slider->set_size({100, 20});
        slider->set_position({c.x, 70});
        EXPECT_EQ(slider->script_slide(0.5), c.reachable) << c.x;
    }
}

TEST(TextureRect, DrawsStretchedOrWholeAndCentred) {
    Screen s;
    auto* pic = s.layer->make_child<TextureRect>("pic", white_texture());
    pic->set_position({100, 100});
    pic->set_size({300, 100});
    struct Case {
        TextureRect::Stretch stretch;
        Rect2 drawn;
    };
    // Scale fills the whole 300 x 100. KeepCentered keeps the picture square, 100 x 100 here, and
    // leaves equal room on both sides: 100 + (300 - 100) / 2 = 200.
    const Case cases[] = {{TextureRect::Stretch::Scale, {{100, 100}, {300, 100}}},
                          {TextureRect::Stretch::KeepCentered, {{200, 100}, {100, 100}}}};
    for (const Case& c : cases) {
        pic->set_stretch(c.stretch);
        RenderQueue q;
        render_tree(s.tree, q);
        ASSERT_EQ(q.vertices().size(), 4u);
        // The bounds start far outside any real coordinate, turned inside out, so the first vertex
        // sets all four. What remains is the box around the drawn corners, whatever their order.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Vertex& v : q.vertices()) {
            x0 = std::min<double>(x0, v.x), y0 = std::min<double>(y0, v.y);
            x1 = std::max<double>(x1, v.x), y1 = std::max<double>(y1, v.y);
        }
        EXPECT_EQ((Rect2{{x0, y0}, {x1 - x0, y1 - y0}}.position), c.drawn.position);
        EXPECT_EQ((Vec2{x1 - x0, y1 - y0}), c.drawn.size);
    }
    pic->set_stretch(TextureRect::Stretch::NineSlice);
    RenderQueue q;
    render_tree(s.tree, q);
    // Corners, edges and middle are drawn as nine separate quads of four vertices, 36 in all.
    EXPECT_EQ(q.vertices().size(), 9u * 4u);
}

// A tab shows the page it stands for, not where the focus went: a press or an arrow key moving
// the focus changes nothing until the owner selects another tab.
TEST(Button, ASelectedTabKeepsItsLookWhateverHasTheFocus) {
    Screen s;
    auto* tab = s.layer->make_child<Button>("tab", "Tab");
    auto* other = s.layer->make_child<Button>("other", "Other");
    other->set_position({0, 200});
    // The two looks differ in their art, so the texture drawn tells which one is in use. Shadows
    // are off so that the art is the first thing drawn.
    PanelStyle normal, selected;
    normal.art = white_texture();
    normal.shadow = false;
    selected.art = disc_texture();
    selected.shadow = false;
    tab->style() = normal;
    tab->set_selected_look(selected, Color{}, true);
    auto first_texture = [&] {
        RenderQueue q;
        render_tree(s.tree, q);
        // The tab was added before the other button, so the first command is the tab's.
        return q.commands().front().texture;
    };
    EXPECT_EQ(first_texture(), white_texture().get());
    tab->script_press();
    EXPECT_EQ(first_texture(), white_texture().get()) << "the focus alone selects nothing";
    // Only this call changes the look; the press above moved the focus and fired the signal,
    // nothing more.
    tab->set_selected(true);
    EXPECT_EQ(first_texture(), disc_texture().get());
    other->grab_focus();
    EXPECT_EQ(first_texture(), disc_texture().get()) << "the focus leaving keeps it selected";
}

TEST(RichText, DumpShowsTheTextWithoutItsMarkup) {
    test::TraceCapture capture;
    RichText text("info_help");
    text.set_text("Just [color=#ff5d5d]tap[/color] to play!\n[lb]ok]");
    {
        TraceLine line("dump");
        text.describe(line);
    }
    auto dumps = capture.lines("dump");
    ASSERT_EQ(dumps.size(), 1u);
    // `shown` is what the player reads, with tags removed and [lb] turned into a bracket, while
    // `text` keeps the markup exactly as it was set.
    EXPECT_EQ(dumps[0]["shown"], "Just tap to play!\n[ok]");
    EXPECT_EQ(dumps[0]["text"], "Just [color=#ff5d5d]tap[/color] to play!\n[lb]ok]");
    EXPECT_EQ(dumps[0]["focus"], false);
}

// A screen's backdrop eases in and out over its time, never in one frame, and lets touches
// through to what it uncovers as soon as it starts going.
TEST(FadingBackdrop, EasesInAndOutAndTakesTouchesOnlyWhileUp) {
    Screen s;
    auto* under = s.layer->make_child<Button>("under", "Under");
    // Large enough to lie under the touches at (50, 50) used below.
    under->set_size({200, 100});
    int presses = 0;
    under->pressed.connect([&] { ++presses; });
    auto* veil = s.layer->make_child<FadingBackdrop>("veil", Color{0, 0, 0, 1}, 0.25);
    EXPECT_FALSE(veil->is_visible_in_tree());
    veil->fade_in();
    float last = veil->modulate().a;
    // The fade starts from fully transparent, so the backdrop does not flash up before its first
    // frame.
    EXPECT_EQ(last, 0.0f);
    // 15 frames of 1/60 s are the 0.25 s of the fade. An even fade would add 1/15, about 0.07, per
    // frame; the limit of 0.2 leaves room for an eased curve but not for a jump.
    for (int i = 0; i < 15; ++i) {
        s.tree.frame(1.0 / 60.0);
        EXPECT_GE(veil->modulate().a, last);
        EXPECT_LT(veil->modulate().a - last, 0.2f) << "frame " << i;
        last = veil->modulate().a;
    }
    EXPECT_EQ(last, 1.0f);
    tap(s.tree, {50, 50});
    EXPECT_EQ(presses, 0) << "up, it keeps the touch";
    veil->fade_out();
    tap(s.tree, {50, 50});
    EXPECT_EQ(presses, 1) << "on its way out, it lets the touch through";
    // The tap ran one frame of the fade, so the backdrop is still partly there although it no
    // longer takes touches.
    EXPECT_TRUE(veil->is_visible_in_tree());
    // With the frame of the tap these make 17, about 0.28 s, just over the 0.25 s of the fade. At
    // its end the backdrop hides itself rather than staying on as an invisible control.
    for (int i = 0; i < 16; ++i)
        s.tree.frame(1.0 / 60.0);
    EXPECT_FALSE(veil->is_visible_in_tree());
}
