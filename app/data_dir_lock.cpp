#include "app/data_dir_lock.hpp"

#include <cstdio>

#include "engine/io/files.hpp"

namespace vw::app {

namespace {
constexpr const char* LOCK_FILE = "game.lock";
} // namespace

bool hold_data_dir(const std::string& dir) {
    // Released when the process ends, however it ends.
    static io::DirectoryLock lock;
    if (lock.take(dir, LOCK_FILE)) return true;
    std::fprintf(stderr, "vortel-wizard: another game is using the data directory %s\n",
                 dir.c_str());
    return false;
}

} // namespace vw::app
