#pragma once
#include "engine/core/math.hpp"

namespace vw {

// Canvas-space input, after the backend has mapped window pixels through the letterbox.
// Accept (Space, Enter, a controller's A) presses the focused button, or else is a touch-down
// at its position; Back (Escape, a controller's B or Back) closes what is open; Navigate moves
// the focus one step along `direction` (a unit axis).
struct InputEvent {
    enum class Type { TouchDown, TouchUp, Motion, FocusLost, FocusGained, Accept, Back, Navigate };
    Type type = Type::TouchDown;
    Vec2 position{};
    bool handled = false;
    Vec2 direction{};

    bool is_touch() const {
        return type == Type::TouchDown || type == Type::TouchUp || type == Type::Motion;
    }
};

} // namespace vw
