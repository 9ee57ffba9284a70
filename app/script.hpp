#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_event.hpp"

namespace vw::app {

struct ScriptAction {
    enum class Kind { Tap, Press, Slider, Dump, DumpTexts, FocusLost, FocusGained, Key, Quit };
    int64_t frame = 0;
    Kind kind = Kind::Tap;
    double x = 640.0;
    double y = 360.0;
    std::string name;
    double value = 0.0;
};

// The input a `key` action names (accept, back, left, right, up, down), as a key or a
// controller button makes it; none for another name.
std::optional<InputEvent> key_event(const std::string& name);

// Parses a whole script; on a bad line returns false with "LINE: what is wrong" in error.
bool parse_script(const std::string& text, std::vector<ScriptAction>& out, std::string& error);

} // namespace vw::app
