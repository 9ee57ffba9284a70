/*
 * Takes the lock on game.lock in the data directory and turns a refusal into one printed line and
 * false.
 */
#include "app/data_dir_lock.hpp"

#include <cstdio>

namespace vw::app {

namespace {
constexpr const char* LOCK_FILE = "game.lock";
} // namespace

bool hold_data_dir(io::DirectoryLock& lock, const std::string& dir) {
    if (lock.take(dir, LOCK_FILE)) return true;
    std::fprintf(stderr, "vortel-wizard: another game is using the data directory %s\n",
                 dir.c_str());
    return false;
}

} // namespace vw::app
