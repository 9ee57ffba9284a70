#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/output.hpp"
#include "engine/audio/sound.hpp"

namespace vw::audio {

struct VoiceId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
};

// Named buses in dB, fire-and-forget voices and one looping music stream, heard through an
// output. A voice the output does not play (it has no device, or no free channel) plays on
// silently for its own length, so sound never stops the game.
class Mixer {
  public:
    explicit Mixer(std::unique_ptr<Output> output);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A bus's index, which voices keep; its name is for the trace.
    int add_bus(std::string name);
    void set_bus_db(int bus, double db);
    double bus_db(int bus) const { return buses_[static_cast<size_t>(bus)].db; }
    const std::string& bus_name(int bus) const { return buses_[static_cast<size_t>(bus)].name; }

    // Plays `sound` once, `pitch` times faster than recorded (resampled as it plays). Voices
    // beyond the output's channels play silently, so a burst of effects never fails. Voices that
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

    // Once per frame: ends finished voices, follows the output's device as it goes and comes.
    void update(double dt);
    // Nothing it plays is ever heard (Output::silent).
    bool silent() const { return out_->silent(); }

  private:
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

    void follow_device(Output::Change change);
    void advance_voices(double dt);
    void end_voice(Voice& v);
    int free_channel() const;
    Voice& new_voice();
    void apply_volumes();
    double music_db() const { return music_gain_db_ + bus_db(music_bus_); }

    std::vector<Bus> buses_;
    std::vector<Voice> voices_;
    std::array<int, Output::MAX_CHANNELS> channel_voice_{};
    Music music_;
    double music_gain_db_ = 0.0;
    int music_bus_ = 0;
    double music_elapsed_ = 0.0;
    int started_this_frame_ = 0;
    bool paused_ = false;
    // Last, so it goes first: its device reads the samples of the sounds above.
    std::unique_ptr<Output> out_;
};

} // namespace vw::audio
