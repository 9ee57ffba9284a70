#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

struct SDL_Surface;
struct SDL_Texture;

namespace vw {

// A rectangle of a texture's pixels.
struct PixelRect {
    int x, y, w, h;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Whether every pixel of one rectangle of a picture has the same colour, and which.
struct FlatArea {
    PixelRect rect;
    std::optional<Color> color;
};

// Held by a renderer while it lives: SDL frees a renderer's textures with it, so a GPU copy whose
// renderer has gone is gone too.
struct RendererLife {};

// Decoded pixels, uploaded to the renderer on first use (always on the main thread). Decoding
// needs no renderer, so workers and the headless backend can load textures too.
struct TextureData {
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;                      // freed once uploaded
    SDL_Texture* gpu = nullptr;                          // owned by the renderer that made it
    std::weak_ptr<const RendererLife> gpu_renderer;      // the renderer that made `gpu`
    bool gpu_nearest = false;                            // `gpu` is sampled without filtering
    std::optional<std::vector<PixelRect>> visible_parts; // see visible_parts()
    std::optional<FlatArea> flat_area;                   // see flat_color()
    std::optional<PixelRect> visible_box;                // see visible_box()

    std::string path;
    ~TextureData();
};

using Texture = std::shared_ptr<TextureData>;

// Decodes a PNG (or any SDL_image format); null when the file is missing or damaged. A file
// decoded before and unchanged since gives the same texture while anything still holds it, so
// a scene loaded again (every retry) decodes nothing. Safe on any thread.
Texture load_texture_file(const std::string& path);
// Off where nothing is drawn (headless): a PNG then gives only its size, read from its header,
// which is all that layout and the play field ask of a picture. On by default; the current
// runtime's.
void set_decode_pixels(bool on);
// Takes ownership of the surface, converted to RGBA32 if it is not; null for a null surface.
Texture texture_from_surface(SDL_Surface* surface, std::string name = {});
// A blank RGBA32 surface, or null (with SDL_GetError() telling why).
SDL_Surface* make_rgba_surface(int width, int height);
// Rectangles that hold every pixel of the picture with any alpha, and a pixel round each, so that
// filtering at their edges draws what the whole picture would. Worked out once, from the decoded
// pixels, by the one thread that holds the picture (the main thread, which frees them when it
// uploads, or a worker before it hands the picture over); null when the pixels are gone before
// anything asked.
const std::vector<PixelRect>* visible_parts(TextureData& tex);
// The smallest rectangle holding every pixel with any alpha and a pixel round it, empty for a
// picture with none: worked out like visible_parts, once; null when the pixels are gone.
const PixelRect* visible_box(TextureData& tex);
// The one colour of every pixel in `r` (clipped to the picture), so that it can be drawn as a
// plain shape: worked out like visible_parts, once, for the last rectangle asked; none when the
// pixels differ or are gone.
std::optional<Color> flat_color(TextureData& tex, const PixelRect& r);
// Pictures made from the engine's own pixels, each on its first use, and kept by the runtime.
struct MadeTextures {
    Texture white;
    Texture disc;
    Texture panel_shape;
    Texture panel_shadow;
};
// The picture in `slot` of the current runtime's MadeTextures, made by `make` when it is empty.
const Texture& made_texture(Texture MadeTextures::*slot, Texture (*make)());
// A solid white square: the texture of plain shapes.
const Texture& white_texture();
// A soft-edged white disc, 128 px across: rings, glows and placeholder dots.
const Texture& disc_texture();

} // namespace vw
