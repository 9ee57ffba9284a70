#pragma once
#include <SDL_mixer.h>

namespace vw::audio {

// SDL_mixer, as SdlOutput calls it. On the desktop the output's worker opens it with the sound
// device: linked in, it and the decoders it brings (MIDI, MOD, MP3, FLAC, Opus: some thirty
// libraries) cost every start of the game about 8 ms before main() runs. The browser build links
// it.
struct MixerLibrary {
    decltype(&::Mix_OpenAudioDevice) open_audio_device;
    decltype(&::Mix_CloseAudio) close_audio;
    decltype(&::Mix_AllocateChannels) allocate_channels;
    decltype(&::Mix_ChannelFinished) channel_finished;
    decltype(&::Mix_RegisterEffect) register_effect;
    decltype(&::Mix_UnregisterAllEffects) unregister_all_effects;
    decltype(&::Mix_PlayChannelTimed) play_channel_timed;
    decltype(&::Mix_Volume) volume;
    decltype(&::Mix_HaltChannel) halt_channel;
    decltype(&::Mix_Pause) pause;
    decltype(&::Mix_Resume) resume;
    decltype(&::Mix_LoadMUS) load_mus;
    decltype(&::Mix_FreeMusic) free_music;
    decltype(&::Mix_PlayMusic) play_music;
    decltype(&::Mix_HaltMusic) halt_music;
    decltype(&::Mix_PauseMusic) pause_music;
    decltype(&::Mix_ResumeMusic) resume_music;
    decltype(&::Mix_VolumeMusic) volume_music;
    decltype(&::Mix_MusicDuration) music_duration;
    decltype(&::Mix_SetMusicPosition) set_music_position;
};

// Opens the library once for the process, from any thread; the first call takes milliseconds.
// Null when it is missing or lacks one of the functions above.
const MixerLibrary* mixer_library();

} // namespace vw::audio
