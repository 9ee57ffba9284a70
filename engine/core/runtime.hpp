#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/assert.hpp"
#include "engine/core/node_registry.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/trace.hpp"

namespace vw {

namespace io {
class ResourceCache;
struct SceneAssets;
struct BackgroundLoads;
} // namespace io
struct DecodedPictures;
struct MadeTextures;
struct FontFaces;
struct AreaPass;
class SceneFade;

// Everything the runtime keeps for the whole process, in one place. The app makes one before
// anything else and keeps it until the end; a test makes its own for a clean slate. The newest
// live one is current, and runtime() is the one way to it; the modules' own accessors
// (gameplay_rng(), Trace::get(), io::resource_cache(), ...) read the current one.
// Made and destroyed on the main thread, while no worker runs.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current() {
        Runtime* rt = current_.load(std::memory_order_acquire);
        VW_ASSERT(rt); // the app (or the test) makes one first
        return *rt;
    }

    NodeRegistry nodes;
    Trace trace;
    // Every gameplay rule draws from the one; particles and other visuals from the other, so
    // that visuals never shift the gameplay draws.
    Rng gameplay_rng;
    Rng visual_rng{0x5eed5eedULL};
    // With a base seed every Rng::randomize() draws base, base + 1, ... in call order.
    std::optional<uint64_t> seed_sequence;
    // One player, one finger: a single focus owner for the whole interface, and whether it is
    // drawn (after a move by the keys, not after a touch).
    NodeRegistry::Id focus_owner{};
    bool focus_shown = false;
    // The folder holding Art/, Audio/ and Fonts/: set before any worker runs.
    std::string asset_root;
    // Off where nothing is drawn (headless): a picture then gives only its size.
    std::atomic<bool> decode_pixels{true};
    // The desktop's stand-in for a page's files still on their way (io/late_files).
    std::set<std::string, std::less<>> late_files_for_test;

    io::ResourceCache& resources() { return *resources_; }
    io::SceneAssets& scene_assets() { return *scene_assets_; }
    DecodedPictures& decoded_pictures() { return *decoded_pictures_; }
    MadeTextures& made_textures() { return *made_textures_; }
    FontFaces& font_faces() { return *font_faces_; }
    io::BackgroundLoads& background_loads() { return *background_loads_; }
    AreaPass& area_pass() { return *area_pass_; }
    SceneFade& scene_fade() { return *scene_fade_; }

  private:
    std::unique_ptr<io::ResourceCache> resources_;
    std::unique_ptr<io::SceneAssets> scene_assets_;
    std::unique_ptr<DecodedPictures> decoded_pictures_;
    std::unique_ptr<MadeTextures> made_textures_;
    std::unique_ptr<FontFaces> font_faces_;
    std::unique_ptr<io::BackgroundLoads> background_loads_;
    std::unique_ptr<AreaPass> area_pass_;
    std::unique_ptr<SceneFade> scene_fade_;
    Runtime* previous_;
    static inline std::atomic<Runtime*> current_{nullptr};
};

inline Runtime& runtime() {
    return Runtime::current();
}

} // namespace vw
