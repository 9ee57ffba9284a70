#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/output.hpp"
#include "engine/platform/worker.hpp"

struct _Mix_Music;
union SDL_Event;

namespace vw::audio {

struct MixerLibrary;

// The sound device behind SDL2_mixer. Sound never stops the game: while there is no device
// (none at start, or it goes away) nothing is heard and the mixer's voices play on silently. A
// worker opens the device, from the start and every few seconds while there is none. One output
// owns the device per process; any further one stays silent.
class SdlOutput final : public Output {
  public:
    static constexpr double RETRY_SECONDS = 3.0;

    SdlOutput();
    ~SdlOutput() override;
    // For a process about to end: the device is paused, not closed, and it and SDL's audio driver
    // are left for the exit to free, as closing waits for the device to drain and quitting the
    // driver may wait up to a tenth of a second for its device watcher.
    static void leave_driver_to_exit();
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    bool silent() const override { return false; }
    Change update(double dt) override;
    bool play(int channel, const Pcm& pcm, double pitch, double db) override;
    bool ended(int channel) const override;
    void halt(int channel) override;
    void set_volume(int channel, double db) override;
    void play_music(const std::string& path, double db, double from_seconds) override;
    void stop_music() override;
    void set_music_volume(double db) override;
    void set_paused(bool on) override;

    bool device_open() const { return state_ == State::Open; }
    // An attempt to open the device is under way on the worker, as from the start.
    bool opening() const { return state_ == State::Trying; }
    // SDL's id of the open output device, 0 when none.
    uint32_t device_id() const { return device_id_.load(); }

  private:
    // Elsewhere: another output owns the device.
    enum class State { Elsewhere, Closed, Trying, Open };

    static int on_sdl_event(void* self, SDL_Event* ev);
    bool open_device();
    void on_opened();
    void close_device();
    void leave_device();
    void start_retry();
    void attempt_open();
    void finish_retry();

    State state_ = State::Elsewhere;
    _Mix_Music* stream_ = nullptr;
    // Set by the worker that opens the device; the main thread calls it only while it is open.
    const MixerLibrary* mix_ = nullptr;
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
