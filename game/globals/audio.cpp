#include "game/globals/audio.hpp"

#include "engine/core/trace.hpp"

namespace vw::game {

// Records only, until the mixer-backed service lands.
void Audio::play_fx(const std::string& name, double pitch_scale) {
    trace("sound").str("name", name).num("gain_db", 0.0).num("pitch", pitch_scale);
}

} // namespace vw::game
