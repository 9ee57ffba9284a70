/*
 * Finds SDL2_mixer at run time and fills a table of its functions, so a machine without the
 * library gets a null table instead of a program that fails to start. The table is handed out only
 * when every function was found, so a caller needs one null check and none for each entry.
 */
#include "engine/audio/mixer_library.hpp"

#include "engine/platform/shared_library.hpp"

namespace vw::audio {

namespace {
// The chain stops at the first name that fails, which can leave the table partly filled; load
// returns null in that case.
bool bind_all(const SharedLibrary& lib, MixerLibrary& m) {
    return lib.bind("Mix_OpenAudioDevice", m.open_audio_device) &&
           lib.bind("Mix_CloseAudio", m.close_audio) &&
           lib.bind("Mix_AllocateChannels", m.allocate_channels) &&
           lib.bind("Mix_ChannelFinished", m.channel_finished) &&
           lib.bind("Mix_RegisterEffect", m.register_effect) &&
           lib.bind("Mix_UnregisterAllEffects", m.unregister_all_effects) &&
           lib.bind("Mix_PlayChannelTimed", m.play_channel_timed) &&
           lib.bind("Mix_Volume", m.volume) && lib.bind("Mix_HaltChannel", m.halt_channel) &&
           lib.bind("Mix_Pause", m.pause) && lib.bind("Mix_Resume", m.resume) &&
           lib.bind("Mix_LoadMUS", m.load_mus) && lib.bind("Mix_FreeMusic", m.free_music) &&
           lib.bind("Mix_PlayMusic", m.play_music) && lib.bind("Mix_HaltMusic", m.halt_music) &&
           lib.bind("Mix_PauseMusic", m.pause_music) &&
           lib.bind("Mix_ResumeMusic", m.resume_music) &&
           lib.bind("Mix_VolumeMusic", m.volume_music) &&
           lib.bind("Mix_MusicDuration", m.music_duration) &&
           lib.bind("Mix_SetMusicPosition", m.set_music_position);
}

const MixerLibrary* load() {
    SharedLibrary lib("libSDL2_mixer-2.0.so.0");
    static MixerLibrary mixer;
    return bind_all(lib, mixer) ? &mixer : nullptr;
}
} // namespace

// The first answer is kept for the life of the process, a failure included: null is not retried.
const MixerLibrary* mixer_library() {
    static const MixerLibrary* mixer = load(); // a second thread waits for the first's load
    return mixer;
}

} // namespace vw::audio
