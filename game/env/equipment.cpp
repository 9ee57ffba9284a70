#include "game/env/equipment.hpp"

#include <vector>

#include "engine/core/rng.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/settings.hpp"

namespace vw::game {

namespace {
// The default equipment stands in for a list that holds no valid key at all.
int pick(Rng& rng, const std::vector<int64_t>& keys, int64_t table_size, int fallback) {
    int64_t k = keys.empty() ? fallback : keys[rng.pick(static_cast<uint32_t>(keys.size()))];
    return k >= 0 && k < table_size ? static_cast<int>(k) : fallback;
}
} // namespace

int pick_equipped_hat(Rng& rng, const Equipment& equipment) {
    return pick(rng, equipment.hats_equipped, static_cast<int64_t>(Hats::TYPES.size()), 11);
}

int pick_equipped_wand(Rng& rng, const Equipment& equipment) {
    return pick(rng, equipment.wands_equipped, static_cast<int64_t>(Hats::WAND_TYPES.size()), 0);
}

} // namespace vw::game
