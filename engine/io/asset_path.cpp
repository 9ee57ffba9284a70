/*
 * Resolves asset names against a root folder kept in the current runtime, so a new root affects
 * only later lookups.
 */
#include "engine/io/asset_path.hpp"

#include "engine/core/runtime.hpp"
#include "engine/io/files.hpp"

namespace vw::io {

void set_asset_root(std::string dir) {
    runtime().asset_root = std::move(dir);
}

std::string asset_path(std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return join_path(runtime().asset_root, path);
}

} // namespace vw::io
