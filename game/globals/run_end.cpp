/*
 * Closes or continues a run: records the best score, leaves for the main scene, or grants an extra
 * life.
 */
#include "engine/core/scene_tree.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/bg_load.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"

namespace vw::game {

void GameState::check_data() {
    // A tie leaves the records alone, but the save below happens either way.
    if (score > highscore) {
        highscore = score;
        double& best = selected_difficulty == 0   ? easier_diff_highscore
                       : selected_difficulty == 1 ? normal_diff_highscore
                                                  : harder_diff_highscore;
        best = score;
    }
    if (SETTINGS) SETTINGS->save_data();
}

void GameState::end_game() {
    if (AUDIO) AUDIO->stop_music_playing();
    // A retry returns here, so HAT is not reset and no scene is changed directly. Without BG_LOAD
    // it falls through to the ordinary exit.
    if (is_retry && BG_LOAD) return BG_LOAD->retry_load(MAIN_SCENE);
    HAT.reset();
    if (make_main_scene && tree()) tree()->change_scene(make_main_scene());
}

void GameState::continue_game_with_extra_life(bool is_from_reward_ad) {
    if (is_from_reward_ad) {
        ++times_seen_rewarded_ad;
    } else {
        ++bonus_hearts_used;
        special_hat_effect(0);
    }
    run_continued.emit();
}

} // namespace vw::game
