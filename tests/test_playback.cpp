// Every run is recorded; a recording plays back to the same end, whether the session ran
// headless or in a window with changing frame times, and never touches the player's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/options.hpp"
#include "app/recorder.hpp"
#include "app/session.hpp"
#include "engine/draw/texture.hpp"
#include "engine/io/background_load.hpp"
#include "engine/io/files.hpp"
#include "engine/io/replay_file.hpp"
#include "game/globals/settings.hpp"
#include "support/alloc_counter.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

using Json = nlohmann::json;
using vw::test::run_game;
using vw::test::slurp;
using vw::test::TempDir;

namespace {

std::vector<Json> events_of(const std::string& trace, const std::string& ev) {
    std::vector<Json> out;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);)
        if (Json j = Json::parse(l); j["ev"] == ev) out.push_back(j);
    return out;
}

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> files_of(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out[e.path().filename().string()] = slurp(e.path().string());
    return out;
}

struct Played {
    int status;
    std::string err;
    std::string trace;
};

// The binary with `args` on the saves of `data`, its trace kept apart from them. A game that
// hangs is killed after two minutes (status 137).
Played play(const std::string& args, const TempDir& data) {
    TempDir out;
    std::string trace = out.file("trace.jsonl");
    auto r = run_game(args + " --data-dir " + data.path() + " --trace " + trace, {},
                      "timeout -s KILL 120");
    return {r.status, r.err, slurp(trace)};
}

vw::io::Replay read_replay(const std::string& path) {
    vw::io::Replay r;
    EXPECT_EQ(vw::io::parse_replay(slurp(path), vw::game::Settings::GAME_VERSION_INFO, r),
              vw::io::ReplayParse::Ok)
        << path;
    return r;
}

// The playback of `which` ends where the recording did: on its frame, with its score and the
// same hats on the way.
void expect_same_end(const std::string& which, const TempDir& data, const std::string& recorded,
                     const std::string& where) {
    auto before = files_of(data.path());
    Played p = play("--headless --replay " + which, data);
    ASSERT_EQ(p.status, 0) << where << ": " << p.err;
    auto replay = events_of(p.trace, "replay");
    ASSERT_EQ(replay.size(), 2u) << where;
    EXPECT_EQ(replay[0]["state"], "started") << where;
    EXPECT_EQ(replay[1]["state"], "ended") << where;
    EXPECT_EQ(replay[1]["frames"], replay[0]["frames"]) << where;
    auto ends = events_of(p.trace, "run_end");
    ASSERT_FALSE(ends.empty()) << where;
    EXPECT_EQ(ends.back()["f"].get<int64_t>() + 1, replay[1]["frames"].get<int64_t>()) << where;
    auto recorded_ends = events_of(recorded, "run_end");
    auto kept = std::find_if(recorded_ends.begin(), recorded_ends.end(),
                             [&](const Json& e) { return e["f"] == ends.back()["f"]; });
    ASSERT_NE(kept, recorded_ends.end()) << where << ": no recorded run ended on that frame";
    EXPECT_EQ(ends.back()["score"], (*kept)["score"]) << where;
    auto spawned = events_of(p.trace, "hat_spawned");
    auto spawned_then = events_of(recorded, "hat_spawned");
    spawned_then.erase(std::remove_if(spawned_then.begin(), spawned_then.end(),
                                      [&](const Json& e) { return e["f"] > ends.back()["f"]; }),
                       spawned_then.end());
    EXPECT_GT(spawned.size(), 5u) << where;
    EXPECT_EQ(spawned, spawned_then) << where;
    EXPECT_EQ(files_of(data.path()), before) << where << ": the playback changed the saves";
}

struct Session {
    uint64_t seed;
    int difficulty;
    bool start_run; // else through the title
    int runs;       // the bot quits after this many run ends (the second one after a continue)
};

const Session SESSIONS[] = {
    {3, 0, true, 1},
    {5, 1, true, 2},
    {8, 1, false, 1},
    {13, 0, false, 2},
};

std::string session_args(const Session& s) {
    return "--seed " + std::to_string(s.seed) + " --difficulty " + std::to_string(s.difficulty) +
           (s.start_run ? " --start-run" : "") + " --autoplay=0.3 --runs " +
           std::to_string(s.runs) + " --frames 40000";
}

std::string where(const Session& s) {
    return "seed " + std::to_string(s.seed) + ", difficulty " + std::to_string(s.difficulty);
}
} // namespace

TEST(Playback, HeadlessRunsPlayBackToTheirRecordedEnd) {
    for (const Session& s : SESSIONS) {
        TempDir data;
        Played rec = play("--headless " + session_args(s), data);
        ASSERT_EQ(rec.status, 0) << where(s) << ": " << rec.err;
        auto ends = events_of(rec.trace, "run_end");
        ASSERT_EQ(ends.size(), size_t(s.runs)) << where(s);
        auto written = events_of(rec.trace, "file_written");
        EXPECT_EQ(std::count_if(written.begin(), written.end(),
                                [](const Json& e) { return e["file"] == "last.replay"; }),
                  s.runs)
            << where(s) << ": the recording is kept at every run end";
        // A continue extends the recording of its run: the last one holds both ends.
        EXPECT_EQ(read_replay(data.file("last.replay")).run_ends, uint32_t(s.runs)) << where(s);
        expect_same_end("last", data, rec.trace, where(s) + ", last");
        expect_same_end("best --difficulty " + std::to_string(s.difficulty), data, rec.trace,
                        where(s) + ", best");
    }
}

// Keys and a lost focus are input like taps: the recording keeps the way of each focus step, and
// the frames spent paused, so the run the keys started plays back to its end.
TEST(Playback, AKeyboardStartAndAPausePlayBack) {
    TempDir data, scripts;
    std::string script = scripts.file("keys.txt");
    {
        std::ofstream out(script);
        out << "2 key down\n3 key down\n4 key up\n5 key accept\n"
               "400 focus_lost\n460 focus_gained\n470 tap\n";
    }
    Played rec = play(
        "--headless --seed 21 --autoplay=0.3 --runs 1 --frames 40000 --script " + script, data);
    ASSERT_EQ(rec.status, 0) << rec.err;
    ASSERT_EQ(events_of(rec.trace, "paused").size(), 1u);
    auto started = events_of(rec.trace, "run_start");
    ASSERT_FALSE(started.empty());
    ASSERT_LT(started[0]["f"].get<int64_t>(), 30) << "the keys, not the bot, started the run";
    expect_same_end("last", data, rec.trace, "keys and a pause");
}

TEST(Playback, TheBestRecordingIsKeptOnlyForANewBest) {
    TempDir data;
    const Session s{5, 1, true, 1};
    ASSERT_EQ(play("--headless " + session_args(s), data).status, 0);
    auto first = slurp(data.file("best_1.replay"));
    ASSERT_FALSE(first.empty());
    // The same session again from these saves cannot beat its own best: last changes, best not.
    std::filesystem::remove(data.file("last.replay"));
    Played again = play("--headless " + session_args(s), data);
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_TRUE(events_of(again.trace, "new_highscore").empty());
    EXPECT_TRUE(std::filesystem::exists(data.file("last.replay")));
    EXPECT_EQ(slurp(data.file("best_1.replay")), first);
    EXPECT_FALSE(std::filesystem::exists(data.file("best_0.replay")));
}

namespace {
// A window's clock: frames that take their own time, with now and then a stall. Its loads run
// unpaced as in a window, and each has ended before the frame that began it is shown, as if the
// frame were long enough for it: however fast the worker is, the session takes the same frames.
class UnevenClock final : public vw::Backend {
  public:
    explicit UnevenClock(uint64_t seed) : state_(seed) { vw::set_decode_pixels(false); }
    ~UnevenClock() override { vw::set_decode_pixels(true); }
    bool headless() const override { return false; }
    bool poll(std::vector<vw::InputEvent>&) override { return true; }
    void present(const vw::RenderQueue&) override { vw::io::BackgroundLoad::wait_all_stages(); }
    double now() override {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        double jitter = static_cast<double>(state_ >> 40) / double(1ull << 24); // 0..1
        time_ += state_ % 97 == 0 ? 0.12 : 0.008 + 0.02 * jitter;
        return time_;
    }
    bool save_screenshot(const std::string&, std::string& error) override {
        error = "no renderer";
        return false;
    }
    bool screenshot_result(std::string&) const override { return false; }

  private:
    uint64_t state_;
    double time_ = 0.0;
};
} // namespace

// The session runs through the app's own frame loop with a clock of uneven frames and unpaced
// loads, as in a window; its playback runs headless and ends on the recording's frame and score.
TEST(Playback, WindowedRunsWithChangingFrameTimesPlayBackToTheirRecordedEnd) {
    for (const Session& s : {Session{4, 0, true, 1}, Session{9, 1, false, 2}}) {
        TempDir data, out;
        vw::app::Options opts;
        opts.headless = true; // no sound device; the clock is the backend's
        opts.seed = s.seed;
        opts.difficulty = s.difficulty;
        opts.start_run = s.start_run;
        opts.autoplay = 0.3;
        opts.runs = s.runs;
        opts.frames = 40000;
        opts.data_dir = data.path();
        opts.trace = out.file("trace.jsonl");
        ASSERT_EQ(vw::app::run_session(opts, {}, std::make_unique<UnevenClock>(s.seed)), 0);
        std::string recorded = slurp(opts.trace);
        ASSERT_EQ(events_of(recorded, "run_end").size(), size_t(s.runs)) << where(s);
        vw::io::Replay tape = read_replay(data.file("last.replay"));
        std::set<double> times;
        for (const auto& f : tape.frames)
            times.insert(f.dt);
        EXPECT_GT(times.size(), 100u) << where(s) << ": the frame times changed";
        expect_same_end("last", data, recorded, where(s) + ", windowed");
    }
}

namespace {
struct Refusal {
    const char* what;
    std::string bytes;
    const char* says;
};

// The playback of `which` refuses in one line that says `says`, before anything plays.
void expect_refused(const std::string& which, const TempDir& data, const std::string& what,
                    const std::string& says) {
    Played p = play("--headless --replay " + which, data);
    EXPECT_EQ(p.status, 2) << what;
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << what << ": " << p.err;
    EXPECT_NE(p.err.find(says), std::string::npos) << what << ": " << p.err;
    EXPECT_TRUE(events_of(p.trace, "replay").empty()) << what;
}
} // namespace

TEST(Playback, ARecordingOfAnotherVersionOrDamagedIsRefusedInOneLine) {
    TempDir data;
    ASSERT_EQ(play("--headless " + session_args({3, 0, true, 1}), data).status, 0);
    const std::string good = slurp(data.file("last.replay"));
    vw::io::Replay tape = read_replay(data.file("last.replay"));
    tape.game_version = "0.0.1";
    vw::io::Replay odd_version = tape;
    odd_version.game_version = "1.0\n\x1b[2J\xff" + std::string(1000, '9');
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    std::string next_format = good.substr(0, 8) + std::string("\x02\0\0\0", 4) + good.substr(12);
    const Refusal cases[] = {
        {"a byte changed", flipped, "damaged"},
        {"cut short", good.substr(0, good.size() - 7), "damaged"},
        {"cut after the magic", good.substr(0, 10), "damaged"},
        {"empty", "", "not a replay file"},
        {"another file", "{\"enable_music\":true}", "not a replay file"},
        {"another format", next_format, "another replay format"},
        {"another version", vw::io::replay_bytes(tape), "made by version 0.0.1"},
        {"a version of control bytes and a thousand digits", vw::io::replay_bytes(odd_version),
         "made by version 1.0??[2J?999999999999999... of the game"},
    };
    for (const Refusal& c : cases) {
        std::string file = data.file("bad.replay");
        ASSERT_EQ(vw::io::replace_file(file, c.bytes), 0);
        expect_refused(file, data, c.what, c.says);
    }
}

// Only a regular file is read: a FIFO nobody writes into would hold the start for ever, and a
// device may never end.
TEST(Playback, AFifoOrADeviceIsRefusedAtOnce) {
    TempDir data;
    ASSERT_EQ(::mkfifo(data.file("fifo.replay").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(data.file("last.replay").c_str(), 0600), 0);
    const std::pair<const char*, std::string> cases[] = {
        {"a FIFO", data.file("fifo.replay")},
        {"last, a FIFO", "last"},
        {"a device", "/dev/zero"},
        {"a terminal's device", "/dev/tty"},
    };
    for (const auto& [what, which] : cases)
        expect_refused(which, data, what, "not a file");
}

namespace {
// A well-sealed recording that no session of this game writes, as anyone can make one: the
// hash finds damage, not forgery.
struct Forged {
    const char* what;
    void (*forge)(vw::io::Replay&);
    const char* says;
};

const Forged FORGED[] = {
    {"a frame of 1e9 s", [](vw::io::Replay& r) { r.frames[0].dt = 1e9; }, "frame time of 1e+09"},
    {"a frame of 1e308 s", [](vw::io::Replay& r) { r.frames[0].dt = 1e308; }, "frame time"},
    {"an endless frame",
     [](vw::io::Replay& r) { r.frames[0].dt = std::numeric_limits<double>::infinity(); },
     "frame time of inf"},
    {"a frame of no length at all",
     [](vw::io::Replay& r) { r.frames[0].dt = std::numeric_limits<double>::quiet_NaN(); },
     "frame time of nan"},
    {"a frame back in time", [](vw::io::Replay& r) { r.frames[0].dt = -1.0 / 60; }, "frame time"},
    {"a frame just past a stall's",
     [](vw::io::Replay& r) {
         r.frames.push_back({1, std::nextafter(0.25, 1.0)});
     },
     "frame time"},
    {"difficulty 7", [](vw::io::Replay& r) { r.difficulty = 7; }, "difficulty 7"},
    {"difficulty -1", [](vw::io::Replay& r) { r.difficulty = -1; }, "difficulty -1"},
    {"an input of no type",
     [](vw::io::Replay& r) {
         r.inputs.push_back({3, 200, 0, 0});
     },
     "unknown type"},
    {"a tap as a press",
     [](vw::io::Replay& r) {
         r.actions.push_back({3, 0, 0, "x"});
     },
     "unknown kind"},
};
} // namespace

TEST(Playback, AForgedRecordingIsRefusedInOneLine) {
    TempDir data;
    ASSERT_EQ(play("--headless " + session_args({3, 0, true, 1}), data).status, 0);
    for (const Forged& c : FORGED) {
        vw::io::Replay tape = read_replay(data.file("last.replay"));
        c.forge(tape);
        std::string file = data.file("forged.replay");
        ASSERT_EQ(vw::io::replace_file(file, vw::io::replay_bytes(tape)), 0);
        expect_refused(file, data, c.what, c.says);
    }
}

// The clock's own bounds are frame times a session makes: a frame the clock did not see pass,
// and a stall cut to 0.25 s. Changed, the run no longer ends where it did.
TEST(Playback, FrameTimesAtTheClocksBoundsArePlayed) {
    TempDir data;
    ASSERT_EQ(play("--headless " + session_args({3, 0, true, 1}), data).status, 0);
    for (double dt : {0.0, 0.25}) {
        vw::io::Replay tape = read_replay(data.file("last.replay"));
        tape.frames.insert(tape.frames.begin(), {1, dt});
        tape.frames.back().count -= 1;
        std::string file = data.file("edge.replay");
        ASSERT_EQ(vw::io::replace_file(file, vw::io::replay_bytes(tape)), 0);
        Played p = play("--headless --replay " + file, data);
        EXPECT_NE(p.status, 2) << dt << ": " << p.err;
        EXPECT_EQ(events_of(p.trace, "replay").size(), 2u) << dt;
    }
}

TEST(Playback, APlaybackThatMissesItsRecordedEndSaysItDiverged) {
    TempDir data;
    ASSERT_EQ(play("--headless " + session_args({3, 0, true, 1}), data).status, 0);
    vw::io::Replay other_score = read_replay(data.file("last.replay"));
    other_score.score += 1;
    vw::io::Replay cut = other_score;
    cut.score -= 1;
    cut.frames.back().count /= 2; // the recording stops before its run end
    vw::io::Replay other_difficulty = read_replay(data.file("last.replay"));
    other_difficulty.run_difficulty = 2; // the run played at 0
    // An end frame before the run's end, and a day of frames after it: the playback stops on
    // the frame after it, as no later frame can end the run on that one.
    vw::io::Replay early_end = read_replay(data.file("last.replay"));
    early_end.end_frame /= 2;
    early_end.frames.push_back({60 * 60 * 60 * 24, 1.0 / 60});
    const struct {
        const char* what;
        vw::io::Replay tape;
        int64_t frames; // played, when that is known
    } cases[] = {{"another score", other_score, -1},
                 {"cut", cut, -1},
                 {"another difficulty", other_difficulty, -1},
                 {"an end frame before the end", early_end, early_end.end_frame + 1}};
    for (const auto& [what, tape, frames] : cases) {
        std::string file = data.file("odd.replay");
        ASSERT_EQ(vw::io::replace_file(file, vw::io::replay_bytes(tape)), 0);
        Played p = play("--headless --replay " + file, data);
        EXPECT_EQ(p.status, 1) << what;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << what << ": " << p.err;
        auto replay = events_of(p.trace, "replay");
        ASSERT_EQ(replay.size(), 2u) << what;
        EXPECT_EQ(replay[1]["state"], "diverged") << what;
        if (frames >= 0) {
            EXPECT_EQ(replay[1]["frames"], frames) << what;
        }
    }
}

TEST(ReplayFile, EveryFieldReadsBackBitForBit) {
    vw::io::Replay r;
    r.game_version = vw::game::Settings::GAME_VERSION_INFO;
    r.seed = 0xfedcba9876543210ull;
    r.start_run = true;
    r.fake_ads = true;
    r.difficulty = 2;
    r.saves = {{"settings.save", 0, "{}"}, {"data.save", 2, ""}, {"p_data.save", 74, ""}};
    r.frames = {{3, 1.0 / 60.0}, {1, -0.0}, {2, std::numeric_limits<double>::denorm_min()}};
    r.inputs = {{0, 0, 640.5, 359.25}, {7, 4, 0.0, 0.0}};
    r.actions = {{2, 1, 0.125, "music_slider"}};
    r.hand_overs = {0, 9, 1};
    r.run_ends = 2;
    r.end_frame = 5;
    r.score = 1234.5;
    r.run_difficulty = 1;
    std::string bytes = vw::io::replay_bytes(r);
    vw::io::Replay back;
    ASSERT_EQ(vw::io::parse_replay(bytes, r.game_version, back), vw::io::ReplayParse::Ok);
    EXPECT_EQ(vw::io::replay_bytes(back), bytes);
    EXPECT_EQ(back.frame_count(), 6u);
    EXPECT_TRUE(std::signbit(back.frames[1].dt));
    EXPECT_EQ(back.actions[0].name, "music_slider");
    EXPECT_EQ(back.saves[2].error, 74);
}

// Recording adds nothing a player could feel: a frame appends to room made at the start.
TEST(Recorder, AFrameAllocatesNothing) {
    if (!vw::test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    TempDir data;
    vw::app::Options opts;
    opts.seed = 1;
    vw::app::Recorder rec(opts, data.path(), vw::game::make_file_cipher("test"));
    std::vector<vw::InputEvent> tap{{vw::InputEvent::Type::TouchDown, {640, 360}, false}};
    std::vector<vw::InputEvent> none;
    vw::test::AllocCounter counter;
    for (uint64_t f = 0; f < 60 * 60 * 10; ++f)
        rec.frame(f, 0.016 + 0.001 * double(f % 7), f % 30 == 0 ? tap : none);
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_EQ(rec.tape().inputs.size(), 60u * 60 * 10 / 30);
}
