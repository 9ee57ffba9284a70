#pragma once
#include <string>
#include <vector>

namespace vw::io {

// A page starts with the files its title needs and fetches the rest in the background once the
// title is drawn (app/web/late_files.js). Until a late file has arrived, or failed to, it is
// pending, and what opens it waits. On the desktop every file is there from the start.
//
// `path` as asset_path() gives it; a folder is pending while any file in it is.
bool late_file_pending(const std::string& path);

// The desktop's stand-in for a page, for tests: these files are pending until each arrives.
void set_late_files_for_test(std::vector<std::string> paths);
void late_file_arrived_for_test(const std::string& path);

} // namespace vw::io
