/*
 * Builds the function table from SDL_mixer functions linked into the program, so the pointer it
 * returns is never null here.
 */
#include "engine/audio/mixer_library.hpp"

namespace vw::audio {

const MixerLibrary* mixer_library() {
    // The initialisers are positional and must follow the field order of MixerLibrary. Swapping
    // two of the same type, such as pause and resume, would still compile.
    static const MixerLibrary mixer{&Mix_OpenAudioDevice,  &Mix_CloseAudio,
                                    &Mix_AllocateChannels, &Mix_ChannelFinished,
                                    &Mix_RegisterEffect,   &Mix_UnregisterAllEffects,
                                    &Mix_PlayChannelTimed, &Mix_Volume,
                                    &Mix_HaltChannel,      &Mix_Pause,
                                    &Mix_Resume,           &Mix_LoadMUS,
                                    &Mix_FreeMusic,        &Mix_PlayMusic,
                                    &Mix_HaltMusic,        &Mix_PauseMusic,
                                    &Mix_ResumeMusic,      &Mix_VolumeMusic,
                                    &Mix_MusicDuration,    &Mix_SetMusicPosition};
    return &mixer;
}

} // namespace vw::audio
