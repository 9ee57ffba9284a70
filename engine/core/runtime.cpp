#include "engine/core/runtime.hpp"

#include "engine/draw/decoded_pictures.hpp"
#include "engine/draw/scene_fade.hpp"
#include "engine/draw/texture.hpp"
#include "engine/io/background_load.hpp"
#include "engine/io/resource_cache.hpp"
#include "engine/io/staged_loader.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/ui/font.hpp"

namespace vw {

Runtime::Runtime()
    : resources_(std::make_unique<io::ResourceCache>()),
      scene_assets_(std::make_unique<io::SceneAssets>()),
      decoded_pictures_(std::make_unique<DecodedPictures>()),
      made_textures_(std::make_unique<MadeTextures>()), font_faces_(std::make_unique<FontFaces>()),
      background_loads_(std::make_unique<io::BackgroundLoads>()),
      area_pass_(std::make_unique<AreaPass>()), scene_fade_(std::make_unique<SceneFade>()),
      previous_(current_.exchange(this, std::memory_order_acq_rel)) {}

Runtime::~Runtime() {
    // Whatever the caches still hold goes first, while this runtime is still the current one.
    resources_.reset();
    scene_assets_.reset();
    VW_ASSERT(background_loads_->live.empty()); // each load ends before its runtime
    Runtime* self = current_.exchange(previous_, std::memory_order_acq_rel);
    VW_ASSERT(self == this); // runtimes end in the reverse order of their making
    (void)self;
}

} // namespace vw
