#pragma once
#include <memory>
#include <vector>

#include "app/options.hpp"
#include "app/script.hpp"
#include "engine/platform/backend.hpp"

namespace vw::app {

// One session of the game as the binary plays it, from the services to the last frame:
// recorded, or the playback of a recording (opts.replay), with the bot of --autoplay if asked.
// `backend` replaces the one the options pick (tests give a clock of their own). Returns the
// exit status.
int run_session(Options opts, std::vector<ScriptAction> script,
                std::unique_ptr<Backend> backend = nullptr);

} // namespace vw::app
