#include "app/asset_root.hpp"

#include <filesystem>
#include <system_error>

namespace vw::app {

namespace {
namespace fs = std::filesystem;

bool holds_assets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "Art", ec) && fs::is_directory(dir / "Audio", ec);
}

void make_absolute(std::string& path) {
    if (path.empty() || path == "-") return;
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (!ec) path = abs.string();
}
} // namespace

void enter_asset_root(Options& opts) {
    if (holds_assets(".") || !holds_assets(VW_ASSET_ROOT)) return;
    for (std::string* p : {&opts.script, &opts.trace, &opts.data_dir, &opts.screenshot})
        make_absolute(*p);
    std::error_code ec;
    fs::current_path(VW_ASSET_ROOT, ec);
}

} // namespace vw::app
