#pragma once
#include <string>
#include <vector>

#include "game/globals/popups.hpp"

namespace vw::test {
// The texts of the message popups raised under `host` (GAMESTATE), oldest first.
inline std::vector<std::string> popup_texts(const Node& host) {
    std::vector<std::string> out;
    for (const auto& child : host.children())
        if (auto* popup = dynamic_cast<const game::MessagePopup*>(child.get()))
            out.push_back(popup->errtxt);
    return out;
}
} // namespace vw::test
