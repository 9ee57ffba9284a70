#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace vw {

// Decodes the kind of PNG the game's own tools write (8-bit RGB or RGBA, not interlaced) into an
// RGBA32 surface with libdeflate, which inflates much faster than the zlib under SDL_image, and
// gives RGB pictures their alpha as it goes. Null for any other kind of PNG (SDL_image then
// decodes it) and for a damaged one (which SDL_image then refuses). Safe on any thread.
SDL_Surface* decode_png_file(const std::string& file);
// The same for a PNG in memory.
SDL_Surface* decode_png(const uint8_t* bytes, size_t size);

} // namespace vw
