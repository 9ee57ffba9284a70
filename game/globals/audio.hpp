#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/players.hpp"
#include "engine/core/node.hpp"
#include "engine/core/node_pool.hpp"
#include "engine/core/rng.hpp"
#include "engine/platform/worker.hpp"
#include "game/globals/services.hpp"
#include "game/globals/sounds.hpp"

namespace vw::game {

// The sound service: effects from the catalogue, one music track, the buses "Music" and
// "Sounds". The effects are decoded when the service is made (they are small), so play never
// touches a file; the device pitches them as they play. Through a silent output (headless)
// sounds are only traced.
class Audio : public vw::Node {
    ServiceSlot<Audio> slot_{AUDIO, this};

  public:
    enum class Pitch { Argument, Random };
    // Each row's `fx` is its index, which the build checks.
    struct SoundEntry {
        Fx fx;
        std::string_view name;
        std::string_view path;
        double gain;
        Pitch pitch;
    };
    struct MusicEntry {
        Track track;
        std::string_view name;
        std::string_view path;
        double gain;
    };
    static constexpr double RANDOM_PITCH_MIN = 0.85;
    static constexpr double RANDOM_PITCH_MAX = 1.15;

    static constexpr size_t SOUND_COUNT = FX_COUNT;
    static constexpr size_t MUSIC_COUNT = TRACK_COUNT;
    static const std::array<SoundEntry, SOUND_COUNT>& available_sounds();
    static const std::array<MusicEntry, MUSIC_COUNT>& available_music();

    // `asset_dir` prefixes the catalogue's paths (tests point it at their own files).
    explicit Audio(std::unique_ptr<audio::Output> output, std::string asset_dir = {});

    void play_fx(Fx fx, double pitch_scale = 1.0);
    // A sound named at run time: a name not in the catalogue shows the catalogue's error popup.
    void play_fx_named(std::string_view name, double pitch_scale = 1.0);
    // Random pitches come from the service's own generator, so whether sounds play never moves
    // a gameplay draw; a seeded run seeds it too.
    void seed_pitches(uint64_t seed) { pitch_rng_.seed(seed); }
    // Returns at once; the track starts one frame later.
    void play_music(Track track);
    // A track named at run time: a name not in the catalogue shows the catalogue's error popup.
    void play_music_named(std::string_view name);
    void stop_music_playing();
    bool is_music_playing() const { return music_player_->is_playing(); }
    // Holds the music and every effect where they are while the game is paused.
    void set_paused(bool on) { mixer_->set_paused(on); }
    // Effect players alive now: every child but the music player.
    size_t effects_playing() const { return child_count() - 1; }

    // The preference toggles, tested before anything plays; they leave the buses alone.
    // The preferences the service obeys, read at every play so a change counts at once.
    void follow_switches(const bool& sound_on, const bool& music_on) {
        sound_on_ = &sound_on;
        music_on_ = &music_on;
    }
    // The two buses; the mixer and the trace name them "Music" and "Sounds".
    enum class Bus { Music, Sounds };
    // A bus at a level in dB, as the settings service gives it.
    void set_bus_db(Bus bus, double db);
    double bus_db(Bus bus) const;

    audio::Mixer& mixer() { return *mixer_; }

    // A file of the catalogue that a page fetches after the title (engine/io/late_files.hpp).
    struct LateFile {
        bool music;
        size_t index;
        std::string path; // as asset_path() gives it
    };

  protected:
    void process(double dt) override;

  private:
    void report(const char* what, std::string_view name);
    void play(Fx fx, double pitch_scale);
    void request_music(size_t index);
    void start_music(size_t index);
    void take_late_files();
    int mixer_bus(Bus bus) const { return bus == Bus::Music ? music_bus_ : sounds_bus_; }

    std::shared_ptr<audio::Mixer> mixer_;
    int music_bus_;
    int sounds_bus_;
    std::array<audio::Sound, SOUND_COUNT> sounds_;
    std::array<audio::Music, MUSIC_COUNT> music_;
    audio::MusicPlayer* music_player_;
    // An effect's player goes back here when its sound has ended.
    NodePool<audio::SoundPlayer> players_;
    Rng pitch_rng_;
    uint64_t music_request_ = 0;
    std::vector<LateFile> late_;
    struct WantedMusic {
        size_t index;
        uint64_t request;
    };
    std::optional<WantedMusic> wanted_music_;
    static constexpr bool ALWAYS_ON = true;
    const bool* sound_on_ = &ALWAYS_ON;
    const bool* music_on_ = &ALWAYS_ON;
    // For a device the effects decode on a worker, which the first effect played waits for:
    // the first frame need not. For a silent output they decode at once.
    std::optional<Worker> sound_decoding_;
};

} // namespace vw::game
