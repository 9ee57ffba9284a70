#pragma once
#include <cstdint>
#include <string>

#include "engine/io/save_cipher.hpp"

namespace vw {
class SceneTree;
}

namespace vw::app {

// Creates the global services in their fixed order under the tree's root (each names itself
// as it is made), loads the save files from `data_dir` and wires what the run state asks of
// sound and saving. Headless, no sound device is opened. `sound_seed` seeds the sound
// service's pitches. The desktop has no advertising service: `fake_ads` gives it the stand-in.
// The title reads the latest version from `version_url`.
void create_services(SceneTree& tree, const std::string& data_dir, io::SaveCipher cipher,
                     bool headless, uint64_t sound_seed, bool fake_ads = false,
                     const std::string& version_url = {});

} // namespace vw::app
