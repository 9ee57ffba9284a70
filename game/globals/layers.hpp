#pragma once

namespace vw::game {

// Every canvas layer of the game in one table, back to front: a layer draws over those above it
// in this list (the title and the HUD never show at once, so they share a number).
enum class LAYER : int {
    HUD_BACKGROUND = -10, // behind the play field
    TITLE = 10,
    HUD = 10,
    END_SCREEN = 20,
    PANEL = 50,       // over the title and the HUD
    SCENE_FADE = 140, // the screen that has just gone, fading out over every screen
    LOADER = 150,     // the loader's overlay
    ADVERT = 180,     // the stand-in advert, under the popups
    POPUP = 200,      // over the game and the loader
    PAUSE = 300,      // over the popups: the tap that goes on reaches nothing else
};

constexpr int layer_number(LAYER l) {
    return static_cast<int>(l);
}

} // namespace vw::game
