#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/platform/worker.hpp"

struct _Mix_Music;
union SDL_Event;

namespace vw::audio {

struct MixerLibrary;

struct VoiceId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
};

// The sound device behind SDL2_mixer: named buses in dB, fire-and-forget voices and one looping
// music stream. Sound never stops the game: without a device (none at start, or it goes away)
// every voice plays on silently for its own length. A worker opens the device, from the start
// and every few seconds while there is none. A headless mixer never touches a device. One mixer
// owns the device per process; any further one runs silent.
class Mixer {
  public:
    static constexpr int MAX_CHANNELS = 64;
    static constexpr double RETRY_SECONDS = 3.0;

    explicit Mixer(bool headless);
    ~Mixer();
    // For a process about to end: the device is paused, not closed, and it and SDL's audio driver
    // are left for the exit to free, as closing waits for the device to drain and quitting the
    // driver may wait up to a tenth of a second for its device watcher.
    static void leave_driver_to_exit();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A bus's index, which voices keep; its name is for the trace.
    int add_bus(std::string name);
    void set_bus_db(int bus, double db);
    double bus_db(int bus) const { return buses_[static_cast<size_t>(bus)].db; }
    const std::string& bus_name(int bus) const { return buses_[static_cast<size_t>(bus)].name; }

    // Plays `sound` once, `pitch` times faster than recorded (resampled as it plays). Voices
    // beyond the device's channels play silently, so a burst of effects never fails. Voices that
    // start in one frame (between two updates) are heard as one moment: the first at its gain,
    // each later one TOGETHER_DB under it.
    static constexpr double TOGETHER_DB = -12.0;
    VoiceId play(const Sound& sound, double pitch, double gain_db, int bus);
    bool is_playing(VoiceId id) const;
    void stop(VoiceId id);

    // Replaces the music with `music`, looping, from its beginning.
    void play_music(Music music, double gain_db, int bus);
    void stop_music();
    bool music_playing() const { return music_ != nullptr; }

    // Holds every voice and the music where they are (the game is paused), or lets them go on.
    void set_paused(bool on);
    bool paused() const { return paused_; }

    // Once per frame: ends finished voices, notices a lost device, picks a new one up.
    void update(double dt);

    bool device_open() const { return state_ == State::Open; }
    // An attempt to open the device is under way on the worker, as from the start.
    bool opening() const { return state_ == State::Trying; }
    // SDL's id of the open output device, 0 when none.
    uint32_t device_id() const { return device_id_.load(); }

  private:
    enum class State { Headless, Closed, Trying, Open };
    struct Bus {
        std::string name;
        double db = 0.0;
    };
    struct Voice {
        uint32_t generation = 0;
        bool active = false;
        int channel = -1;
        int bus = 0;
        double gain_db = 0.0;
        double elapsed = 0.0;
        double length = 0.0;
        Sound sound;
    };

    static int on_sdl_event(void* self, SDL_Event* ev);
    bool open_device();
    void on_opened();
    void close_device();
    void leave_device();
    void start_retry();
    void attempt_open();
    void finish_retry();
    void advance_voices(double dt);
    void end_voice(Voice& v);
    int free_channel() const;
    Voice& new_voice();
    void apply_volumes();
    void start_music_stream();
    void drop_music_stream();

    State state_ = State::Headless;
    std::vector<Bus> buses_;
    std::vector<Voice> voices_;
    std::array<int, MAX_CHANNELS> channel_voice_{};
    Music music_;
    double music_gain_db_ = 0.0;
    int music_bus_ = 0;
    double music_elapsed_ = 0.0;
    _Mix_Music* stream_ = nullptr;
    // Set by the worker that opens the device; the main thread calls it only while it is open.
    const MixerLibrary* mix_ = nullptr;
    int started_this_frame_ = 0;
    double retry_in_ = 0.0;
    std::optional<Worker> retry_;
    std::atomic<bool> retry_done_{false};
    std::atomic<bool> retry_ok_{false};
    std::atomic<bool> lost_{false};
    std::atomic<uint32_t> device_id_{0};
    bool owns_sdl_ = false;
    bool paused_ = false;
};

} // namespace vw::audio
