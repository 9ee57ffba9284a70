/*
 * Loads textures from files, builds small ones in code and answers questions about their pixels.
 * load_texture_file() first looks for a live texture whose file stamp still matches, and otherwise
 * reads just a PNG's header or decodes the whole picture. Surfaces are brought to RGBA32 on the
 * way in, the layout the pixel scans read. Visible box, visible parts and flat colour are scanned
 * on first request and kept in the TextureData, so later changes to a surface's pixels go
 * unnoticed.
 */
#include "engine/draw/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/runtime.hpp"
#include "engine/draw/decoded_pictures.hpp"
#include "engine/draw/png_decode.hpp"
#include "engine/io/asset_path.hpp"

namespace vw {

namespace {
// Size and last write time stand for the file's content. On false, `out` may be half filled and
// must not be used.
bool stamp_of(const std::string& path, FileStamp& out) {
    std::error_code ec;
    out.size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    out.time = std::filesystem::last_write_time(path, ec);
    return !ec;
}

// The record holds the texture weakly, so this gives null once its last user has let go. A record
// with pixels serves both kinds of request, one with the size alone just those that need no
// pixels.
Texture kept_texture(const std::string& path, const FileStamp& stamp, bool pixels) {
    DecodedPictures& decoded = runtime().decoded_pictures();
    std::lock_guard lock(decoded.mutex);
    auto it = decoded.by_path.find(path);
    bool usable =
        it != decoded.by_path.end() && it->second.stamp == stamp && (it->second.pixels || !pixels);
    return usable ? it->second.texture.lock() : nullptr;
}

// PNG stores the high byte first: 0, 0, 1, 0 is 256. Widening to unsigned before the shift keeps a
// high first byte out of the sign bit; a result that ends up negative is refused by png_size().
int big_endian_32(const unsigned char* b) {
    return static_cast<int>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                            (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}

// A PNG's size from its header, without its pixels; null for any other file, and for a PNG cut
// short (no closing chunk), which the decoder would refuse too.
Texture png_size(const std::string& file, const std::string& path) {
    static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature takes 8 bytes, the first chunk's length and name 8 more, then width and height
    // 4 each.
    unsigned char head[24];
    // The closing chunk is empty: length, name and checksum, 4 bytes each, so its name sits at
    // offset 4.
    unsigned char tail[12];
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) return nullptr;
    bool read = SDL_RWread(in, head, sizeof head, 1) == 1 &&
                SDL_RWseek(in, -static_cast<Sint64>(sizeof tail), RW_SEEK_END) >= 0 &&
                SDL_RWread(in, tail, sizeof tail, 1) == 1;
    SDL_RWclose(in);
    if (!read || std::memcmp(head, SIGNATURE, sizeof SIGNATURE) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0 || std::memcmp(tail + 4, "IEND", 4) != 0)
        return nullptr;
    // No surface is set, so visible_box() and visible_parts() give null for such a texture.
    auto t = std::make_shared<TextureData>();
    t->width = big_endian_32(head + 16);
    t->height = big_endian_32(head + 20);
    t->path = path;
    return t->width > 0 && t->height > 0 ? t : nullptr;
}

// Cells of this many pixels square are the grain of a picture's visible parts.
constexpr int PART_CELL = 8;

// Marks each cell within a pixel of a pixel with any alpha (RGBA32: alpha is the fourth byte).
std::vector<uint8_t> marked_cells(const SDL_Surface& s, int cols, int rows) {
    std::vector<uint8_t> marked(static_cast<size_t>(cols) * rows);
    for (int y = 0; y < s.h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
        for (int x = 0; x < s.w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            // Filtering blends a visible pixel into its neighbours, hence the margin: a pixel at x
            // = 7 marks columns 0 and 1, since (7 + 1) / 8 is 1.
            int cx0 = std::max(x - 1, 0) / PART_CELL, cx1 = std::min(x + 1, s.w - 1) / PART_CELL;
            int cy0 = std::max(y - 1, 0) / PART_CELL, cy1 = std::min(y + 1, s.h - 1) / PART_CELL;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx)
                    marked[static_cast<size_t>(cy) * cols + cx] = 1;
        }
    }
    return marked;
}

long area_of(const PixelRect& r) {
    return static_cast<long>(r.w) * r.h;
}

// Rectangles that merely share an edge do not overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A shared edge or corner is enough here.
bool touch(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Two touching parts become their bounding box when it adds no more empty room than they hold
// and covers no other part: a quad fewer saves the rasterizer more than a few clear pixels.
bool mergeable(const std::vector<PixelRect>& parts, size_t i, size_t j, const PixelRect& box) {
    if (!touch(parts[i], parts[j])) return false;
    // Two 8×8 parts meeting at a corner have a 16×16 box: 256 is not more than 2 × 128, so they
    // may merge. A 24×8 and an 8×24 part meeting at a corner stay apart: 1024 is more than 2 ×
    // 384.
    if (area_of(box) > 2 * (area_of(parts[i]) + area_of(parts[j]))) return false;
    // Parts must stay disjoint: a box reaching over a third one would draw its pixels twice, and
    // translucent ones would come out too dense.
    for (size_t k = 0; k < parts.size(); ++k)
        if (k != i && k != j && overlap(box, parts[k])) return false;
    return true;
}

// One sweep: a part that grew is tried again against the parts after it.
void merge_touching(std::vector<PixelRect>& parts) {
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size();) {
            PixelRect box = bounding(parts[i], parts[j]);
            if (!mergeable(parts, i, j, box)) {
                ++j;
                continue;
            }
            parts[i] = box;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
            j = i + 1;
        }
}

// Runs of marked cells in each row; a run spanning the same columns as one in the row above
// lengthens that rectangle instead of starting one. Then touching parts merge where it pays.
std::vector<PixelRect> find_visible_parts(const SDL_Surface& s) {
    // Rounded up, so a remainder gets a cell of its own: a width of 20 gives 3 columns, the last
    // cut to 4 pixels by the std::min below.
    int cols = (s.w + PART_CELL - 1) / PART_CELL, rows = (s.h + PART_CELL - 1) / PART_CELL;
    std::vector<uint8_t> marked = marked_cells(s, cols, rows);
    std::vector<PixelRect> parts;
    // Indices rather than pointers, since `parts` may move its storage as it grows.
    std::vector<size_t> above, here; // rectangles reaching down to the row above, this row
    for (int cy = 0; cy < rows; ++cy) {
        here.clear();
        int y = cy * PART_CELL, h = std::min(PART_CELL, s.h - y);
        for (int cx = 0; cx < cols;) {
            if (!marked[static_cast<size_t>(cy) * cols + cx]) {
                ++cx;
                continue;
            }
            int start = cx;
            while (cx < cols && marked[static_cast<size_t>(cy) * cols + cx])
                ++cx;
            int x = start * PART_CELL, w = std::min(cx * PART_CELL, s.w) - x;
            // Only rectangles that reach the row above are candidates, so lengthening one never
            // bridges a gap.
            auto same = std::find_if(above.begin(), above.end(),
                                     [&](size_t i) { return parts[i].x == x && parts[i].w == w; });
            if (same != above.end()) {
                parts[*same].h += h;
                here.push_back(*same);
            } else {
                here.push_back(parts.size());
                parts.push_back({x, y, w, h});
            }
        }
        above.swap(here);
    }
    // Merging erases entries and would upset the indices above, so it waits until all rows are
    // done.
    merge_touching(parts);
    return parts;
}
} // namespace

// SDL destroys a renderer's textures along with it, so the GPU texture is freed here only while
// its renderer still lives.
TextureData::~TextureData() {
    if (surface) SDL_FreeSurface(surface);
    if (gpu && !gpu_renderer.expired()) SDL_DestroyTexture(gpu);
}

// RGBA32 names the order of the bytes in memory, so alpha is the fourth byte on any machine.
SDL_Surface* make_rgba_surface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

// Takes over `s` in every case: it ends up in the texture, or is freed once the conversion was
// tried, even if that failed. The caller must not use or free it afterwards. Null passes through
// as null.
Texture texture_from_surface(SDL_Surface* s, std::string name) {
    if (!s) return nullptr;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        s = conv;
        if (!s) return nullptr;
    }
    auto t = std::make_shared<TextureData>();
    t->width = s->w;
    t->height = s->h;
    t->surface = s;
    t->path = std::move(name);
    return t;
}

void set_decode_pixels(bool on) {
    runtime().decode_pixels.store(on);
}

Texture load_texture_file(const std::string& path) {
    bool pixels = runtime().decode_pixels.load();
    std::string file = io::asset_path(path);
    // Stamped before reading: if the file changes during the load, the record carries the old
    // stamp and the next load reads it anew.
    FileStamp stamp;
    bool stamped = stamp_of(file, stamp);
    if (stamped)
        if (Texture t = kept_texture(path, stamp, pixels)) return t;
    Texture t = pixels ? nullptr : png_size(file, path);
    // Without a size from the header the picture is decoded in full, even when pixels were not
    // asked for, and recorded as having them.
    pixels = !t;
    if (!t) {
        SDL_Surface* s = decode_png_file(file);
        t = texture_from_surface(s ? s : IMG_Load(file.c_str()), path);
    }
    if (t && stamped) {
        DecodedPictures& decoded = runtime().decoded_pictures();
        // The lock is not held while decoding, so two threads may both load the same file; each
        // gets a valid texture and the later record stays.
        std::lock_guard lock(decoded.mutex);
        decoded.by_path[path] = {stamp, pixels, t};
    }
    return t;
}

namespace {
PixelRect find_visible_box(const SDL_Surface& s) {
    // Starts inside out, so the first visible pixel sets all four edges; x1 still at -1 means
    // there was none.
    int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
    for (int y = 0; y < s.h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
        for (int x = 0; x < s.w; ++x)
            if (row[x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    // One pixel of margin for filtering, kept inside the picture. x1 and y1 are the last visible
    // pixels, hence the 2: columns 3 to 5 of 10 give x = 2 and a width of 5.
    x0 = std::max(x0 - 1, 0);
    y0 = std::max(y0 - 1, 0);
    return {x0, y0, std::min(x1 + 2, s.w) - x0, std::min(y1 + 2, s.h) - y0};
}
} // namespace

// Null means there are no pixels to look at; a wholly clear picture gives an empty box instead.
const PixelRect* visible_box(TextureData& tex) {
    if (!tex.visible_box && tex.surface) tex.visible_box = find_visible_box(*tex.surface);
    return tex.visible_box ? &*tex.visible_box : nullptr;
}

// A wholly clear picture gives an empty list, not null.
const std::vector<PixelRect>* visible_parts(TextureData& tex) {
    if (!tex.visible_parts && tex.surface) tex.visible_parts = find_visible_parts(*tex.surface);
    return tex.visible_parts ? &*tex.visible_parts : nullptr;
}

namespace {
// The rectangle is clipped to the picture first, and one with nothing left has no colour. Alpha
// counts too: pixels that differ in it alone are not flat.
std::optional<Color> find_flat_color(const SDL_Surface& s, const PixelRect& r) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, s.w), y1 = std::min(r.y + r.h, s.h);
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    auto pixel = [&s](int x, int y) {
        const auto* row =
            static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
        uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return v;
    };
    const uint32_t first = pixel(x0, y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixel(x, y) != first) return std::nullopt;
    uint8_t c[4];
    std::memcpy(c, &first, 4); // RGBA32: the bytes in that order
    return Color{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}
} // namespace

// Only the last rectangle asked about is remembered, so alternating between two scans each time. A
// mixed area is remembered as well, as an empty colour.
std::optional<Color> flat_color(TextureData& tex, const PixelRect& r) {
    if ((!tex.flat_area || tex.flat_area->rect != r) && tex.surface)
        tex.flat_area = FlatArea{r, find_flat_color(*tex.surface, r)};
    return tex.flat_area && tex.flat_area->rect == r ? tex.flat_area->color : std::nullopt;
}

// `slot` picks the member of the runtime's MadeTextures to fill. If making it fails the slot stays
// null, and the next call tries again. `make` is a plain function pointer, so a lambda passed here
// cannot capture.
const Texture& made_texture(Texture MadeTextures::*slot, Texture (*make)()) {
    Texture& tex = runtime().made_textures().*slot;
    if (!tex) tex = make();
    return tex;
}

const Texture& white_texture() {
    return made_texture(&MadeTextures::white, [] {
        SDL_Surface* s = make_rgba_surface(4, 4);
        // With every byte at 255 the channel order does not matter: opaque white.
        if (s) SDL_FillRect(s, nullptr, 0xffffffffu);
        return texture_from_surface(s, "white");
    });
}

const Texture& disc_texture() {
    return made_texture(&MadeTextures::disc, [] {
        constexpr int SIZE = 128;
        SDL_Surface* s = make_rgba_surface(SIZE, SIZE);
        if (!s) return Texture{};
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                double dx = x + 0.5 - SIZE / 2.0, dy = y + 0.5 - SIZE / 2.0;
                // How far the pixel's centre lies inside the circle, which smooths the rim over
                // one pixel: 63.5 from the middle leaves 0.5, an alpha of 127.
                double edge = SIZE / 2.0 - std::sqrt(dx * dx + dy * dy);
                auto a = static_cast<Uint32>(std::clamp(edge, 0.0, 1.0) * 255.0);
                // The pitch is in bytes, the pointer steps in 4-byte pixels.
                px[y * (s->pitch / 4) + x] =
                    SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a));
            }
        return texture_from_surface(s, "disc");
    });
}

} // namespace vw
