#pragma once
#include "engine/core/assert.hpp"

namespace vw::game {

class GameState;
class Hats;
class Settings;
class Audio;
class BgLoad;
class MonetizeAds;

// The global services, reachable by name from every scene. app/ creates them in this order
// before the first scene, under the tree's root, so they outlive every scene change. Each one
// names itself here while it lives (see ServiceSlot); nobody else writes these.
extern GameState* GAMESTATE;
extern Hats* HATS;
extern Settings* SETTINGS;
extern Audio* AUDIO;
extern BgLoad* BG_LOAD;
extern MonetizeAds* MONETIZE_ADS;

// A service's hold on its global: set when the service is made, cleared when it goes. Two of one
// service at a time is a programming error. It is the service's first member; its children,
// destroyed last of all by Node, already find the global cleared.
template <class T> class ServiceSlot {
  public:
    ServiceSlot(T*& global, T* self) : global_(global) {
        VW_ASSERT(global == nullptr);
        global = self;
    }
    ~ServiceSlot() { global_ = nullptr; }
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

  private:
    T*& global_;
};

} // namespace vw::game
