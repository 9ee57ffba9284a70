/*
 * Polls the current scene every frame and hooks a newly seen MainScene's run_over once; PAUSE
 * seconds after that signal, the handler sets is_retry, then calls end_game.
 */
#include "game/env/run_retry.hpp"

#include "engine/core/scene_tree.hpp"
#include "game/env/main_scene.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

void RunRetry::process(double) {
    auto* scene = dynamic_cast<MainScene*>(tree()->current_scene());
    if (!scene || watched_.get() == scene) return;
    watched_ = scene->handle<MainScene>();
    scene->run_over.connect(this, [this] {
        tree()->wait_seconds(PAUSE, this, [] {
            GAMESTATE->is_retry = true;
            GAMESTATE->end_game();
        });
    });
}

} // namespace vw::game
