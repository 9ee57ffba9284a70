#pragma once
#include <string>

#include "engine/io/save_cipher.hpp"

namespace vw {
class SceneTree;
}

namespace vw::app {

// Creates the global services in their fixed order under the tree's root (each names itself
// as it is made), loads the save files from `data_dir` and wires what the run state asks of
// sound and saving. Headless, no sound device is opened.
void create_services(SceneTree& tree, const std::string& data_dir, io::SaveCipher cipher,
                     bool headless);

} // namespace vw::app
