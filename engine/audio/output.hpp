#pragma once
#include <string>

#include "engine/audio/pcm.hpp"

namespace vw::audio {

// Where a mixer is heard: a sound device (SdlOutput) or nowhere (NullOutput, for headless runs
// and tests). The mixer keeps every voice, its clock and its channel; an output only plays what
// it is given, while it has a device to play it on.
class Output {
  public:
    static constexpr int MAX_CHANNELS = 64;
    // What update() saw happen to the device.
    enum class Change { None, Opened, Lost };

    virtual ~Output() = default;
    // Nothing is ever heard: no device is opened, so nothing need be ready for one.
    virtual bool silent() const = 0;
    // Once per frame. A lost device takes every channel and the music stream with it.
    virtual Change update(double dt) = 0;

    // Plays `pcm` at `pitch` on the free `channel` (below MAX_CHANNELS); false when it is
    // not heard.
    virtual bool play(int channel, const Pcm& pcm, double pitch, double db) = 0;
    // The device's own notice that what `channel` played has ended.
    virtual bool ended(int channel) const = 0;
    virtual void halt(int channel) = 0;
    virtual void set_volume(int channel, double db) = 0;

    // Loops the track at `path` from `from_seconds` into it, in place of any other.
    virtual void play_music(const std::string& path, double db, double from_seconds) = 0;
    virtual void stop_music() = 0;
    virtual void set_music_volume(double db) = 0;

    // Holds every channel and the music where they are, or lets them go on.
    virtual void set_paused(bool on) = 0;
};

class NullOutput final : public Output {
  public:
    bool silent() const override { return true; }
    Change update(double) override { return Change::None; }
    bool play(int, const Pcm&, double, double) override { return false; }
    bool ended(int) const override { return true; }
    void halt(int) override {}
    void set_volume(int, double) override {}
    void play_music(const std::string&, double, double) override {}
    void stop_music() override {}
    void set_music_volume(double) override {}
    void set_paused(bool) override {}
};

} // namespace vw::audio
