#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vw::app {

struct ScriptAction {
    enum class Kind { Tap, Press, Slider, Dump, FocusLost, FocusGained, Quit };
    int64_t frame = 0;
    Kind kind = Kind::Tap;
    double x = 640.0;
    double y = 360.0;
    std::string name;
    double value = 0.0;
};

// Parses a whole script; on a bad line returns false with "LINE: what is wrong" in error.
bool parse_script(const std::string& text, std::vector<ScriptAction>& out, std::string& error);

} // namespace vw::app
