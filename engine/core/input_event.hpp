#pragma once
#include "engine/core/math.hpp"

namespace vw {

// Canvas-space input, after the backend has mapped window pixels through the letterbox.
struct InputEvent {
    enum class Type { TouchDown, TouchUp, Motion, FocusLost, FocusGained };
    Type type = Type::TouchDown;
    Vec2 position{};
    bool handled = false;
};

} // namespace vw
