#pragma once
#include <memory>
#include <string>

#include "engine/audio/mixer.hpp"
#include "engine/core/node.hpp"

namespace vw::audio {

// One effect, played once. It reports `finished` in the first frame after its sound has ended
// and stops its sound if it leaves the tree earlier (its parent went away).
class SoundPlayer : public Node {
  public:
    SoundPlayer(std::shared_ptr<Mixer> mixer, Sound sound, int bus);
    ~SoundPlayer() override;

    double gain_db = 0.0;
    double pitch = 1.0;

    // The next play() plays this sound instead.
    void set_sound(Sound sound) { sound_ = std::move(sound); }
    void play();
    bool is_playing() const { return mixer_->is_playing(voice_); }

    Signal<> finished;

  protected:
    void process(double) override;
    void exit_tree() override;

  private:
    std::shared_ptr<Mixer> mixer_;
    Sound sound_;
    int bus_;
    VoiceId voice_;
    bool started_ = false;
};

// The one music stream: holds at most one track, which loops until it is stopped or replaced.
class MusicPlayer : public Node {
  public:
    MusicPlayer(std::string name, std::shared_ptr<Mixer> mixer, int bus);

    void play(Music track, double gain_db);
    void stop() { mixer_->stop_music(); }
    bool is_playing() const { return mixer_->music_playing(); }

  private:
    std::shared_ptr<Mixer> mixer_;
    int bus_;
};

} // namespace vw::audio
