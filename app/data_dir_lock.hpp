#pragma once
#include <string>

#include "engine/io/files.hpp"

namespace vw::app {

// One game at a time on a data directory: each writes the progress it read at its start, so a
// second one would undo the first's. Takes the directory's lock into `lock`, held while it lives;
// false, with one line on standard error, when another game holds it.
bool hold_data_dir(io::DirectoryLock& lock, const std::string& dir);

} // namespace vw::app
