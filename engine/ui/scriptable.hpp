#pragma once

namespace vw {

// Controls that the input script can drive by name, as a finger would.
class Scriptable {
  public:
    virtual ~Scriptable() = default;
    // False when the control ignores the press (hidden or disabled).
    virtual bool script_press() { return false; }
    virtual bool script_slide(double) { return false; }
};

} // namespace vw
