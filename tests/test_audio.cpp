/*
 * Exercises the audio service without a sound device, then the decibel and pitch arithmetic
 * beneath it. The service tests play effects and tracks over a temporary directory of generated
 * files, step the scene tree by frames, and read the outcome from trace lines, error popups and
 * the service's child count. Random pitches are checked against a second generator given the same
 * seed. The last tests call the rendering functions directly and compare samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "engine/audio/decibels.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/late_files.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/gamestate.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/popup_texts.hpp"

using namespace vw;
using game::Audio;
using game::Fx;
using game::Track;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Effects are real tones, as tests depend on their length. Tracks are a few bytes starting with
// the Ogg marker, enough for the service to start them on a null output.
void write_catalogue(const std::filesystem::path& dir, double seconds) {
    for (auto& e : Audio::available_sounds())
        test::write_tone_wav(dir / e.path, seconds);
    for (auto& e : Audio::available_music()) {
        // An ofstream creates no directories and would fail without a word.
        std::filesystem::create_directories((dir / e.path).parent_path());
        std::ofstream(dir / e.path, std::ios::binary) << "OggS and the rest of a track";
    }
}

// The service headless, as the game runs it under --headless, over a full set of 0.1 s sounds.
struct AudioService : ::testing::Test {
    // Shared by the service and a test's own Rng, so that expected pitches can be drawn one for
    // one.
    static constexpr uint64_t PITCH_SEED = 11;
    // Members are destroyed in reverse order: the tree takes the service down before the trace
    // closes and the directory is removed.
    test::TempDir assets;
    test::TraceCapture trace;
    SceneTree tree;
    // Owned by the tree's root; this pointer is for calling it.
    Audio* audio = nullptr;
    // Error popups go under the run state, as in the game.
    game::GameState gs;
    std::vector<std::string> errors() const { return test::popup_texts(gs); }

    void SetUp() override {
        // The files have to be in place before a service is made over the directory.
        write_catalogue(std::filesystem::path(assets.path()), 0.1);
        tree.set_current_scene(std::make_unique<Node>("scene"));
        audio = make_audio();
        gameplay_rng().seed(7);
        audio->seed_pitches(PITCH_SEED);
    }
    Audio* make_audio() {
        auto* a = tree.root()->make_child<Audio>(std::make_unique<audio::NullOutput>(),
                                                 std::filesystem::path(assets.path()).string());
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            tree.frame(1.0 / 60);
    }
    // A "music" line is written when a track starts, not when it is asked for, so this is the
    // order of actual starts.
    std::vector<std::string> music_names() {
        std::vector<std::string> out;
        for (auto& j : trace.lines("music"))
            out.push_back(j["name"]);
        return out;
    }
};
} // namespace

TEST_F(AudioService, CatalogueGivesEachNameItsGainAndPitchRule) {
    struct Row {
        Fx fx;
        const char* name;
        double gain_db;
        bool random;
    };
    const Row rows[] = {
        {Fx::button, "button", 0.0, false},
        {Fx::coins, "coins", -12.04, false},
        {Fx::spell_cast0, "spell_cast0", -2.50, true},
        {Fx::spell_cast1, "spell_cast1", -2.50, true},
        {Fx::spell_hit0, "spell_hit0", -2.50, true},
        {Fx::spell_hit1, "spell_hit1", -2.50, true},
        {Fx::spell_hit2, "spell_hit2", -2.50, true},
        {Fx::combo_lost, "combo_lost", -2.50, true},
        {Fx::lost_pop, "lost_pop", -2.50, true},
        {Fx::retarget_swoosh, "retarget_swoosh", -2.50, true},
        {Fx::nooo, "nooo", -2.50, true},
        {Fx::level_up, "level_up", -2.50, true},
        {Fx::new_best, "new_best", -2.50, true},
    };
    // Fails when the catalogue gains or loses a sound that this table does not follow.
    ASSERT_EQ(std::size(rows), Audio::available_sounds().size());
    Rng expected(PITCH_SEED);
    // A copy taken before playing; the closing check draws once from both and expects the same
    // number.
    Rng gameplay = gameplay_rng();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Named in code or by its text at run time, a sound plays the same and traces its text.
        audio->play_fx(row.fx, 1.3);
        audio->play_fx_named(row.name, 1.3);
        auto lines = trace.lines("sound");
        // The trace keeps growing over the rows, so the two calls just made are its last two
        // lines.
        for (size_t i = lines.size() - 2; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]["name"], row.name);
            EXPECT_NEAR(lines[i]["gain_db"].get<double>(), row.gain_db, 0.005);
            // A random sound ignores the 1.3 asked for and takes one draw per call, while a plain
            // sound takes none. The eleven random rows thus use 22 draws, in the order played; one
            // extra or missing draw would shift every later pitch.
            double pitch = row.random ? expected.randf_range(0.85, 1.15) : 1.3;
            EXPECT_EQ(lines[i]["pitch"].get<double>(), pitch);
        }
    }
    EXPECT_EQ(gameplay_rng().randi(), gameplay.randi()) << "pitches draw from their own generator";
    EXPECT_TRUE(errors().empty());
}

TEST_F(AudioService, RepeatedEffectsDrawFreshPitchesButtonsStayPlain) {
    audio->play_fx(Fx::spell_hit0);
    audio->play_fx(Fx::spell_hit0);
    audio->play_fx(Fx::button);
    audio->play_fx(Fx::button);
    auto lines = trace.lines("sound");
    ASSERT_EQ(lines.size(), 4u);
    double a = lines[0]["pitch"], b = lines[1]["pitch"];
    // Two plays of the same sound take consecutive draws, so a pitch kept per sound would fail
    // here.
    EXPECT_NE(a, b);
    for (double p : {a, b}) {
        EXPECT_GE(p, 0.85);
        EXPECT_LE(p, 1.15);
    }
    for (int i : {2, 3}) {
        // With no pitch given, a plain sound plays at exactly 1.
        EXPECT_EQ(lines[i]["pitch"].get<double>(), 1.0);
        EXPECT_EQ(lines[i]["gain_db"].get<double>(), 0.0);
    }
}

TEST_F(AudioService, SoundOffPlaysNothingShowsNothingDrawsNothing) {
    bool sound_on = false, music_on = true;
    audio->follow_switches(sound_on, music_on);
    Rng expected = gameplay_rng();
    size_t children = audio->child_count();
    audio->play_fx(Fx::spell_hit0);
    // Even a name not in the catalogue raises no popup, so the switch has to be tested before the
    // name is looked up.
    for (const char* name : {"spell_hit0", "button", "not_a_sound"})
        audio->play_fx_named(name);
    EXPECT_EQ(audio->child_count(), children);
    EXPECT_TRUE(trace.lines("sound").empty());
    EXPECT_TRUE(errors().empty());
    // Equal next draws show that the muted calls took nothing from the gameplay generator.
    EXPECT_EQ(gameplay_rng().randi(), expected.randi());
}

TEST_F(AudioService, UnknownSoundShowsItsNameOncePerCallAndDrawsNothing) {
    Rng expected = gameplay_rng();
    audio->play_fx_named("spell_hit9");
    audio->play_fx_named("spell_hit9");
    std::string text = "[error] [sound]\n spell_hit9 not found in available sounds";
    // Two calls give two popups: repeats of the same message are not merged.
    EXPECT_EQ(errors(), (std::vector<std::string>{text, text}));
    EXPECT_TRUE(trace.lines("sound").empty());
    EXPECT_EQ(gameplay_rng().randi(), expected.randi());
}

TEST_F(AudioService, PlayerLivesAsLongAsItsSoundThenFreesItself) {
    size_t children = audio->child_count();
    audio->play_fx(Fx::spell_hit0);
    // The pitch is random and sets how long the sound lasts, so it is read back from the trace.
    double pitch = trace.lines("sound").back()["pitch"];
    ASSERT_EQ(audio->child_count(), children + 1);
    // At pitch 0.85 the 0.1 s sound lasts 0.118 s, or 7.06 frames, rounded up to 8. The player
    // must still be there after 6 frames and gone after 9.
    int frames_of_sound = static_cast<int>(std::ceil(0.1 / pitch * 60));
    frames(frames_of_sound - 2);
    EXPECT_EQ(audio->child_count(), children + 1) << "freed before its sound ended";
    frames(3);
    EXPECT_EQ(audio->child_count(), children);
}

TEST_F(AudioService, BadPitchArgumentsNeverBreakPlayback) {
    for (double pitch : {NaN, 0.0, -3.0, 1e12, std::numeric_limits<double>::infinity()})
        audio->play_fx(Fx::button, pitch);
    // One second is ten times the sound's length. A pitch of zero or NaN used as given would leave
    // a player that never reaches its end.
    frames(60);
    EXPECT_EQ(audio->child_count(), 1u) << "every player ended; only the music player is left";
}

TEST_F(AudioService, SteadyFramesWithEffectsPlayingDoNotAllocate) {
    for (int i = 0; i < 5; ++i)
        audio->play_fx(Fx::nooo);
    // Lets the first frame do any one-time work before counting starts.
    frames(1);
    test::AllocCounter counter;
    // Even at the highest pitch, 1.15, the sounds last 5.2 frames, so none ends within these four
    // and the count covers steady playing alone.
    frames(3);
    EXPECT_EQ(counter.count(), 0u);
}

TEST(AudioFiles, MissingFilesShowTheCatalogueMessagesAndPlayNothing) {
    test::TempDir assets;
    std::filesystem::create_directories(std::filesystem::path(assets.path()) / "Audio/Music");
    // The one file that exists, so this track can start while all other sounds and tracks are
    // missing.
    std::ofstream(std::filesystem::path(assets.path()) / "Audio/Music/main_menu.ogg") << "OggS";
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node>("scene"));
    auto* audio = tree.root()->make_child<Audio>(std::make_unique<audio::NullOutput>(),
                                                 std::filesystem::path(assets.path()).string());
    game::GameState gs;
    audio->play_music(Track::main_menu);
    // A track starts in the second frame after the request.
    tree.frame(1.0 / 60);
    tree.frame(1.0 / 60);
    ASSERT_TRUE(audio->is_music_playing());

    audio->play_fx(Fx::spell_hit0);
    // The failed request must be turned down before the current track is stopped.
    audio->play_music(Track::ingame1);
    tree.frame(1.0 / 60);
    EXPECT_EQ(
        test::popup_texts(gs),
        (std::vector<std::string>{"[error] [sound]\n spell_hit0 not found in available sounds",
                                  "[error] [sound]\n ingame1 not found in available music"}));
    EXPECT_TRUE(audio->is_music_playing()) << "the music playing goes on";
    // The child left is the music player; the missing effect added none.
    EXPECT_EQ(audio->child_count(), 1u);
}

TEST_F(AudioService, MusicStartsOneFrameLaterWithItsGain) {
    // Called before frame N as a press would be: frame N passes, the track starts in frame N + 1.
    audio->play_music(Track::ingame0);
    frames(1);
    // Starting at once, or in the first frame, would already show a line here.
    EXPECT_TRUE(trace.lines("music").empty());
    frames(1);
    auto lines = trace.lines("music");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "ingame0");
    // A linear gain of 0.45 is -6.94 dB; the other two tracks' -1.94 dB is 0.8.
    EXPECT_NEAR(lines[0]["gain_db"].get<double>(), -6.94, 0.005);
    EXPECT_TRUE(audio->is_music_playing());
    const std::pair<Track, const char*> others[] = {{Track::main_menu, "main_menu"},
                                                    {Track::ingame1, "ingame1"}};
    for (auto [track, name] : others) {
        audio->play_music(track);
        // Changing from a playing track takes the same two frames as starting from silence.
        frames(2);
        EXPECT_EQ(trace.lines("music").back()["name"], name);
        EXPECT_NEAR(trace.lines("music").back()["gain_db"].get<double>(), -1.94, 0.005);
    }
}

TEST_F(AudioService, ReplayingTheTrackStopsItAndStartsItAgainNextFrame) {
    audio->play_music(Track::main_menu);
    frames(2);
    audio->play_music(Track::main_menu);
    // Checked before any frame runs: the stop is immediate and only the new start waits.
    EXPECT_FALSE(audio->is_music_playing());
    frames(2);
    EXPECT_TRUE(audio->is_music_playing());
    EXPECT_EQ(music_names(), (std::vector<std::string>{"main_menu", "main_menu"}));
}

TEST_F(AudioService, TwoRequestsInOneFrameStartOnlyTheLater) {
    audio->play_music(Track::main_menu);
    frames(2);
    audio->play_music(Track::ingame0);
    // Replaces the request still waiting, so ingame0 never reaches the trace.
    audio->play_music(Track::ingame1);
    // One frame more than a start needs, to catch a replaced request that starts late.
    frames(3);
    EXPECT_EQ(music_names(), (std::vector<std::string>{"main_menu", "ingame1"}));
}

TEST_F(AudioService, UnknownTrackShowsItsKeyAndTheMusicGoesOn) {
    audio->play_music_named("main_menu");
    frames(2);
    audio->play_music_named("boss_theme");
    frames(2);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "[error] [sound]\n boss_theme not found in available music"}));
    EXPECT_TRUE(audio->is_music_playing());
    // A single entry shows the track went on playing and was not started afresh.
    EXPECT_EQ(music_names(), (std::vector<std::string>{"main_menu"}));
}

TEST_F(AudioService, StopIsTracedEveryCallAndCancelsAStartStillWaiting) {
    audio->stop_music_playing();
    audio->play_music(Track::main_menu);
    audio->stop_music_playing();
    frames(3);
    // The first stop had nothing to stop and is traced all the same.
    EXPECT_EQ(trace.lines("music_stop").size(), 2u);
    // Three frames would have been enough for the cancelled start to show.
    EXPECT_TRUE(music_names().empty());
    EXPECT_FALSE(audio->is_music_playing());
}

namespace {
// A page fetches the title's track and the run's effects after the title is drawn.
struct LateAudio : AudioService {
    std::string late(std::string_view path) const {
        return std::filesystem::path(assets.path()).string() + "/" + std::string(path);
    }
    // The base fixture is built first, so its directory already exists when these paths are
    // formed.
    const std::string track = late("Audio/Music/main_menu.ogg");
    const std::string other_track = late("Audio/Music/ingame1.ogg");
    const std::string effect = late("Audio/Sounds/coins.wav");
    void SetUp() override {
        // Set before the base makes the service, which then finds these files marked as late from
        // the beginning. The files themselves are on disk; the list alone holds them back.
        io::set_late_files_for_test({track, other_track, effect});
        AudioService::SetUp();
    }
    // The list belongs to the io module, not the fixture, and would carry over into later tests.
    void TearDown() override { io::set_late_files_for_test({}); }
};
} // namespace

TEST_F(LateAudio, ATrackStillComingStartsWhenItArrivesAndAnEffectPlaysOnceItHas) {
    audio->play_music(Track::main_menu);
    // Well past the two frames a start takes, so the wait is for the file.
    frames(5);
    EXPECT_TRUE(music_names().empty());
    EXPECT_FALSE(audio->is_music_playing());
    io::late_file_arrived_for_test(track);
    // Once the file is in, the start takes no longer than an ordinary one.
    frames(2);
    EXPECT_EQ(music_names(), (std::vector<std::string>{"main_menu"}));
    EXPECT_TRUE(audio->is_music_playing());

    io::late_file_arrived_for_test(effect);
    frames(1);
    audio->play_fx(Fx::coins);
    EXPECT_EQ(trace.lines("sound").size(), 1u);
    // A file still on its way is not reported as missing.
    EXPECT_TRUE(errors().empty());
}

TEST_F(LateAudio, ARequestOrAStopBeforeTheTrackArrivesCancelsIt) {
    audio->play_music(Track::main_menu);
    // Takes the place of the waiting main_menu, whose arrival below must then start nothing.
    audio->play_music(Track::ingame0);
    frames(2);
    io::late_file_arrived_for_test(track);
    frames(3);
    EXPECT_EQ(music_names(), (std::vector<std::string>{"ingame0"}));
    EXPECT_TRUE(audio->is_music_playing());

    audio->play_music(Track::ingame1);
    // Cancels the waiting ingame1; ingame0 is silent by now too, as the last check on playing
    // shows.
    audio->stop_music_playing();
    io::late_file_arrived_for_test(other_track);
    frames(3);
    EXPECT_EQ(music_names(), (std::vector<std::string>{"ingame0"}));
    EXPECT_FALSE(audio->is_music_playing());
    EXPECT_TRUE(errors().empty());
}

TEST_F(AudioService, ASwitchFlippedLaterCountsFromTheNextPlay) {
    bool sound_on = true, music_on = true;
    // The service keeps watching these two variables rather than their values at this moment, so
    // later assignments take effect without another call.
    audio->follow_switches(sound_on, music_on);
    audio->play_fx(Fx::button);
    sound_on = false;
    audio->play_fx(Fx::button);
    sound_on = true;
    audio->play_fx(Fx::button);
    // The first and third plays; the one made while the switch was off is dropped, not kept for
    // later.
    EXPECT_EQ(trace.lines("sound").size(), 2u);
    music_on = false;
    audio->play_music(Track::main_menu);
    frames(3);
    EXPECT_TRUE(music_names().empty());
}

TEST_F(AudioService, MusicOffPlaysNothingShowsNothing) {
    bool sound_on = true, music_on = false;
    audio->follow_switches(sound_on, music_on);
    audio->play_music(Track::main_menu);
    // As with effects, the switch comes before the lookup, so an unknown track raises no popup.
    audio->play_music_named("boss_theme");
    frames(3);
    EXPECT_FALSE(audio->is_music_playing());
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(music_names().empty());
}

TEST(Decibels, LinearGainsMapTo20Log10) {
    const std::pair<double, double> rows[] = {
        {1.0, 0.0},
        {0.75, -2.50},
        {0.25, -12.04},
        {0.45, -6.94},
        {0.8, -1.94},
        {0.4, -7.96},
        {0.6, -4.44},
        {0.5, -6.02},
        {0.0, audio::SILENT_DB},
        {-1.0, audio::SILENT_DB},
        {NaN, audio::SILENT_DB},
    };
    for (auto [gain, db] : rows) {
        // The tolerance matches the two decimals in the table: 0.25 is really -12.0412 dB.
        EXPECT_NEAR(audio::linear_to_db(gain), db, 0.005) << gain;
        // fmax returns its other argument for NaN, so both the negative gain and NaN are expected
        // back as 0.
        EXPECT_NEAR(audio::db_to_linear(audio::linear_to_db(gain)), std::fmax(gain, 0.0), 1e-4)
            << gain;
    }
    // Exactly zero, not merely a very small gain.
    EXPECT_EQ(audio::db_to_linear(audio::SILENT_DB), 0.0);
}

namespace {
// A stereo sine at `hz`, `frames` long, the same on both channels.
audio::Pcm sine(double hz, size_t frames) {
    audio::Pcm pcm;
    for (size_t i = 0; i < frames; ++i) {
        // An amplitude of 12000 stays well inside the 16-bit range.
        auto v = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * hz * i / audio::SAMPLE_RATE));
        pcm.samples.insert(pcm.samples.end(), {v, v});
    }
    return pcm;
}

// What the device plays of `in` at `pitch`, in buffers of `block` frames, until `frames` frames.
std::vector<int16_t> played(const audio::Pcm& in, double pitch, size_t frames, size_t block) {
    std::vector<int16_t> out(frames * audio::CHANNELS);
    // render_pitched moves pos forward, so it lives outside the loop; starting each buffer from
    // zero would repeat the beginning of the sound.
    double pos = 0.0;
    for (size_t at = 0; at < frames; at += block)
        audio::render_pitched(in, pitch, pos, out.data() + at * audio::CHANNELS,
                              std::min(block, frames - at));
    return out;
}

// Frames up to the last one that is not silent.
size_t sounding_frames(const std::vector<int16_t>& s) {
    // i stays one above the index it reads, since an unsigned counter cannot go below zero. With
    // two channels, a last non-zero sample at index 7 is in frame 3, which makes 4 frames.
    for (size_t i = s.size(); i > 0; --i)
        if (s[i - 1] != 0) return (i - 1) / audio::CHANNELS + 1;
    return 0;
}

// Upward zero crossings of the left channel a second: the frequency of a tone.
double frequency(const std::vector<int16_t>& s, size_t frames) {
    // Faster playback packs the same crossings into fewer frames: half the frames give twice the
    // frequency. Silence counted in frames would lower the result, so callers pass the sounding
    // length.
    int ups = 0;
    for (size_t i = 1; i < frames; ++i)
        ups += s[(i - 1) * audio::CHANNELS] < 0 && s[i * audio::CHANNELS] >= 0;
    return ups * static_cast<double>(audio::SAMPLE_RATE) / static_cast<double>(frames);
}
} // namespace

TEST(PitchedPlayback, PitchOneIsTheSoundItself) {
    audio::Pcm in = sine(440, 5000);
    // Compared sample for sample across buffers: four of 1024 frames and a last one of 904.
    EXPECT_EQ(played(in, 1.0, 5000, 1024), in.samples);
    EXPECT_EQ(audio::pitched_frames(5000, 1.0), 5000u);
}

TEST(PitchedPlayback, PitchScalesTheLengthAndTheFrequency) {
    const size_t n = 44100;
    audio::Pcm in = sine(441, n);
    struct Case {
        double pitch;
        size_t frames;
    };
    // Lengths are divided by the pitch and rounded up: 44100 / 0.85 is 51882.4, so 51883 frames.
    for (Case c : {Case{2.0, 22050}, Case{0.5, 88200}, Case{0.85, 51883}, Case{1.15, 38348}}) {
        EXPECT_EQ(audio::pitched_frames(n, c.pitch), c.frames) << c.pitch;
        // Buffers of an odd size: the read position carries over from one to the next.
        auto out = played(in, c.pitch, c.frames + 500, 333);
        // The 500 extra frames must be silent. Two frames of slack allow for a tone whose last
        // samples are themselves zero.
        EXPECT_NEAR(static_cast<double>(sounding_frames(out)), c.frames, 2) << c.pitch;
        // One percent leaves room for a crossing lost at either end of the count.
        EXPECT_NEAR(frequency(out, c.frames), 441 * c.pitch, 441 * c.pitch * 0.01) << c.pitch;
    }
}

TEST(PitchedPlayback, PastTheEndIsSilenceAndAnEmptySoundIsSilent) {
    audio::Pcm in = sine(440, 100);
    auto out = played(in, 1.3, 400, 64);
    // 100 / 1.3 is 76.9, so at most 77 of the 400 frames may sound. It is an upper bound because
    // the tail may hold zeros.
    EXPECT_LE(sounding_frames(out), audio::pitched_frames(100, 1.3));
    EXPECT_EQ(sounding_frames(played(audio::Pcm{}, 1.0, 64, 64)), 0u);
}

// A mono file stays mono, in half the memory a stereo copy takes, and plays as that copy would:
// the same on both sides, at any pitch.
TEST(PitchedPlayback, AMonoSoundPlaysAsItsStereoCopyOnBothSides) {
    test::TempDir dir;
    auto path = std::filesystem::path(dir.path()) / "tone.wav";
    // Written at the playback rate, so the decoded frame count can be checked directly against 0.1
    // s.
    test::write_tone_wav(path, 0.1, audio::SAMPLE_RATE);
    audio::Pcm mono;
    std::string error;
    ASSERT_TRUE(audio::decode_wav_file(path.string(), mono, error)) << error;
    EXPECT_EQ(mono.channels, 1);
    // With one channel a frame is a single sample.
    EXPECT_EQ(mono.frames(), mono.samples.size());
    EXPECT_EQ(mono.frames(), static_cast<size_t>(0.1 * audio::SAMPLE_RATE));
    audio::Pcm stereo;
    // Doubles each sample by hand into left and right, the layout a stereo sound has.
    for (int16_t s : mono.samples)
        stereo.samples.insert(stereo.samples.end(), {s, s});
    // Pitches on both sides of 1, with buffers of 333 frames, also cover read positions between
    // samples and across buffer edges.
    for (double pitch : {1.0, 0.85, 1.15})
        EXPECT_EQ(played(mono, pitch, 5000, 333), played(stereo, pitch, 5000, 333)) << pitch;
}
