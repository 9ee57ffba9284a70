#include "engine/draw/png_decode.hpp"

namespace vw {

// The page's libraries have no libdeflate: SDL_image decodes every picture.
SDL_Surface* decode_png_file(const std::string&) {
    return nullptr;
}

} // namespace vw
