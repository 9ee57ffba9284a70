#pragma once
#include <string>

namespace vw::io {

// The directory for the game's save files, created if missing: `override_dir` when it is not
// empty, else SDL's per-user data directory for the game, under the account's home from the
// password database when HOME names no directory. Ends without a separator; empty, with SDL's
// error set, when there is no home to hold it.
std::string user_data_dir(const std::string& override_dir);

// The device's unique identifier as text: the system's machine id where there is one, else a
// random id made once and kept in `data_dir`, so it stays the same across starts.
std::string device_id(const std::string& data_dir,
                      const std::string& machine_id_path = "/etc/machine-id");

} // namespace vw::io
