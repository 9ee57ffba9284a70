#pragma once
#include <cstdint>

namespace vw {
class Rng;
}

namespace vw::game {

struct Equipment;

// A random pick among the equipped hat types (keys into TYPES) and wands (keys into WAND_TYPES).
// The equipment file may hold anything; a key outside its table never reaches play.
int pick_equipped_hat(Rng& rng, const Equipment& equipment);
int pick_equipped_wand(Rng& rng, const Equipment& equipment);

} // namespace vw::game
