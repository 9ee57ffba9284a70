#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/draw/texture.hpp"

namespace vw::io {

// A scene asset ("Env/hat"): a factory that builds its node tree, and the files it needs, which
// are decoded before it is first built. The factory finds them in resource_cache().
struct SceneAsset {
    std::vector<std::string> files;
    std::function<std::unique_ptr<Node>()> build;
};

// The scene assets by path, kept by the runtime.
struct SceneAssets {
    std::map<std::string, std::shared_ptr<const SceneAsset>, std::less<>> by_path;
};

// Asset paths are registered once at start-up, on the main thread, in the current runtime.
void register_scene_asset(const std::string& path, SceneAsset asset);
std::shared_ptr<const SceneAsset> find_scene_asset(const std::string& path);

// A loaded scene asset: its files decoded, ready to build trees on the main thread.
class PackedScene {
  public:
    using Resources = std::vector<std::pair<std::string, Texture>>;
    PackedScene(std::shared_ptr<const SceneAsset> asset, Resources resources)
        : asset_(std::move(asset)), resources_(std::move(resources)) {}

    // Main thread: hands the decoded files to the cache (once), then builds a fresh tree.
    std::unique_ptr<Node> instance() const;
    const Resources& resources() const { return resources_; }

  private:
    std::shared_ptr<const SceneAsset> asset_;
    Resources resources_;
};

// Loads a scene asset one file a stage. Made on the main thread (it looks the asset up there),
// then advanced by one thread at a time; it touches nothing outside itself while advancing.
class StagedLoader {
  public:
    enum class Status { Continue, Finished, Failed };

    explicit StagedLoader(const std::string& path);

    bool opened() const { return asset_ != nullptr; }
    int stage_count() const { return static_cast<int>(files_.size()); }
    int stage() const { return stage_; }
    const std::vector<std::string>& files() const { return files_; }
    // Decodes the current stage's file: Finished after the last one, Failed on a missing or
    // damaged file or an asset that could not be opened.
    Status poll();
    // The loaded scene once poll() has reported Finished; null otherwise.
    std::shared_ptr<PackedScene> scene() const { return scene_; }

  private:
    std::shared_ptr<const SceneAsset> asset_;
    std::vector<std::string> files_;
    PackedScene::Resources decoded_;
    std::shared_ptr<PackedScene> scene_;
    int stage_ = 0;
    bool failed_ = false;
};

} // namespace vw::io
