// Any bytes as an input script (--script): a parse either names the bad line or gives actions
// in frame order, none before frame 0.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<vw::app::ScriptAction> actions;
    std::string error;
    if (!vw::app::parse_script(text, actions, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].frame < 0) std::abort();
        if (i > 0 && actions[i].frame < actions[i - 1].frame) std::abort();
    }
    return 0;
}
