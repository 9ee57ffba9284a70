#include "engine/draw/png_decode.hpp"

#include <SDL.h>
#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/io/files.hpp"

namespace vw {

namespace {
constexpr uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Far beyond any picture of ours; anything bigger is left to SDL_image.
constexpr uint32_t MAX_SIDE = 8192;
constexpr size_t MAX_FILE_BYTES = 64u << 20;

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t channels = 0; // 3 for RGB, 4 for RGBA
};

uint32_t big_endian(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

bool read_header(const uint8_t* d, uint32_t len, Header& h) {
    if (len != 13) return false;
    h.width = big_endian(d);
    h.height = big_endian(d + 4);
    // Bit depth 8; RGB or RGBA; deflate, adaptive filtering, no interlacing.
    bool ours = d[8] == 8 && (d[9] == 2 || d[9] == 6) && d[10] == 0 && d[11] == 0 && d[12] == 0;
    h.channels = d[9] == 6 ? 4 : 3;
    return ours && h.width > 0 && h.height > 0 && h.width <= MAX_SIDE && h.height <= MAX_SIDE;
}

// The header and the image data joined up; false for anything this decoder leaves to
// SDL_image: another kind of picture, a palette or a transparent colour, a chunk cut short.
bool read_chunks(const uint8_t* png, size_t size, Header& h, std::vector<uint8_t>& data) {
    if (size < sizeof SIGNATURE || std::memcmp(png, SIGNATURE, sizeof SIGNATURE) != 0) return false;
    bool header = false;
    for (size_t pos = sizeof SIGNATURE; size - pos >= 12;) {
        uint32_t len = big_endian(&png[pos]);
        if (len > size - pos - 12) return false;
        const uint8_t* type = &png[pos + 4];
        const uint8_t* body = &png[pos + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || !read_header(body, len, h)) return false;
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!header) return false;
            data.insert(data.end(), body, body + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return header && !data.empty();
        } else if (std::memcmp(type, "tRNS", 4) == 0 || !(type[0] & 0x20)) {
            return false; // a transparent colour, or a critical chunk this decoder does not know
        }
        pos += 12 + size_t{len};
    }
    return false;
}

uint8_t paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter from `src` into `dst` (the same row, for undoing it in place), against
// the row above (all zero for the first). The first pixel has nothing to its left, so each
// filter's loop starts after it and stays branch-free.
bool unfilter_row(int filter, const uint8_t* src, uint8_t* dst, const uint8_t* above, size_t len,
                  size_t bpp) {
    switch (filter) {
    case 0:
        if (dst != src) std::memcpy(dst, src, len);
        return true;
    case 1:
        for (size_t i = 0; i < bpp; ++i)
            dst[i] = src[i];
        for (size_t i = bpp; i < len; ++i)
            dst[i] = static_cast<uint8_t>(src[i] + dst[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < len; ++i)
            dst[i] = static_cast<uint8_t>(src[i] + above[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bpp; ++i)
            dst[i] = static_cast<uint8_t>(src[i] + (above[i] >> 1));
        for (size_t i = bpp; i < len; ++i)
            dst[i] = static_cast<uint8_t>(src[i] + ((dst[i - bpp] + above[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < bpp; ++i)
            dst[i] = static_cast<uint8_t>(src[i] + above[i]);
        for (size_t i = bpp; i < len; ++i)
            dst[i] = static_cast<uint8_t>(src[i] + paeth(dst[i - bpp], above[i], above[i - bpp]));
        return true;
    default:
        return false;
    }
}

// The inflated rows, each a filter byte and its pixels, into the RGBA32 surface: RGBA straight
// into it, RGB in place and then spread out with its alpha.
bool unfilter(uint8_t* raw, const Header& h, SDL_Surface* out) {
    size_t stride = h.width * h.channels;
    std::vector<uint8_t> zero_row(stride, 0);
    const uint8_t* above = zero_row.data();
    for (uint32_t y = 0; y < h.height; ++y) {
        uint8_t* row = raw + y * (stride + 1);
        auto* dst = static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch;
        uint8_t* unfiltered = h.channels == 4 ? dst : row + 1;
        if (!unfilter_row(row[0], row + 1, unfiltered, above, stride, h.channels)) return false;
        if (h.channels == 3)
            for (uint32_t x = 0; x < h.width; ++x) {
                std::memcpy(dst + x * 4, unfiltered + x * 3, 3);
                dst[x * 4 + 3] = 255;
            }
        above = unfiltered;
    }
    return true;
}

bool inflate(const std::vector<uint8_t>& data, uint8_t* raw, size_t raw_size) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) return false;
    // Exactly the rows' size, or the picture is damaged.
    libdeflate_result r =
        libdeflate_zlib_decompress(d, data.data(), data.size(), raw, raw_size, nullptr);
    libdeflate_free_decompressor(d);
    return r == LIBDEFLATE_SUCCESS;
}
} // namespace

SDL_Surface* decode_png(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> data;
    Header h;
    if (!read_chunks(bytes, size, h, data)) return nullptr;
    size_t raw_size = size_t{h.height} * (size_t{h.width} * h.channels + 1);
    auto raw = std::make_unique_for_overwrite<uint8_t[]>(raw_size);
    if (!inflate(data, raw.get(), raw_size)) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(h.width), static_cast<int>(h.height), 32, SDL_PIXELFORMAT_RGBA32);
    if (out && !unfilter(raw.get(), h, out)) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    return out;
}

SDL_Surface* decode_png_file(const std::string& file) {
    std::string png;
    if (io::read_file_up_to(file, png, MAX_FILE_BYTES) != 0) return nullptr;
    return decode_png(reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

} // namespace vw
