#pragma once
#include <cstdint>

namespace vw {
class Rng;
}

namespace vw::game {

// A random pick among the equipped hat types (keys into TYPES) and wands (keys into WAND_TYPES).
// The equipment file may hold anything; a key outside its table never reaches play.
int pick_equipped_hat(Rng& rng);
int pick_equipped_wand(Rng& rng);

} // namespace vw::game
