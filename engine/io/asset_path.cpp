#include "engine/io/asset_path.hpp"

#include "engine/io/files.hpp"

namespace vw::io {

namespace {
std::string& root() {
    static std::string dir;
    return dir;
}
} // namespace

void set_asset_root(std::string dir) {
    root() = std::move(dir);
}

std::string asset_path(std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return join_path(root(), path);
}

} // namespace vw::io
