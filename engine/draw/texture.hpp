#pragma once
#include <memory>
#include <string>

namespace vw {

// Decoded pixels, uploaded to the renderer on first use (always on the main thread). Decoding
// needs no renderer, so workers and the headless backend can load textures too.
struct TextureData {
    int width = 0;
    int height = 0;
    void* surface = nullptr;     // SDL_Surface*, freed once uploaded
    void* gpu = nullptr;         // SDL_Texture*, owned by the renderer that made it
    unsigned gpu_generation = 0; // renderer that made `gpu`

    std::string path;
    ~TextureData();
};

using Texture = std::shared_ptr<TextureData>;

// Bumped when a renderer goes away: SDL frees its textures with it, so older GPU copies are gone.
unsigned& renderer_generation();

// Decodes a PNG (or any SDL_image format); null when the file is missing or damaged. A file
// decoded before and unchanged since gives the same texture while anything still holds it, so
// a scene loaded again (every retry) decodes nothing. Safe on any thread.
Texture load_texture_file(const std::string& path);
// Off where nothing is drawn (headless): a PNG then gives only its size, read from its header,
// which is all that layout and the play field ask of a picture. On by default.
void set_decode_pixels(bool on);
// Takes ownership of an SDL_Surface* (RGBA32).
Texture texture_from_surface(void* surface, std::string name = {});
// A solid white square: the texture of plain shapes.
const Texture& white_texture();
// A soft-edged white disc, 128 px across: rings, glows and placeholder dots.
const Texture& disc_texture();

} // namespace vw
