#include "engine/draw/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/io/asset_path.hpp"

namespace vw {

namespace {
// A file's size and change time: a picture decoded earlier stands for the file while both match.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
};

bool stamp_of(const std::string& path, FileStamp& out) {
    std::error_code ec;
    out.size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    out.time = std::filesystem::last_write_time(path, ec);
    return !ec;
}

struct Decoded {
    FileStamp stamp;
    bool pixels = false;
    std::weak_ptr<TextureData> texture;
};

std::atomic<bool> g_decode_pixels{true};

// Loads run on workers as well as on the main thread.
std::mutex& decoded_mutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, Decoded, std::less<>>& decoded() {
    static std::map<std::string, Decoded, std::less<>> d;
    return d;
}

Texture kept_texture(const std::string& path, const FileStamp& stamp, bool pixels) {
    std::lock_guard lock(decoded_mutex());
    auto it = decoded().find(path);
    bool usable =
        it != decoded().end() && it->second.stamp == stamp && (it->second.pixels || !pixels);
    return usable ? it->second.texture.lock() : nullptr;
}

int big_endian_32(const unsigned char* b) {
    return static_cast<int>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                            (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}

// A PNG's size from its header, without its pixels; null for any other file, and for a PNG cut
// short (no closing chunk), which the decoder would refuse too.
Texture png_size(const std::string& file, const std::string& path) {
    static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[24];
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
    auto t = std::make_shared<TextureData>();
    t->width = big_endian_32(head + 16);
    t->height = big_endian_32(head + 20);
    t->path = path;
    return t->width > 0 && t->height > 0 ? t : nullptr;
}
} // namespace

TextureData::~TextureData() {
    if (surface) SDL_FreeSurface(surface);
    if (gpu && gpu_generation == renderer_generation()) SDL_DestroyTexture(gpu);
}

unsigned& renderer_generation() {
    static unsigned generation = 1;
    return generation;
}

SDL_Surface* make_rgba_surface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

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
    g_decode_pixels.store(on);
}

Texture load_texture_file(const std::string& path) {
    bool pixels = g_decode_pixels.load();
    std::string file = io::asset_path(path);
    FileStamp stamp;
    bool stamped = stamp_of(file, stamp);
    if (stamped)
        if (Texture t = kept_texture(path, stamp, pixels)) return t;
    Texture t = pixels ? nullptr : png_size(file, path);
    pixels = !t;
    if (!t) t = texture_from_surface(IMG_Load(file.c_str()), path);
    if (t && stamped) {
        std::lock_guard lock(decoded_mutex());
        decoded()[path] = {stamp, pixels, t};
    }
    return t;
}

const Texture& white_texture() {
    static Texture tex = [] {
        SDL_Surface* s = make_rgba_surface(4, 4);
        if (s) SDL_FillRect(s, nullptr, 0xffffffffu);
        return texture_from_surface(s, "white");
    }();
    return tex;
}

const Texture& disc_texture() {
    static Texture tex = [] {
        constexpr int SIZE = 128;
        SDL_Surface* s = make_rgba_surface(SIZE, SIZE);
        if (!s) return Texture{};
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                double dx = x + 0.5 - SIZE / 2.0, dy = y + 0.5 - SIZE / 2.0;
                double edge = SIZE / 2.0 - std::sqrt(dx * dx + dy * dy);
                auto a = static_cast<Uint32>(std::clamp(edge, 0.0, 1.0) * 255.0);
                px[y * (s->pitch / 4) + x] =
                    SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a));
            }
        return texture_from_surface(s, "disc");
    }();
    return tex;
}

} // namespace vw
