#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/draw/texture.hpp"

namespace vw::io {

// Decoded resources by asset path, shared by everything built from them. Main thread only:
// workers decode into their own loader and hand the result over.
class ResourceCache {
  public:
    // Null when the path was never handed over. Looking up allocates nothing.
    Texture texture(std::string_view path) const;
    // Keeps the first texture given for a path, so live sprites never see theirs replaced.
    void put(const std::string& path, Texture tex);
    bool contains(std::string_view path) const { return textures_.contains(path); }
    size_t size() const { return textures_.size(); }
    void clear() { textures_.clear(); }

  private:
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const {
            return std::hash<std::string_view>{}(path);
        }
    };
    std::unordered_map<std::string, Texture, PathHash, std::equal_to<>> textures_;
};

// The current runtime's.
ResourceCache& resource_cache();

} // namespace vw::io
