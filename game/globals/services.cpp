/*
 * Defines the global service pointers, null until each service's ServiceSlot sets its own.
 */
#include "game/globals/services.hpp"

namespace vw::game {

GameState* GAMESTATE = nullptr;
Hats* HATS = nullptr;
Settings* SETTINGS = nullptr;
Audio* AUDIO = nullptr;
BgLoad* BG_LOAD = nullptr;
MonetizeAds* MONETIZE_ADS = nullptr;

} // namespace vw::game
