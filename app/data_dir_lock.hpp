#pragma once
#include <string>

namespace vw::app {

// One game at a time on a data directory: each writes the progress it read at its start, so a
// second one would undo the first's. Takes the directory's lock for the rest of the process;
// false, with one line on standard error, when another game holds it.
bool hold_data_dir(const std::string& dir);

} // namespace vw::app
