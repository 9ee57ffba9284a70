/*
 * Nodes that pass play and stop requests to a shared mixer. SoundPlayer keeps the id of its latest
 * voice and polls it each frame to report the end.
 */
#include "engine/audio/players.hpp"

namespace vw::audio {

SoundPlayer::SoundPlayer(std::shared_ptr<Mixer> mixer, Sound sound, int bus)
    : Node("SoundPlayer"), mixer_(std::move(mixer)), sound_(std::move(sound)), bus_(bus) {}

SoundPlayer::~SoundPlayer() {
    mixer_->stop(voice_);
}

void SoundPlayer::play() {
    mixer_->stop(voice_);
    voice_ = mixer_->play(sound_, pitch, gain_db, bus_);
    started_ = true;
}

void SoundPlayer::process(double) {
    if (!started_ || is_playing()) return;
    // Cleared before the signal, so a handler that calls play() again keeps its new start flag.
    started_ = false;
    finished.emit();
}

void SoundPlayer::exit_tree() {
    mixer_->stop(voice_);
}

MusicPlayer::MusicPlayer(std::string name, std::shared_ptr<Mixer> mixer, int bus)
    : Node(std::move(name)), mixer_(std::move(mixer)), bus_(bus) {}

void MusicPlayer::play(Music track, double gain_db) {
    mixer_->play_music(std::move(track), gain_db, bus_);
}

} // namespace vw::audio
