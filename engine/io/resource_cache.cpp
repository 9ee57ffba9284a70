/*
 * Stores decoded textures by path and hands them out again.
 */
#include "engine/io/resource_cache.hpp"

#include "engine/core/runtime.hpp"

namespace vw::io {

Texture ResourceCache::texture(std::string_view path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void ResourceCache::put(const std::string& path, Texture tex) {
    // A null texture is not stored, so contains() means there is one to use.
    if (tex) textures_.emplace(path, std::move(tex));
}

ResourceCache& resource_cache() {
    return runtime().resources();
}

} // namespace vw::io
