#pragma once
#include <string>
#include <string_view>

namespace vw::io {

// The folder holding Art/, Audio/ and Fonts/ (the current runtime's). Set once at start-up, before
// any worker runs; until then it is empty and assets are looked up in the working directory.
void set_asset_root(std::string dir);

// Where the asset `path` (e.g. "Art/UI/btn_back.png") is on disk: under the asset root, unless
// it is already absolute. Every asset file the game opens is named through here.
std::string asset_path(std::string_view path);

} // namespace vw::io
