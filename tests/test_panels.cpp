// The three panels the title opens: their texts, their opening and closing, and what each
// change does at once.
#include <chrono>
#include <set>
#include <thread>

#include "tests/support/alloc_counter.hpp"
#include "tests/test_panels_support.hpp"

namespace vw::test_env {
namespace {

// One row per panel: the title button that opens it, the name its "screen" trace lines carry, and
// the node name a dump looks up.
struct PanelCase {
    const char* button;
    const char* screen;
    const char* node;
};
// The tests walk this table on one title screen, so each panel has to be closed and gone before
// the next row is opened.
const PanelCase PANELS[] = {{"info_btn", "info_panel", "ui_info_panel"},
                            {"settings_btn", "settings_panel", "ui_settings_panel"},
                            {"wizard_real_ward_btn", "wardrobe", "ui_real_wardrobe_panel"}};

// Starts with one empty line and adds another at each newline, so n newlines give n + 1 lines.
// Blank lines and a trailing one are kept: "a\n" gives "a" and "".
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text)
        if (c == '\n')
            out.emplace_back();
        else
            out.back().push_back(c);
    return out;
}

// Times are counted in frames of 1/60 s. A press already runs one frame, so each wait that follows
// a press is shortened by that frame to land exactly on the moment being checked.
TEST_F(Panels, EachOpensWithItsFadeAndClosesOnceHalfASecondAfterBack) {
    for (const PanelCase& p : PANELS) {
        size_t sounds_before = sounds().size();
        // press_open gives null unless the title gained exactly one child and that child is a
        // Panel, so this also proves that the press opened something.
        Panel* panel = press_open(p.button);
        ASSERT_NE(panel, nullptr) << p.button;
        auto opened = lines("screen");
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back()["name"], p.screen);
        EXPECT_EQ(opened.back()["state"], "opened");
        EXPECT_EQ(sounds().size(), sounds_before + 1) << "the title's click, and no other";
        EXPECT_EQ(dump("panel_backdrop")["visible"], true) << "the backdrop shows at once";
        EXPECT_TRUE(panel->explosion->emitting()) << "one burst at opening";
        // The press ran frame 1 and this wait runs 14 more, which makes 15 frames or 0.25 s: half
        // of the fade, hence an alpha of 0.5.
        wait(0.25 - 1.0 / 60.0);
        EXPECT_NEAR(panel->controls->modulate().a, 0.5, 1e-6) << "the control group, halfway in";
        wait(0.25);
        EXPECT_EQ(panel->controls->modulate().a, 1.0f);
        // The title's own burst has to be over before back is pressed; otherwise the check after
        // closing could not tell a new burst from an old one.
        ASSERT_TRUE(frames_until([&] { return !title->fx_explosion->emitting(); }));
        // closes keeps counting across the panels of the loop, so each round compares with its own
        // starting value.
        int closes_before = closes;
        press("btn_back");
        EXPECT_EQ(sounds().back(), "button");
        EXPECT_EQ(dump("btn_back")["disabled"], true);
        // With the frame run by the press, this stops one frame short of the full fade: 1 + 28 =
        // 29 of 30 frames. The single frame that follows must be the one that closes the panel.
        wait(Panel::FADE_TIME - 2.0 / 60.0);
        EXPECT_EQ(closes, closes_before) << p.screen << " still fading out";
        EXPECT_FALSE(title->fx_explosion->emitting());
        frame();
        EXPECT_EQ(closes, closes_before + 1) << p.screen;
        EXPECT_TRUE(title->fx_explosion->emitting()) << "the title answers with its burst";
        EXPECT_EQ(lines("screen").back()["state"], "closed");
        // The default of true makes a dump line without the field fail here, so only an explicit
        // false passes.
        EXPECT_EQ(dump(p.node).value("found", true), false) << "freed at the end of that frame";
        // A further second of frames gives a second panel_closed the chance to show up in the
        // count.
        wait(1.0);
        EXPECT_EQ(closes, closes_before + 1) << "panel_closed is raised once";
    }
}

// Pressing back early starts no second fade of full length. Opening takes frame 1, the wait brings
// it to 12, back is frame 13 and the next wait ends at 29; the close is due on frame 30, which is
// 0.5 s after opening and not after back.
TEST_F(Panels, BackDuringTheOpeningFadeClosesWhenThatFadeEnds) {
    for (const PanelCase& p : PANELS) {
        int before = closes;
        press_open(p.button); // the opening fade runs from this frame on
        wait(0.2 - 1.0 / 60.0);
        press("btn_back");
        wait(0.3 - 2.0 / 60.0);
        EXPECT_EQ(closes, before) << p.screen;
        frame();
        EXPECT_EQ(closes, before + 1) << p.screen << " closed 0.5 s after opening";
        // press_open compares the title's child count before and after its press, so a closed
        // panel must have left the title before the next one opens.
        frame();
    }
}

TEST_F(Panels, ATouchOnAPanelNeverReachesTheTitleUnderIt) {
    int presses = 0;
    title->play_med_btn->pressed.connect([&] { ++presses; });
    // The centre is taken once, while no panel is open, and the same point is touched with and
    // without a panel over it.
    Vec2 under = title->play_med_btn->global_rect().center();
    for (const PanelCase& p : PANELS) {
        open(p.button);
        // One touch right over the title's button and two far out near opposite corners, all
        // delivered in the same frame.
        for (Vec2 at : {under, Vec2{20, 20}, Vec2{1270, 710}})
            tree.push_input({InputEvent::Type::TouchDown, at, false});
        frame();
        EXPECT_EQ(presses, 0) << p.screen;
        close();
        frame();
    }
    // The counterpart of the loop: the same touch now has to count, which shows that the zeros
    // above came from the panel and not from a point that misses the button.
    tree.push_input({InputEvent::Type::TouchDown, under, false});
    frame();
    EXPECT_EQ(presses, 1) << "with the panel gone the touch lands";
}

// A script names what it presses or reads: on the title and in each panel no two of those nodes
// share a name, and a picture button's dump carries its caption.
TEST_F(Panels, EveryNameAScriptUsesIsItsOwnAndAButtonDumpsItsCaption) {
    // Comparing with an empty list, instead of checking for emptiness, makes a failure print the
    // names that clash.
    EXPECT_EQ(shared_script_names(), std::vector<std::string>{}) << "title";
    const std::pair<const char*, const char*> captions[] = {
        {"play_easy_btn", "Easier"},
        {"play_med_btn", "Normal"},
        {"play_hard_btn", TitleScreen::HARDER_CAPTION},
    };
    for (const auto& [button, text] : captions) {
        EXPECT_EQ(dump(button).value("text", ""), text) << button;
        // The caption is read twice, from the button and from its label node, whose name is the
        // button's with "_lbl" added.
        EXPECT_EQ(dump(std::string(button) + "_lbl").value("text", ""), text) << button;
    }
    for (const PanelCase& p : PANELS) {
        open(p.button);
        EXPECT_EQ(shared_script_names(), std::vector<std::string>{}) << p.screen;
        // Made a std::string so that the characters are compared; two const char pointers would
        // compare addresses.
        if (p.button == std::string("settings_btn")) {
            EXPECT_EQ(dump("btn_music_toggle").value("text", ""), "Music Toggle: ON");
        }
        close();
        frame();
    }
}

// Once back is pressed nothing in the panel answers while it fades out: not its tabs, not what a
// tab would show, pressed by name, touched or given the focus and Accept.
TEST_F(Panels, NothingInAClosingPanelAnswers) {
    // Each control costs three frames below: the press, the touch and the Accept. The longest list
    // has seven, so with back's own frame it is done after 22 frames, inside the 30-frame fade.
    // Ten controls would outlast the fade and find the panel already closed.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"info_btn", {"credits_btn", "help_btn"}},
        {"settings_btn", {"btn_music_toggle", "btn_sound_fx_toggle", "btn_screenshake"}},
        {"wizard_real_ward_btn",
         {"show_wands_btn", "equip_wand_1", "next_wand_btn", "show_hats_btn", "equip_hat_0",
          "random_colors_btn", "next_hat_btn"}},
    };
    // Takes the first Control with that name. A node of the same name that is not a Control leaves
    // hit null, so the search goes on.
    auto find = [this](const char* name) {
        Control* hit = nullptr;
        tree.for_each_node([&](Node* n) {
            if (!hit && n->name() == name) hit = dynamic_cast<Control*>(n);
        });
        return hit;
    };
    // A copy, because SETTINGS is the live object that a handler would change in place.
    const Equipment before = *SETTINGS;
    // The title's update check ends on its worker, in real time however fast frames go: its
    // line comes first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The sleep gives the worker real time between frames, and the deadline turns a check that
    // never ends into a failed assertion instead of a hang.
    while (lines("update_notice").empty() && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(lines("update_notice").empty());
    for (const auto& [button, controls] : cases) {
        open(button);
        press("btn_back");
        // Both counts are taken after back was pressed, since that press clicks and writes trace
        // lines of its own.
        size_t sounds_before = sounds().size();
        size_t lines_before = lines().size();
        for (const char* name : controls) {
            press(name);
            Control* c = find(name);
            // The control has to be still in the tree while the panel fades; otherwise the touch
            // and the Accept would be aimed at nothing and prove nothing.
            ASSERT_NE(c, nullptr) << name;
            tree.push_input({InputEvent::Type::TouchDown, c->global_rect().center(), false});
            frame();
            c->grab_focus();
            tree.push_input({InputEvent::Type::Accept, {}, false});
            frame();
        }
        EXPECT_EQ(sounds().size(), sounds_before) << button << ": every handler clicks";
        wait(Panel::FADE_TIME);
        EXPECT_EQ(lines("screen").back()["state"], "closed") << button;
        // What any handler of these controls would have written.
        const std::set<std::string> answers = {"sound",        "music",    "music_stop",
                                               "bus",          "popup",    "file_written",
                                               "file_deleted", "equipment"};
        // Only lines written since back are searched, and only for the listed events: the closing
        // itself writes lines too, such as the "screen" one.
        for (size_t i = lines_before; i < lines().size(); ++i) {
            const std::string ev = lines()[i]["ev"];
            EXPECT_EQ(answers.count(ev), 0u) << button << ": " << ev;
        }
        frame();
    }
    // files_written counts from the moment the title was shown, so this covers all three panels,
    // their opening included.
    EXPECT_TRUE(files_written().empty());
    EXPECT_EQ(SETTINGS->hats_equipped, before.hats_equipped);
    EXPECT_EQ(SETTINGS->wands_equipped, before.wands_equipped);
}

TEST_F(Panels, InfoPanelOpensOnTheHelpPageWithItsCount) {
    // Set before opening, because the page takes the number when the panel is made.
    GAMESTATE->progress.lifetime_num_hats_hit = 321;
    open("info_btn");
    EXPECT_EQ(dump("help_btn")["focus"], true);
    EXPECT_EQ(dump("info_contact")["visible"], false);
    Json help = dump("info_help");
    EXPECT_EQ(help["visible"], true);
    // "shown" is the page without its colour tags and "text" the same page with them. The leading
    // blanks are part of the expected lines, as they are what places each short line.
    const std::vector<std::string> shown = {
        std::string(23, ' ') + "Just tap to play!",
        std::string(15, ' ') + "Special hats give either: extra lives",
        std::string(41, ' ') + "or",
        std::string(37, ' ') + "extra points ",
        "",
        std::string(13, ' ') + "Difficulties have separate highscores:",
        "Easier -> Slower overall, more special hats, more lenient combo resets, less points per "
        "special hat.",
        "",
        "Lifetime total of hats collected: 321"};
    EXPECT_EQ(split_lines(help["shown"]), shown);
    const std::string text = help["text"];
    for (const char* marked :
         {"[color=#ff5d5d]tap[/color]", "[color=#ff5d5d]extra lives[/color]",
          "[color=#77b4ff]extra points[/color]", "[color=#ff5d5d]separate highscores[/color]",
          "[color=#77b4ff]Slower[/color]", "[color=#ff3131]less[/color]",
          "[color=#77b4ff]hats[/color]", "[color=#ff5d5d]321[/color]"})
        EXPECT_NE(text.find(marked), std::string::npos) << marked;
    EXPECT_NE(split_lines(text)[6].find("[color=#77b4ff]more[/color] special hats, "
                                        "[color=#77b4ff]more[/color] lenient"),
              std::string::npos);
    EXPECT_LE(help["w"].get<double>(), 960.0) << "the page fits the card";
    EXPECT_NEAR(help["x"].get<double>() + help["w"].get<double>() / 2, 640.0, 1.0)
        << "the page is centred in its card";
    // Placed by their blanks, the short lines sit about the card's middle, the long one wrapped.
    const Font* font = Font::get(24); // the page's size
    ASSERT_NE(font, nullptr);
    // The short lines that hold text; 4 and 7 are empty, 6 wraps and 8 has no leading blanks.
    for (size_t i : {0u, 1u, 2u, 3u, 5u}) {
        std::string blanks(shown[i].find_first_not_of(' '), ' ');
        // The visible part runs from the width of the blanks to the width of the whole line, so
        // its middle is half their sum. With blanks of 100 and a line of 300 it lies 200 right of
        // the page's x.
        double middle =
            help["x"].get<double>() + (font->line_width(shown[i]) + font->line_width(blanks)) / 2.0;
        EXPECT_NEAR(middle, 640.0, 80.0) << shown[i];
    }
    // The page has nine lines, so without wrapping it would be about nine line heights tall; more
    // than 9.5 needs a tenth row.
    EXPECT_GT(help["h"].get<double>(), 9.5 * font->line_height()) << "the long line wraps";

    // Counted when the panel is made, not while it is open; a count of 0 shows 0.
    GAMESTATE->progress.lifetime_num_hats_hit = 0;
    // A frame runs with the count already changed, so a page that refreshed itself while open
    // would show 0 and fail the next check.
    frame();
    EXPECT_EQ(split_lines(dump("info_help")["shown"]).back(),
              "Lifetime total of hats collected: 321");
    close();
    open("info_btn");
    EXPECT_EQ(split_lines(dump("info_help")["shown"]).back(),
              "Lifetime total of hats collected: 0");
}

TEST_F(Panels, InfoPanelCreditsPageAndTabs) {
    open("info_btn");
    // Counted after opening, so that only the clicks of the two tab switches are added.
    size_t clicks = sounds().size();
    press("credits_btn");
    EXPECT_EQ(sounds().size(), clicks + 1);
    EXPECT_EQ(dump("credits_btn")["focus"], true);
    EXPECT_EQ(dump("info_help")["visible"], false);
    Json credits = dump("info_contact");
    EXPECT_EQ(credits["visible"], true);
    const std::vector<std::string> shown = {
        "",
        "Vortel Wizard by Quorvane, a small independent magical keep",
        "",
        "",
        std::string("Contact -> ") + VW_CONTACT_ADDRESS,
        "",
        std::string("Music by ") + VW_COMPOSER_NAME,
        "",
        "",
        "Version 1.0.21"};
    // The contact and composer lines are built from the same macros the build defines, so changing
    // those values needs no change here.
    EXPECT_EQ(split_lines(credits["shown"]), shown);
    const std::string text = credits["text"];
    for (const char* marked :
         {"[color=#ff5d5d]Vortel Wizard[/color]", "[color=#77b4ff]Quorvane[/color]",
          "[color=#77b4ff]Contact[/color]", "[color=#2570cb]Version 1.0.21[/color]"})
        EXPECT_NE(text.find(marked), std::string::npos) << marked;
    EXPECT_LE(credits["w"].get<double>(), 960.0);
    press("help_btn");
    EXPECT_EQ(sounds().size(), clicks + 2) << "each switch clicks";
    EXPECT_EQ(dump("help_btn")["focus"], true);
    EXPECT_EQ(dump("info_help")["visible"], true);
}

} // namespace
} // namespace vw::test_env

namespace vw::test_env {
namespace {

// The title keeps each panel it has built: opening and closing one again allocates nothing.
TEST_F(Panels, OpeningAndClosingAgainAllocatesNothing) {
    if (!test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    // A warm-up round: the first opening of each panel may allocate, as may the reused script
    // action while its name grows to the longest one.
    for (const PanelCase& p : PANELS) {
        open(p.button);
        close();
        frame();
    }
    // The traced pass has to come first, because the second one closes the trace and nothing here
    // opens it again.
    for (bool traced : {true, false}) {
        if (!traced) Trace::get().close();
        for (const PanelCase& p : PANELS) {
            // Declared outside the counter's scope, so the counter is gone before the expectation
            // below builds its message.
            size_t n;
            {
                test::AllocCounter counter;
                // The counted stretch includes press_open connecting its listener to panel_closed,
                // so that must not allocate either.
                open(p.button);
                close();
                frame();
                n = counter.count();
            }
            EXPECT_EQ(n, 0u) << p.screen << (traced ? " traced" : " untraced");
        }
    }
}

} // namespace
} // namespace vw::test_env
