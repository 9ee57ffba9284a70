/*
 * Keeps the version string in one constant that includers share.
 */
#pragma once

namespace vw::app {
inline constexpr const char* GAME_VERSION = "1.0.21";
}
