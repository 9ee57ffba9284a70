// Any bytes as a picture file: the decoder gives a whole picture or nothing, and never reads or
// writes past its buffers (ASan watches).
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "engine/draw/png_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_Surface* s = vw::decode_png(data, size);
    if (s && (s->w <= 0 || s->h <= 0 || s->format->format != SDL_PIXELFORMAT_RGBA32)) std::abort();
    SDL_FreeSurface(s);
    return 0;
}
