#pragma once
#include <string>
#include <unordered_map>

#include "engine/draw/texture.hpp"

namespace vw::io {

// Decoded resources by asset path, shared by everything built from them. Main thread only:
// workers decode into their own loader and hand the result over.
class ResourceCache {
  public:
    // Null when the path was never handed over.
    Texture texture(const std::string& path) const;
    // Keeps the first texture given for a path, so live sprites never see theirs replaced.
    void put(const std::string& path, Texture tex);
    bool contains(const std::string& path) const { return textures_.count(path) > 0; }
    size_t size() const { return textures_.size(); }
    void clear() { textures_.clear(); }

  private:
    std::unordered_map<std::string, Texture> textures_;
};

// The current runtime's.
ResourceCache& resource_cache();

} // namespace vw::io
