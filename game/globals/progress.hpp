#pragma once

namespace vw::game {

// What the player keeps from run to run: the best score of each difficulty and the lifetime hat
// count. The run state holds it; the progress file stores it as it stands.
struct Progress {
    double easier_diff_highscore = 0.0;
    double normal_diff_highscore = 0.0;
    double harder_diff_highscore = 0.0;
    double lifetime_num_hats_hit = 0.0;
    bool progress_flag = false;

    bool operator==(const Progress&) const = default;
};

} // namespace vw::game
