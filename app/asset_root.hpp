#pragma once

namespace vw::app {

// Finds the folder that holds the game's Art/, Audio/ and Fonts/ and makes it the asset root.
// It is found from where the program itself is, never from the working directory: beside the
// program, in the share folder of the prefix it was installed to (wherever that prefix was
// moved), in the source tree when the program is the one in its build tree, and last in the
// prefix it was built for. False, with one line on standard error, when none holds them.
bool use_asset_root();

} // namespace vw::app
