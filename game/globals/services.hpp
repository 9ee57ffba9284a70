#pragma once

namespace vw {
class SceneTree;
}

namespace vw::game {

class GameState;
class Hats;
class Settings;
class Audio;
class BgLoad;
class MonetizeAds;

// The six global services, created in this order before the first scene and reachable by name
// from every scene. They hang under the tree's root, so they outlive every scene change.
extern GameState* GAMESTATE;
extern Hats* HATS;
extern Settings* SETTINGS;
extern Audio* AUDIO;
extern BgLoad* BG_LOAD;
extern MonetizeAds* MONETIZE_ADS;

} // namespace vw::game
