#pragma once
#include <vector>

#include "engine/ui/control.hpp"

namespace vw {

// The control the focus moves to from `from` one step along `direction` (a unit axis): the
// nearest candidate ahead, with sideways distance counting double; with none ahead it wraps to
// the one farthest behind. With no `from` among them, the first in reading order. Null when
// there are no candidates.
Control* next_focus(const std::vector<Control*>& candidates, const Control* from, Vec2 direction);

// Moves the focus with the arrows and the d-pad: a Navigate that no control took goes to the
// next control that takes focus on the frontmost screen layer holding any, and shows the focus.
class FocusNavigator : public Node {
  public:
    FocusNavigator() : Node("focus_navigator") {}
    void unhandled_input(const InputEvent& ev) override;
    // The controls the keys may reach now: those of the frontmost layer that has any.
    const std::vector<Control*>& candidates();

  private:
    std::vector<Control*> candidates_;
};

} // namespace vw
