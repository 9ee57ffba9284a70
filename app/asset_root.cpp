/*
 * Walks an ordered list of candidate folders and hands the first that holds both Art and Audio to
 * the io layer as the asset root. An empty path means "no such candidate" or "nothing found" all
 * the way up to use_asset_root().
 */
#include "app/asset_root.hpp"

#include <SDL_filesystem.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/io/asset_path.hpp"

namespace vw::app {

namespace {
namespace fs = std::filesystem;

bool holds_assets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "Art", ec) && fs::is_directory(dir / "Audio", ec);
}

bool same_dir(const fs::path& a, const fs::path& b) {
    // With an error code, a path that does not exist gives false instead of an exception.
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

fs::path program_dir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    fs::path dir = base;
    SDL_free(base);
    return dir;
}

fs::path find_asset_root() {
    fs::path program = program_dir();
    // Order is priority. Without a program folder the second entry stays empty, as a bare relative
    // path would be looked up from the working directory.
    fs::path candidates[] = {
        program,
        program.empty() ? fs::path() : program / VW_DATA_FROM_BINARY,
        same_dir(program, VW_BUILD_BINARY_DIR) ? fs::path(VW_SOURCE_ASSETS) : fs::path(),
        VW_INSTALLED_ASSETS,
    };
    for (const fs::path& dir : candidates) {
        std::error_code ec;
        if (!dir.empty() && holds_assets(dir)) return fs::weakly_canonical(dir, ec);
    }
    return {};
}
} // namespace

bool use_asset_root() {
    fs::path root = find_asset_root();
    if (root.empty()) {
        std::fprintf(stderr,
                     "vortel-wizard: no Art and Audio folders beside the program or in %s\n",
                     VW_INSTALLED_ASSETS);
        return false;
    }
    io::set_asset_root(root.string());
    return true;
}

} // namespace vw::app
