#include "engine/core/runtime.hpp"

#include "engine/draw/decoded_pictures.hpp"
#include "engine/io/resource_cache.hpp"
#include "engine/io/staged_loader.hpp"

namespace vw {

Runtime::Runtime()
    : resources_(std::make_unique<io::ResourceCache>()),
      scene_assets_(std::make_unique<io::SceneAssets>()),
      decoded_pictures_(std::make_unique<DecodedPictures>()),
      previous_(current_.exchange(this, std::memory_order_acq_rel)) {}

Runtime::~Runtime() {
    // Whatever the caches still hold goes first, while this runtime is still the current one.
    resources_.reset();
    scene_assets_.reset();
    Runtime* self = current_.exchange(previous_, std::memory_order_acq_rel);
    VW_ASSERT(self == this); // runtimes end in the reverse order of their making
    (void)self;
}

} // namespace vw
