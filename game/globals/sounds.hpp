#pragma once
#include <cstddef>

namespace vw::game {

// Every sound effect of the game, in the order of the audio service's catalogue, whose row holds
// the name the trace and the error popups show. Code names a sound by its value, so a misspelt
// one fails the build rather than showing a popup when it plays.
enum class Fx {
    button,
    coins,
    spell_cast0,
    spell_cast1,
    spell_hit0,
    spell_hit1,
    spell_hit2,
    combo_lost,
    lost_pop,
    retarget_swoosh,
    nooo,
    level_up,
    new_best,
};
inline constexpr size_t FX_COUNT = static_cast<size_t>(Fx::new_best) + 1;

// The music tracks, in the order of the service's music catalogue.
enum class Track { main_menu, ingame0, ingame1 };
inline constexpr size_t TRACK_COUNT = static_cast<size_t>(Track::ingame1) + 1;

} // namespace vw::game
