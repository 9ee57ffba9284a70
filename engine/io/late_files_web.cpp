/*
 * Passes the question to a function on the page's Module object and turns its answer into a bool.
 */
#include <emscripten.h>

#include "engine/io/late_files.hpp"

// clang-format off
EM_JS(int, vw_late_file_pending, (const char* path), {
    return Module.vwLateFilePending(UTF8ToString(path)) ? 1 : 0;
});
// clang-format on

namespace vw::io {

bool late_file_pending(const std::string& path) {
    return vw_late_file_pending(path.c_str()) != 0;
}

} // namespace vw::io
