#include "engine/audio/mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/decibels.hpp"
#include "engine/audio/mixer_library.hpp"

namespace vw::audio {

namespace {
// 11.6 ms a buffer: a tap is heard sooner, and closing the device (SDL lets two buffers drain)
// holds up quitting by 23 ms rather than 46.
constexpr int CHUNK_FRAMES = 512;
// SDL numbers opened devices from 1; a game opens one, so a short scan finds it.
constexpr uint32_t MAX_DEVICE_ID = 32;

// Set by the mixer's audio thread (or by a halt on the main thread), read by update().
std::array<std::atomic<bool>, Mixer::MAX_CHANNELS> g_channel_done;
std::atomic<Mixer*> g_device_owner{nullptr};
std::atomic<bool> g_leave_driver{false};

// What a device channel plays. SDL_mixer only knows lengths: it reads the carrier chunk, whose
// bytes are any of the sound's own, and the channel's effect writes the sound at its pitch over
// them. A sound that lasts longer than its bytes loops the carrier; the few frames the last loop
// runs over are silence.
struct Carrier {
    Mix_Chunk chunk{};
    const Pcm* pcm = nullptr;
    double pitch = 1.0;
    double pos = 0.0;
};
std::array<Carrier, Mixer::MAX_CHANNELS> g_carriers;

void SDLCALL play_at_pitch(int, void* stream, int len, void* udata) {
    auto* c = static_cast<Carrier*>(udata);
    auto frames = static_cast<size_t>(len) / (sizeof(int16_t) * CHANNELS);
    render_pitched(*c->pcm, c->pitch, c->pos, static_cast<int16_t*>(stream), frames);
}

// Starts `pcm` at `pitch` on the free channel `ch`.
bool play_on_channel(const MixerLibrary& mix, int ch, const Pcm& pcm, double pitch) {
    size_t frames = pcm.frames();
    if (frames == 0) return false;
    size_t total = pitched_frames(frames, pitch);
    size_t loops = (total + frames - 1) / frames;
    size_t loop_frames = (total + loops - 1) / loops;
    Carrier& c = g_carriers[static_cast<size_t>(ch)];
    c.pcm = &pcm;
    c.pitch = pitch;
    c.pos = 0.0;
    // The mixer only reads these bytes (allocated = 0).
    c.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.samples.data()));
    c.chunk.alen = static_cast<Uint32>(loop_frames * sizeof(int16_t) * CHANNELS);
    c.chunk.volume = MIX_MAX_VOLUME;
    // A channel's effects are dropped each time it ends, so each play registers its own.
    if (!mix.register_effect(ch, &play_at_pitch, nullptr, &c)) return false;
    if (mix.play_channel_timed(ch, &c.chunk, static_cast<int>(loops) - 1, -1) == ch) return true;
    mix.unregister_all_effects(ch);
    return false;
}

void on_channel_done(int channel) {
    if (channel >= 0 && channel < Mixer::MAX_CHANNELS)
        g_channel_done[static_cast<size_t>(channel)].store(true, std::memory_order_release);
}

int mix_volume(double db) {
    return std::clamp(static_cast<int>(std::lround(MIX_MAX_VOLUME * db_to_linear(db))), 0,
                      MIX_MAX_VOLUME);
}

uint32_t find_open_device() {
    for (uint32_t id = 1; id <= MAX_DEVICE_ID; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}
} // namespace

Mixer::Mixer(bool headless) {
    channel_voice_.fill(-1);
    voices_.reserve(MAX_CHANNELS);
    Mixer* none = nullptr;
    if (headless || !g_device_owner.compare_exchange_strong(none, this)) return;
    // Even the first attempt runs on the worker: a sound server's handshake or ALSA reading its
    // configuration takes milliseconds the first frame need not wait for.
    start_retry();
}

Mixer::~Mixer() {
    if (state_ == State::Headless) return;
    retry_.reset();
    if (retry_ok_.load() && state_ == State::Trying) state_ = State::Open;
    if (state_ == State::Open && g_leave_driver.load())
        leave_device();
    else if (state_ == State::Open)
        close_device();
    if (owns_sdl_ && !g_leave_driver.load()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_device_owner.store(nullptr);
}

void Mixer::leave_driver_to_exit() {
    g_leave_driver.store(true);
}

int Mixer::on_sdl_event(void* self, SDL_Event* ev) {
    auto* m = static_cast<Mixer*>(self);
    if (ev->type == SDL_AUDIODEVICEREMOVED && !ev->adevice.iscapture &&
        ev->adevice.which == m->device_id_.load())
        m->lost_.store(true);
    return 0;
}

bool Mixer::open_device() {
    // No format changes allowed: SDL converts for the hardware, so decoded sounds stay valid.
    return mix_->open_audio_device(SAMPLE_RATE, AUDIO_S16SYS, CHANNELS, CHUNK_FRAMES, nullptr, 0) ==
           0;
}

void Mixer::on_opened() {
    state_ = State::Open;
    mix_->allocate_channels(MAX_CHANNELS);
    for (auto& done : g_channel_done)
        done.store(false);
    mix_->channel_finished(&on_channel_done);
    device_id_.store(find_open_device());
    lost_.store(false);
    SDL_AddEventWatch(&Mixer::on_sdl_event, this);
    if (music_) start_music_stream();
}

void Mixer::close_device() {
    // Voices on the device carry on silently for the rest of their length.
    for (auto& v : voices_)
        v.channel = -1;
    channel_voice_.fill(-1);
    drop_music_stream();
    SDL_DelEventWatch(&Mixer::on_sdl_event, this);
    mix_->channel_finished(nullptr);
    mix_->close_audio();
    device_id_.store(0);
    state_ = State::Closed;
    retry_in_ = RETRY_SECONDS;
}

// Closing waits while SDL lets the device drain, two buffers and the one playing (35 ms). A
// process about to end need not: paused, the device calls nothing of ours again, and the exit
// frees it.
void Mixer::leave_device() {
    // Opened on the worker, the device may not have been picked up yet.
    uint32_t id = find_open_device();
    if (id == 0) {
        close_device();
        return;
    }
    SDL_PauseAudioDevice(id, 1);
    drop_music_stream();
    SDL_DelEventWatch(&Mixer::on_sdl_event, this);
}

void Mixer::start_retry() {
    state_ = State::Trying;
    retry_done_.store(false);
    retry_ok_.store(false);
    // The main thread makes no SDL audio call until this worker is joined.
    retry_.emplace([this] { attempt_open(); });
}

void Mixer::attempt_open() {
    // The library first: while it loads, a thread the main thread starts waits for it, and at
    // start-up the title starts one a few milliseconds from now.
    mix_ = mixer_library();
    // A fresh driver pick also finds a sound server that started after us.
    if (!owns_sdl_)
        owns_sdl_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    else
        SDL_AudioInit(nullptr);
    bool ok = owns_sdl_ && mix_ && open_device();
    retry_ok_.store(ok);
    retry_done_.store(true);
}

void Mixer::finish_retry() {
    retry_.reset();
    if (retry_ok_.load()) {
        on_opened();
    } else {
        state_ = State::Closed;
        retry_in_ = RETRY_SECONDS;
    }
}

void Mixer::update(double dt) {
    if (state_ == State::Open && lost_.exchange(false)) close_device();
    if (state_ == State::Closed && (retry_in_ -= dt) <= 0.0) start_retry();
    if (state_ == State::Trying && retry_done_.load()) finish_retry();
    advance_voices(dt);
    started_this_frame_ = 0;
    if (music_) music_elapsed_ += dt;
}

void Mixer::advance_voices(double dt) {
    for (auto& v : voices_) {
        if (!v.active) continue;
        v.elapsed += dt;
        bool done =
            v.channel >= 0
                ? g_channel_done[static_cast<size_t>(v.channel)].load(std::memory_order_acquire)
                : v.elapsed >= v.length;
        if (done) end_voice(v);
    }
}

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
    if (state_ != State::Open) return;
    for (auto& v : voices_)
        if (v.active && v.channel >= 0)
            mix_->volume(v.channel, mix_volume(v.gain_db + bus_db(v.bus)));
    if (stream_) mix_->volume_music(mix_volume(music_gain_db_ + bus_db(music_bus_)));
}

int Mixer::free_channel() const {
    for (int ch = 0; ch < MAX_CHANNELS; ++ch)
        if (channel_voice_[static_cast<size_t>(ch)] < 0) return ch;
    return -1;
}

Mixer::Voice& Mixer::new_voice() {
    for (auto& v : voices_)
        if (!v.active) return v;
    return voices_.emplace_back();
}

VoiceId Mixer::play(const Sound& sound, double pitch, double gain_db, int bus) {
    pitch = playable_pitch(pitch);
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
    int ch = state_ == State::Open ? free_channel() : -1;
    if (ch >= 0) {
        g_channel_done[static_cast<size_t>(ch)].store(false);
        mix_->volume(ch, mix_volume(gain_db + bus_db(bus)));
        if (play_on_channel(*mix_, ch, sound->pcm, pitch)) {
            v.channel = ch;
            channel_voice_[static_cast<size_t>(ch)] = static_cast<int>(slot);
        }
    }
    return {slot, v.generation};
}

bool Mixer::is_playing(VoiceId id) const {
    return id.slot < voices_.size() && voices_[id.slot].active &&
           voices_[id.slot].generation == id.generation;
}

void Mixer::stop(VoiceId id) {
    if (!is_playing(id)) return;
    Voice& v = voices_[id.slot];
    if (v.channel >= 0) mix_->halt_channel(v.channel);
    end_voice(v);
}

void Mixer::play_music(Music music, double gain_db, int bus) {
    stop_music();
    music_ = std::move(music);
    music_gain_db_ = gain_db;
    music_bus_ = bus;
    music_elapsed_ = 0.0;
    if (music_ && state_ == State::Open) start_music_stream();
}

void Mixer::stop_music() {
    drop_music_stream();
    music_ = nullptr;
}

void Mixer::set_paused(bool on) {
    paused_ = on;
    if (state_ != State::Open) return;
    if (on) {
        mix_->pause(-1);
        mix_->pause_music();
    } else {
        mix_->resume(-1);
        mix_->resume_music();
    }
}

void Mixer::start_music_stream() {
    stream_ = mix_->load_mus(music_->path.c_str());
    // A track the decoder refuses (or gone from the disk) plays on silently, like one without a
    // device.
    if (!stream_) return;
    mix_->volume_music(mix_volume(music_gain_db_ + bus_db(music_bus_)));
    mix_->play_music(stream_, -1);
    if (paused_) mix_->pause_music();
    double length = mix_->music_duration(stream_);
    // Back from a lost device: pick the loop up where it would be by now.
    if (music_elapsed_ > 0.0 && length > 0.0)
        mix_->set_music_position(std::fmod(music_elapsed_, length));
}

void Mixer::drop_music_stream() {
    if (!stream_) return;
    mix_->halt_music();
    mix_->free_music(stream_);
    stream_ = nullptr;
}

} // namespace vw::audio
