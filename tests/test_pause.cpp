// The window in the background: the game stands still, shows "Paused" during a run, saves what
// waits, and goes on with a tap that casts nothing.
#include <fstream>
#include <sstream>

#include "game/ui/pause_screen.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"
#include "tests/test_env_support.hpp"

namespace vw::test_env {
namespace {

// Input pushed here is looked at after a frame has run: the tests below call focus() and then
// frame() before they check anything that the focus changes. Calling focus() twice without a frame
// between would test something else.
class Pause : public PlayField {
  protected:
    PauseScreen& screen() const { return *tree.root()->find_as<PauseScreen>("pause_screen"); }
    void focus(bool gained) {
        using T = InputEvent::Type;
        tree.push_input({gained ? T::FocusGained : T::FocusLost, {}, false});
    }
    // What would move if the game ran on: each hat's place and turn, the spell, the score.
    std::vector<double> motion() const {
        // Two snapshots are compared as whole vectors with exact doubles, so a hat that appears or
        // goes shows up as a different length: four shared values, then three for each hat. The
        // tree's clock is among them, so a clock that runs on fails the test even if nothing is
        // seen to move.
        std::vector<double> out{spell()->global_position().x, spell()->global_position().y,
                                GAMESTATE->stats.score, tree.time()};
        for (Node* n : tree.group(GameState::HAT_GROUP)) {
            auto* h = static_cast<Hat*>(n);
            out.push_back(h->hat_area().global_position().x);
            out.push_back(h->hat_area().global_position().y);
            out.push_back(h->find_as<Sprite>("hat_sprite")->global_rotation());
        }
        return out;
    }
    // Counts over the whole log, so a test takes the number before a tap and compares with it
    // afterwards.
    size_t casts() const { return lines("spell_cast").size(); }
};

// Two rounds, one for each kind of input that may end the pause. Each starts its own run, while
// the log goes on collecting over both.
TEST_F(Pause, DuringARunNothingMovesAndTheTapThatGoesOnCastsNothing) {
    const InputEvent::Type resumers[] = {InputEvent::Type::TouchDown, InputEvent::Type::Accept};
    for (InputEvent::Type resume_by : resumers) {
        SCOPED_TRACE(resume_by == InputEvent::Type::Accept ? "Accept" : "tap");
        start_run();
        // A tap that casts nothing proves something only if a cast was possible at that moment.
        wait_castable();
        int timer_fired = 0;
        // A timer of 5 frames that spans the pause. One frame and then 120 more pass while paused
        // and must not count towards it; the resuming frame and the 5 after it must.
        tree.wait_frames(5, nullptr, [&] { ++timer_fired; });
        focus(false);
        frame();
        // Taken after the frame that handles the lost focus, so whatever that frame still moved is
        // already in the snapshot.
        std::vector<double> still = motion();
        EXPECT_TRUE(tree.paused());
        EXPECT_TRUE(screen().shown());
        EXPECT_TRUE(AUDIO->mixer().paused());
        EXPECT_EQ(screen().paused_lbl->text(), "Paused");
        focus(true); // back in front, still paused until a tap
        frames(120);
        EXPECT_EQ(motion(), still);
        EXPECT_EQ(timer_fired, 0);
        size_t before = casts();
        tree.push_input({resume_by, {640, 360}, false});
        frame();
        EXPECT_FALSE(tree.paused());
        EXPECT_FALSE(screen().shown());
        EXPECT_FALSE(AUDIO->mixer().paused());
        EXPECT_EQ(casts(), before) << "the tap that goes on is the pause screen's";
        frames(5);
        EXPECT_EQ(timer_fired, 1);
        tap();
        frame();
        EXPECT_EQ(casts(), before + 1) << "the next tap casts";
    }
    // One pause and one resume a round. The focus coming back must log neither, or the totals
    // would be higher.
    EXPECT_EQ(lines("paused").size(), 2u);
    EXPECT_EQ(lines("resumed").size(), 2u);
}

// With no run going, the focus alone ends the pause; no tap is pushed here.
TEST_F(Pause, OnTheTitleTheMusicAndDriftHoldAndGoOnWithTheWindow) {
    tree.set_current_scene(make_main_scene());
    frames(2);
    TitleScreen& title = *scene()->canvas_title_screen;
    focus(false);
    frame();
    double turn = title.promo_stuff->rotation();
    frames(60);
    EXPECT_TRUE(tree.paused());
    EXPECT_FALSE(screen().shown()) << "no overlay over the title";
    EXPECT_EQ(title.promo_stuff->rotation(), turn);
    focus(true);
    // Two frames follow the regained focus: after the first the tree must be unpaused, and by the
    // end of the second the drift must have turned.
    frame();
    EXPECT_FALSE(tree.paused());
    frame();
    EXPECT_NE(title.promo_stuff->rotation(), turn);
    EXPECT_EQ(lines("resumed").size(), 1u);
}

TEST_F(Pause, ProgressStillInMemoryIsWrittenAsTheWindowGoes) {
    start_run();
    // Counts the writes of the progress file alone; a comparison that holds adds 1, and writes of
    // other files add 0.
    auto data_writes = [&] {
        size_t n = 0;
        for (const Json& j : lines("file_written"))
            n += j["file"] == Settings::DATA_FILE;
        return n;
    };
    // Starting the run may itself have written the file, so the checks below go by the difference
    // from here.
    size_t at_start = data_writes();
    focus(false); // nothing new since the start
    frame();
    EXPECT_EQ(data_writes(), at_start);
    // Ends the pause by a direct call rather than a tap, so the next focus loss starts a new pause
    // with no input handled in between.
    screen().resume();
    GAMESTATE->progress.lifetime_num_hats_hit += 1; // as a capture counts it
    focus(false);
    frame();
    EXPECT_EQ(data_writes(), at_start + 1);
    std::string bytes;
    // Reading must succeed before the bytes are parsed, hence the assert. The whole record is then
    // compared with memory, not just the counter raised above.
    ASSERT_EQ(make_file_cipher("env-test-device").read_file(SETTINGS->DATA_SAVE_PATH, bytes), 0);
    Progress on_disk;
    read_progress(bytes, on_disk);
    EXPECT_EQ(on_disk, GAMESTATE->progress);
}

// The whole game through its command line: a script loses the focus mid-run, regains it, and
// taps on; the first tap only goes on.
TEST(PauseCli, AScriptPausesARunAndItsFirstTapGoesOn) {
    test::TempDir dir;
    std::string script = dir.file("input.txt");
    // Each line is a frame number and an event. The temporary stream closes at the end of this
    // statement, so the script is complete on disk before the game is started.
    std::ofstream(script) << "150 focus_lost\n"
                             "200 focus_gained\n"
                             "260 tap\n"
                             "280 tap\n" // the first-time tip's popup
                             "300 tap\n";
    std::string trace = dir.file("trace.jsonl");
    auto run = test::run_game("--headless --seed 5 --start-run --frames 320 --data-dir " +
                              dir.file("data") + " --trace " + trace + " --script " + script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream in(test::slurp(trace));
    std::vector<std::string> between; // every event while paused, but the pause's own
    std::vector<int> casts;
    // -1 means not seen yet; the filter in the loop relies on it to tell before, during and after
    // the pause.
    int paused_at = -1, resumed_at = -1;
    for (std::string l; std::getline(in, l);) {
        Json j = Json::parse(l);
        int f = j["f"];
        if (j["ev"] == "paused") paused_at = f;
        if (j["ev"] == "resumed") resumed_at = f;
        if (j["ev"] == "spell_cast") casts.push_back(f);
        // Goes by the order of lines, not by frame numbers. The resumed line has set resumed_at
        // just above, so it is left out as well.
        if (paused_at >= 0 && resumed_at < 0 && j["ev"] != "paused") between.push_back(l);
    }
    EXPECT_EQ(paused_at, 150);
    EXPECT_EQ(resumed_at, 260);
    EXPECT_EQ(between, std::vector<std::string>{});
    // Of the three taps, 260 ends the pause, 280 goes to the popup and 300 is the one that casts.
    EXPECT_EQ(casts, std::vector<int>{300});
}

} // namespace
} // namespace vw::test_env
