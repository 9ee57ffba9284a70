/*
 * Tests the mixer and its SDL output, first against a scripted output and then under SDL's dummy
 * and disk drivers. The fixtures choose the driver through environment variables, which must be
 * set before an SDL output is created and are put back afterwards. A device opens on a worker
 * thread, so the tests run frames until it is ready before they rely on it. Frames of zero length
 * hold the mixer's clock still, so a sound's end must come from the device; frames of FRAME length
 * move the clock that silent voices live by.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/audio/decibels.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/sdl_output.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/globals/audio.hpp"
#include "tests/support/audio_files.hpp"

using namespace vw;

namespace {
constexpr double FRAME = 1.0 / 60;
// Real devices consume sound in real time; loops below wait for them in 1 ms steps, up to this.
constexpr int MAX_WAIT_STEPS = 5000;

// Sets an environment variable for the guard's life.
struct EnvVar {
    std::string name;
    // Empty means the variable was not set before, so the destructor removes it instead of
    // restoring a value. It holds a copy because setenv may invalidate the text getenv returned.
    std::optional<std::string> old;
    EnvVar(const char* n, const char* value) : name(n) {
        if (const char* v = std::getenv(n)) old = v;
        setenv(n, value, 1);
    }
    // Guards of one variable nest: each puts back what it found, so an inner one has to end before
    // the outer one.
    ~EnvVar() { old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str()); }
};

audio::Sound tone(const test::TempDir& dir, double seconds) {
    auto path = std::filesystem::path(dir.path()) / "tone.wav";
    test::write_tone_wav(path, seconds);
    std::string error;
    return audio::load_sound_file(path.string(), error);
}

// Runs frames until `done` says so, giving the device real time to play.
template <class Done> bool frames_until(Done done, const std::function<void()>& frame) {
    // `done` is asked before each frame and once more after the last, so a condition met by the
    // final frame still counts. After 5000 steps, at least five seconds, the answer is false
    // instead of a hang.
    for (int i = 0; i < MAX_WAIT_STEPS && !done(); ++i) {
        frame();
        SDL_Delay(1);
    }
    return done();
}

// A mixer on SDL's sound device, and that device.
struct DeviceMixer {
    // Points into the output that `mixer` owns, so it is valid only as long as the mixer keeps it.
    // It must stay declared before `mixer`: members are initialised in this order, and get() has
    // to run before the pointer is moved away.
    audio::SdlOutput* device;
    audio::Mixer mixer;
    DeviceMixer() : DeviceMixer(std::make_unique<audio::SdlOutput>()) {}

  private:
    explicit DeviceMixer(std::unique_ptr<audio::SdlOutput> out)
        : device(out.get()), mixer(std::move(out)) {}
};

// The device opens on its worker; frames go on while it does.
bool opens(const audio::SdlOutput& device, audio::Mixer& mixer) {
    // Zero-length frames let the mixer pick up the worker's result without ageing anything that
    // plays.
    frames_until([&] { return !device.opening(); }, [&] { mixer.update(0.0); });
    return device.device_open();
}
bool opens(DeviceMixer& m) {
    return opens(*m.device, m.mixer);
}

// SDL_mixer's volume runs from 0 to 128: -2.5 dB is a factor of about 0.75, which gives about
// 95.99 and rounds to 96.
int mix_volume_of(double db) {
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * audio::db_to_linear(db)));
}

// Only queues SDL's notice for this device id, so the loss shows after the next mixer update. The
// zeroed event leaves iscapture at 0, which marks a playback device.
void lose_device(const audio::SdlOutput& device) {
    SDL_Event ev{};
    ev.type = SDL_AUDIODEVICEREMOVED;
    ev.adevice.which = device.device_id();
    SDL_PushEvent(&ev);
}

// The status of the process's one device, opened or not: SDL numbers them from 1.
SDL_AudioStatus device_status() {
    // An id with no open device reports SDL_AUDIO_STOPPED, so the first other answer belongs to
    // the open one.
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
        if (SDL_AudioStatus s = SDL_GetAudioDeviceStatus(id); s != SDL_AUDIO_STOPPED) return s;
    return SDL_AUDIO_STOPPED;
}

// Length of the audible part of a raw S16 stereo recording, in frames.
size_t audible_frames(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto* s = reinterpret_cast<const int16_t*>(bytes.data());
    // A frame is two 16-bit samples, 4 bytes. `first` starts at `frames`, an index no frame has;
    // if nothing was audible it still stands there at the end and the result is 0.
    size_t frames = bytes.size() / 4, first = frames, last = 0;
    for (size_t i = 0; i < frames; ++i) {
        // Only the first sample of each pair is read, and values from -63 to 63 count as silence.
        // Quiet frames between loud ones still count: with the first loud frame at 10 and the last
        // at 19, the length is 10.
        if (std::abs(s[2 * i]) < 64) continue;
        first = std::min(first, i);
        last = i;
    }
    return first < frames ? last - first + 1 : 0;
}
} // namespace

// An output whose device the test takes away and gives back.
struct ScriptedOutput final : audio::Output {
    // Handed out by one update() and reset to None, so each change is announced once.
    Change next = Change::None;
    bool open = true;
    // Cleared by play() and set by halt(), never by passing time, so this output does not report
    // the end of a sound by itself.
    std::array<bool, MAX_CHANNELS> done{};
    std::vector<double> music_starts; // where each heard start of the music began

    bool silent() const override { return false; }
    Change update(double) override { return std::exchange(next, Change::None); }
    bool play(int ch, const audio::Pcm&, double, double) override {
        done[static_cast<size_t>(ch)] = false;
        return open;
    }
    bool ended(int ch) const override { return done[static_cast<size_t>(ch)]; }
    void halt(int ch) override { done[static_cast<size_t>(ch)] = true; }
    void set_volume(int, double) override {}
    void play_music(const std::string&, double, double from_seconds) override {
        if (open) music_starts.push_back(from_seconds);
    }
    void stop_music() override {}
    void set_music_volume(double) override {}
    void set_paused(bool) override {}
};

TEST(MixerOutput, ALostDeviceLeavesVoicesToTheClockAndTheMusicComesBackWhereItWouldBe) {
    test::TempDir dir;
    auto scripted = std::make_unique<ScriptedOutput>();
    // Taken before the move: the mixer then owns the object at the same address, and the test can
    // go on steering it.
    ScriptedOutput& out = *scripted;
    audio::Mixer mixer(std::move(scripted));
    int bus = mixer.add_bus("Sounds");
    mixer.play_music(std::make_shared<audio::MusicData>(audio::MusicData{"track.ogg"}), 0.0, bus);
    auto id = mixer.play(tone(dir, 0.1), 1.0, 0.0, bus);
    // Thirty frames are 0.5 s, five times the tone's length, yet ended() stays false, so the clock
    // alone must not end the voice.
    for (int i = 0; i < 30; ++i)
        mixer.update(FRAME);
    EXPECT_TRUE(mixer.is_playing(id)) << "a heard voice ends by the device's notice alone";

    out.open = false;
    out.next = audio::Output::Change::Lost;
    mixer.update(FRAME);
    EXPECT_FALSE(mixer.is_playing(id)) << "without its device the voice is past its length";
    out.open = true;
    out.next = audio::Output::Change::Opened;
    mixer.update(FRAME);
    ASSERT_EQ(out.music_starts.size(), 2u);
    EXPECT_EQ(out.music_starts[0], 0.0);
    // The mixer has had 32 updates but the restart is expected at 31 frames, about 0.517 s: the
    // frame that reports the new device is not counted.
    EXPECT_NEAR(out.music_starts[1], 31 * FRAME, 1e-9);
}

// A device that always opens, whatever the machine has.
struct AudioDevice : ::testing::Test {
    // A fixture member is set before the test body and restored after the body's locals are gone,
    // so it covers the mixer's whole life.
    EnvVar driver{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(AudioDevice, EffectEndsByTheDevicesOwnNoticeAndBusesSetItsVolume) {
    test::TempDir dir;
    DeviceMixer dm;
    auto& mixer = dm.mixer;
    ASSERT_TRUE(opens(dm));
    int sounds = mixer.add_bus("Sounds");
    auto id = mixer.play(tone(dir, 0.3), 1.0, -2.5, sounds);
    ASSERT_TRUE(mixer.is_playing(id));
    // A volume of -1 asks for the current value without changing it. The first sound is expected
    // on channel 0.
    EXPECT_EQ(Mix_Volume(0, -1), 96) << "0.75 of full volume";
    mixer.set_bus_db(sounds, audio::SILENT_DB);
    EXPECT_EQ(Mix_Volume(0, -1), 0) << "a silenced bus mutes what already plays";
    mixer.set_bus_db(sounds, 0.0);
    EXPECT_EQ(Mix_Volume(0, -1), 96);
    EXPECT_TRUE(frames_until([&] { return !mixer.is_playing(id); }, [&] { mixer.update(0.0); }))
        << "the device never reported the end of the sound";
}

// A miss or a level-up starts two or three effects in one frame: they are heard as one sound,
// the first at its gain and the others under it, and the next frame starts afresh.
TEST_F(AudioDevice, EffectsStartedInOneFrameAreLedByTheFirst) {
    test::TempDir dir;
    DeviceMixer dm;
    auto& mixer = dm.mixer;
    ASSERT_TRUE(opens(dm));
    int sounds = mixer.add_bus("Sounds");
    // Long enough to keep channels 0 to 2 busy throughout, so the effect of the later frame is
    // looked for on channel 3.
    auto sound = tone(dir, 1.0);
    // Gains are summed in decibels and rounded once; scaling an already rounded volume could be
    // off by one.
    const int under = mix_volume_of(-2.5 + audio::Mixer::TOGETHER_DB);
    for (int i = 0; i < 3; ++i)
        mixer.play(sound, 1.0, -2.5, sounds);
    EXPECT_EQ((std::vector<int>{Mix_Volume(0, -1), Mix_Volume(1, -1), Mix_Volume(2, -1)}),
              (std::vector<int>{96, under, under}));
    mixer.set_bus_db(sounds, -6.0);
    EXPECT_EQ(Mix_Volume(1, -1), mix_volume_of(-2.5 + audio::Mixer::TOGETHER_DB - 6.0))
        << "the bus moves a led effect with the rest";
    mixer.set_bus_db(sounds, 0.0);
    mixer.update(FRAME);
    mixer.play(sound, 1.0, -2.5, sounds);
    EXPECT_EQ(Mix_Volume(3, -1), 96) << "a later frame's first effect leads again";
}

TEST_F(AudioDevice, WithoutAnyDeviceEffectsPlayOnSilentlyUntilOneOpens) {
    test::TempDir dir;
    // Overrides the fixture's dummy driver with a name SDL does not know. The reset() below brings
    // dummy back, so that a later attempt can open a device.
    std::optional<EnvVar> none(std::in_place, "SDL_AUDIODRIVER", "no_such_driver");
    DeviceMixer dm;
    auto& mixer = dm.mixer;
    ASSERT_FALSE(opens(dm));
    auto id = mixer.play(tone(dir, 0.1), 1.0, 0.0, mixer.add_bus("Sounds"));
    // The tone lasts 0.1 s, which is six frames. Five (0.083 s) fall short of it and seven (0.117
    // s) are past it; six is not checked, as rounding could tip it either way.
    for (int i = 0; i < 5; ++i)
        mixer.update(FRAME);
    EXPECT_TRUE(mixer.is_playing(id)) << "a silent voice still lasts as long as its sound";
    for (int i = 0; i < 2; ++i)
        mixer.update(FRAME);
    EXPECT_FALSE(mixer.is_playing(id));

    none.reset();
    EXPECT_TRUE(
        frames_until([&] { return dm.device->device_open(); }, [&] { mixer.update(FRAME); }));
}

// A process about to end leaves its device paused instead of waiting for it to drain, even one
// its worker opened that no frame has picked up yet; any other mixer closes it. Each case runs
// in a process of its own, as the switch is for the whole process.
TEST_F(AudioDevice, AnEndingProcessLeavesItsDevicePausedAndOthersCloseIt) {
    // This style starts the test program anew for each child instead of only forking, so no thread
    // or SDL state of the parent is carried in.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        bool ending;
        bool picked_up;
        SDL_AudioStatus after;
    };
    const Case cases[] = {
        {"ending, picked up by a frame", true, true, SDL_AUDIO_PAUSED},
        {"ending, still the worker's", true, false, SDL_AUDIO_PAUSED},
        {"going on", false, true, SDL_AUDIO_STOPPED},
    };
    for (const Case& c : cases) {
        // The inner block destroys the mixer before the status is read. The child exits with 0 if
        // the status matches, 1 if it does not and 2 if the device never opened, so a failed
        // set-up is not taken for a wrong status.
        EXPECT_EXIT(
            {
                if (c.ending) audio::SdlOutput::leave_driver_to_exit();
                test::TempDir dir;
                {
                    DeviceMixer dm;
                    if (c.picked_up) {
                        if (!opens(dm)) std::exit(2);
                        dm.mixer.play(tone(dir, 1.0), 1.0, 0.0, dm.mixer.add_bus("Sounds"));
                    }
                }
                // The sound is freed: a device still playing it would read freed memory.
                SDL_Delay(50);
                std::exit(device_status() == c.after ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
    }
}

TEST_F(AudioDevice, LostDeviceKeepsTheGameGoingAndIsPickedUpAgain) {
    test::TempDir dir;
    DeviceMixer dm;
    auto& mixer = dm.mixer;
    ASSERT_TRUE(opens(dm));
    int bus = mixer.add_bus("Music");
    auto id = mixer.play(tone(dir, 1.0), 1.0, 0.0, bus);
    lose_device(*dm.device);
    mixer.update(FRAME);
    EXPECT_FALSE(dm.device->device_open());
    EXPECT_TRUE(mixer.is_playing(id)) << "the sound plays on silently";
    // With the update above this makes 61 frames, about 1.017 s, just past the tone's 1.0 s.
    for (int i = 0; i < 60; ++i)
        mixer.update(FRAME);
    EXPECT_FALSE(mixer.is_playing(id));
    EXPECT_TRUE(
        frames_until([&] { return dm.device->device_open(); }, [&] { mixer.update(FRAME); }));
    EXPECT_TRUE(mixer.is_playing(mixer.play(tone(dir, 0.5), 1.0, 0.0, bus)));
}

// Under SDL's disk driver the device writes what it plays to a file.
struct DiskRecording : ::testing::Test {
    // Declaration order matters here: `file` is built from `dir`, and `out` reads `file` while it
    // is constructed.
    test::TempDir dir;
    std::string file = (std::filesystem::path(dir.path()) / "out.raw").string();
    EnvVar driver{"SDL_AUDIODRIVER", "disk"};
    EnvVar out{"SDL_DISKAUDIOFILE", file.c_str()};
    EnvVar pace{"SDL_DISKAUDIODELAY", "2"}; // ms per buffer: about ten times real time
};

TEST_F(DiskRecording, PitchChangesTheLengthOfWhatIsPlayed) {
    auto sound = tone(dir, 0.3);
    std::vector<size_t> lengths;
    for (double pitch : {0.85, 1.15}) {
        {
            DeviceMixer dm;
            auto& mixer = dm.mixer;
            ASSERT_TRUE(opens(dm));
            auto id = mixer.play(sound, pitch, 0.0, mixer.add_bus("Sounds"));
            ASSERT_TRUE(
                frames_until([&] { return !mixer.is_playing(id); }, [&] { mixer.update(0.0); }));
        }
        // Read only after the block above has ended, since destroying the mixer closes the device
        // and with it the recording.
        lengths.push_back(audible_frames(file));
        // At 44100 frames a second, 0.3 s is 13230 frames: pitch 0.85 stretches it to about 15565
        // and 1.15 shortens it to about 11504. The tolerance of 5 ms is about 220 frames.
        EXPECT_NEAR(lengths.back(), 0.3 * audio::SAMPLE_RATE / pitch, 0.005 * 44100) << pitch;
    }
    EXPECT_NEAR(static_cast<double>(lengths[0]) / lengths[1], 1.15 / 0.85, 0.01);
}

TEST_F(DiskRecording, RecordedSpellHitIsAsLongAsItsDrawnPitchMakesIt) {
    test::write_tone_wav(std::filesystem::path(dir.path()) / "Audio/Sounds/spell_hit.wav", 0.3);
    test::TraceCapture trace;
    for (uint64_t take = 0; take < 2; ++take) {
        {
            SceneTree tree;
            auto out = std::make_unique<audio::SdlOutput>();
            const auto& device = *out;
            auto* audio = tree.root()->make_child<game::Audio>(
                std::move(out), std::filesystem::path(dir.path()).string());
            ASSERT_TRUE(opens(device, audio->mixer()));
            // Seeds 3 and 4 give two repeatable draws, which the last check needs to lie more than
            // 0.05 apart.
            audio->seed_pitches(3 + take);
            audio->play_fx(game::Fx::spell_hit0);
            // One remaining child is taken as the sign that the effect is over.
            ASSERT_TRUE(
                frames_until([&] { return audio->child_count() == 1; }, [&] { tree.frame(0.0); }));
        }
        // The capture spans both takes, so the last line is the one for this take.
        double pitch = trace.lines("sound").back()["pitch"];
        EXPECT_NEAR(audible_frames(file), 0.3 * audio::SAMPLE_RATE / pitch, 0.01 * 44100) << pitch;
    }
    auto sounds = trace.lines("sound");
    EXPECT_GT(std::abs(sounds[0]["pitch"].get<double>() - sounds[1]["pitch"].get<double>()), 0.05)
        << "pick a seed whose two draws differ audibly";
}

TEST_F(AudioDevice, MusicFollowsItsBusAndComesBackWithTheDevice) {
    std::string error;
    auto track = audio::load_music_file(VW_SOURCE_DIR "/tests/data/tone.ogg", error);
    ASSERT_TRUE(track) << error;
    DeviceMixer dm;
    auto& mixer = dm.mixer;
    ASSERT_TRUE(opens(dm));
    int bus = mixer.add_bus("Music");
    // -1.94 dB is a factor of about 0.8: 128 times that is about 102.4, which rounds to 102.
    mixer.play_music(track, -1.94, bus);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 102) << "0.8 of full volume";
    mixer.set_bus_db(bus, audio::SILENT_DB);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);

    lose_device(*dm.device);
    mixer.update(FRAME);
    EXPECT_TRUE(mixer.music_playing()) << "the track goes on silently";
    ASSERT_TRUE(
        frames_until([&] { return dm.device->device_open(); }, [&] { mixer.update(FRAME); }));
    // The bus is still silenced here, so this checks that the track was started again, not that it
    // can be heard.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    mixer.stop_music();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}
