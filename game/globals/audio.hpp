#pragma once
#include <string>

#include "engine/core/node.hpp"

namespace vw::game {

// The sound service: effects by catalogue name, one music track, the two buses.
class Audio : public Node {
  public:
    Audio() : Node("AUDIO") {}

    void play_fx(const std::string& name, double pitch_scale = 1.0);
};

} // namespace vw::game
