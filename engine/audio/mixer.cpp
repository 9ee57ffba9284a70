/*
 * Tracks which sounds are playing and passes them to an output that may have no device. A voice
 * either owns an output channel, and ends when the output says so, or has channel -1 and ends by
 * its own clock. `channel_voice_` is the reverse map and must change together with a voice's
 * channel. Volumes sent out are the sum of a gain and its bus level, in dB.
 */
#include "engine/audio/mixer.hpp"

namespace vw::audio {

Mixer::Mixer(std::unique_ptr<Output> output) : out_(std::move(output)) {
    channel_voice_.fill(-1);
    voices_.reserve(Output::MAX_CHANNELS);
}

// The device is followed first, so voices on a lost device are off their channels before anyone
// asks whether those have ended.
void Mixer::update(double dt) {
    follow_device(out_->update(dt));
    advance_voices(dt);
    started_this_frame_ = 0;
    if (music_) music_elapsed_ += dt;
}

void Mixer::follow_device(Output::Change change) {
    if (change == Output::Change::Lost) {
        // Voices that were heard carry on silently for the rest of their length.
        for (auto& v : voices_)
            v.channel = -1;
        channel_voice_.fill(-1);
    }
    // Back from a lost device, the music picks its loop up where it would be by now.
    if (change == Output::Change::Opened && music_)
        out_->play_music(music_->path, music_db(), music_elapsed_);
}

void Mixer::advance_voices(double dt) {
    for (auto& v : voices_) {
        if (!v.active) continue;
        // Counted for heard voices too: if the device is lost 1 s into a 3 s sound, the voice ends
        // 2 s later.
        v.elapsed += dt;
        bool done = v.channel >= 0 ? out_->ended(v.channel) : v.elapsed >= v.length;
        if (done) end_voice(v);
    }
}

// The new generation makes ids already handed out stale, so a caller holding one cannot stop the
// next sound in this slot.
void Mixer::end_voice(Voice& v) {
    if (v.channel >= 0) channel_voice_[static_cast<size_t>(v.channel)] = -1;
    v.active = false;
    v.channel = -1;
    v.sound = nullptr;
    ++v.generation;
}

int Mixer::add_bus(std::string name) {
    buses_.push_back({std::move(name), 0.0});
    return static_cast<int>(buses_.size()) - 1;
}

void Mixer::set_bus_db(int bus, double db) {
    buses_[static_cast<size_t>(bus)].db = db;
    apply_volumes();
}

void Mixer::apply_volumes() {
    for (auto& v : voices_)
        if (v.active && v.channel >= 0) out_->set_volume(v.channel, v.gain_db + bus_db(v.bus));
    if (music_) out_->set_music_volume(music_db());
}

int Mixer::free_channel() const {
    for (int ch = 0; ch < Output::MAX_CHANNELS; ++ch)
        if (channel_voice_[static_cast<size_t>(ch)] < 0) return ch;
    return -1;
}

// Growing the vector can move the voices, so callers keep a slot number rather than a reference.
Mixer::Voice& Mixer::new_voice() {
    for (auto& v : voices_)
        if (!v.active) return v;
    return voices_.emplace_back();
}

// `sound` must not be null.
VoiceId Mixer::play(const Sound& sound, double pitch, double gain_db, int bus) {
    pitch = playable_pitch(pitch);
    // Calls that end up silent count as well. The lowered gain is stored in the voice, so later
    // bus changes keep it.
    if (started_this_frame_++ > 0) gain_db += TOGETHER_DB;
    Voice& v = new_voice();
    v.active = true;
    v.bus = bus;
    v.gain_db = gain_db;
    v.elapsed = 0.0;
    v.length = sound->seconds(pitch);
    // Held while it plays: the device reads its samples.
    v.sound = sound;
    auto slot = static_cast<uint32_t>(&v - voices_.data());
    int ch = free_channel();
    // Without a free channel, or if the output refuses, the channel stays at the -1 that end_voice
    // or a new voice left.
    if (ch >= 0 && out_->play(ch, sound->pcm, pitch, gain_db + bus_db(bus))) {
        v.channel = ch;
        channel_voice_[static_cast<size_t>(ch)] = static_cast<int>(slot);
    }
    return {slot, v.generation};
}

bool Mixer::is_playing(VoiceId id) const {
    // A default id fails the range check, so it never counts as playing.
    return id.slot < voices_.size() && voices_[id.slot].active &&
           voices_[id.slot].generation == id.generation;
}

void Mixer::stop(VoiceId id) {
    if (!is_playing(id)) return;
    Voice& v = voices_[id.slot];
    // Halted while the channel is still known and the samples are still held; end_voice drops
    // both.
    if (v.channel >= 0) out_->halt(v.channel);
    end_voice(v);
}

void Mixer::play_music(Music music, double gain_db, int bus) {
    stop_music();
    music_ = std::move(music);
    music_gain_db_ = gain_db;
    music_bus_ = bus;
    music_elapsed_ = 0.0;
    // A null `music` just leaves things stopped. Otherwise it is remembered even when no device
    // plays it, so follow_device can start it later.
    if (music_) out_->play_music(music_->path, music_db(), 0.0);
}

void Mixer::stop_music() {
    out_->stop_music();
    music_ = nullptr;
}

void Mixer::set_paused(bool on) {
    paused_ = on;
    out_->set_paused(on);
}

} // namespace vw::audio
