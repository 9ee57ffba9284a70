#pragma once
#include "app/options.hpp"

namespace vw::app {

// The maintainer's tool: `decrypt NAME` writes the plain content of this device's save file NAME
// to standard output; `encrypt NAME` reads plain content from standard input and writes the file
// as the game does. Returns the exit status; a failure prints one line on standard error.
int run_save_tool(const Options& opts);

} // namespace vw::app
