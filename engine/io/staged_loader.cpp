/*
 * Registers scene assets by path, decodes their files one per poll() and builds node trees from
 * the result. A StagedLoader takes its asset and file list at construction, and the poll that
 * decodes the last file also moves the textures into a PackedScene. They reach the resource cache
 * only in instance(), which fills it before calling the factory that looks them up there.
 */
#include "engine/io/staged_loader.hpp"

#include "engine/core/runtime.hpp"
#include "engine/io/resource_cache.hpp"

namespace vw::io {

void register_scene_asset(const std::string& path, SceneAsset asset) {
    runtime().scene_assets().by_path[path] = std::make_shared<const SceneAsset>(std::move(asset));
}

std::shared_ptr<const SceneAsset> find_scene_asset(const std::string& path) {
    auto& assets = runtime().scene_assets().by_path;
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : it->second;
}

std::unique_ptr<Node> PackedScene::instance() const {
    for (auto& [path, tex] : resources_)
        resource_cache().put(path, tex);
    return asset_ && asset_->build ? asset_->build() : nullptr;
}

StagedLoader::StagedLoader(const std::string& path) : asset_(find_scene_asset(path)) {
    if (asset_) files_ = asset_->files;
    decoded_.reserve(files_.size());
}

StagedLoader::Status StagedLoader::poll() {
    if (!asset_ || failed_) return Status::Failed;
    if (scene_) return Status::Finished;
    if (stage_ < stage_count()) {
        const std::string& file = files_[static_cast<size_t>(stage_)];
        Texture tex = load_texture_file(file);
        if (!tex) {
            failed_ = true;
            return Status::Failed;
        }
        decoded_.emplace_back(file, std::move(tex));
        ++stage_;
    }
    // With three files, two polls return Continue and the third returns Finished; with none, the
    // first poll finishes.
    if (stage_ < stage_count()) return Status::Continue;
    scene_ = std::make_shared<PackedScene>(asset_, std::move(decoded_));
    return Status::Finished;
}

} // namespace vw::io
