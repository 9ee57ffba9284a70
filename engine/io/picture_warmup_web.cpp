#include "engine/io/picture_warmup.hpp"

namespace vw::io {

// The page has no worker for this: the pictures are decoded at once, as the first scene would.
PictureWarmup::PictureWarmup(std::vector<std::string> paths) {
    for (const std::string& p : paths)
        if (Texture t = load_texture_file(p)) held_.push_back(std::move(t));
}

PictureWarmup::~PictureWarmup() = default;

void PictureWarmup::wait() {}

} // namespace vw::io
