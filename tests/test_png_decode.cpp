/*
 * Holds the game's own PNG decoder, decode_png_file, against SDL_image as the reference. One test
 * walks two directories of pictures and compares both decodings pixel by pixel; the other writes
 * broken or foreign files into a temporary directory and expects a null surface for each.
 * SDL_image's result is first brought to RGBA32, as the comparison works on raw bytes and needs
 * the same layout on both sides.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/draw/png_decode.hpp"
#include "tests/support/temp_dir.hpp"

using namespace vw;
namespace fs = std::filesystem;

namespace {
// SDL_image's pixels of a picture, as RGBA32.
SDL_Surface* reference_decode(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    // The conversion makes a new surface, so the loaded one is freed here and the caller must free
    // the one returned.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// Rows are compared one at a time because a surface's pitch may exceed its width times four, and
// the padding bytes carry no picture. Both surfaces must hold four bytes a pixel; the format
// itself is not checked.
bool same_pixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) return false;
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(static_cast<const char*>(a.pixels) + y * a.pitch,
                        static_cast<const char*>(b.pixels) + y * b.pitch, size_t(a.w) * 4) != 0)
            return false;
    return true;
}

std::vector<char> bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// decoder opens it.
void write_bytes(const std::string& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
} // namespace

// Every picture the game ships, and the fuzzer's seeds (random pixels under each filter, RGB and
// RGBA), decode to SDL_image's very pixels.
TEST(PngDecode, EveryPictureMatchesSdlImage) {
    int decoded = 0;
    std::vector<fs::path> files;
    for (const char* dir : {VW_SOURCE_DIR "/Art", VW_SOURCE_DIR "/fuzz/seeds/fuzz_png"})
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            files.push_back(entry.path());
    for (const fs::path& path : files) {
        // The walk also yields directories and files of other kinds.
        if (path.extension() != ".png") continue;
        std::string file = path.string();
        SDL_Surface* ours = decode_png_file(file);
        SDL_Surface* theirs = reference_decode(file);
        ASSERT_NE(theirs, nullptr) << file;
        ASSERT_NE(ours, nullptr) << file << ": the game's own kind of picture";
        EXPECT_TRUE(same_pixels(*ours, *theirs)) << file;
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
        ++decoded;
    }
    // Without a floor on the count, a run that found almost no pictures would pass.
    EXPECT_GT(decoded, 100);
}

// Damaged files give nothing (SDL_image then refuses them too); other kinds of PNG are left to
// SDL_image, which still decodes them.
TEST(PngDecode, DamagedFilesGiveNothingAndOtherKindsAreLeftToSdlImage) {
    test::TempDir dir;
    const std::string good = VW_SOURCE_DIR "/Art/Hats/hat_10.png";
    std::vector<char> png = bytes_of(good);
    auto variant = [&](const std::string& name, std::vector<char> bytes) {
        std::string file = (fs::path(dir.path()) / name).string();
        write_bytes(file, bytes);
        return file;
    };
    std::vector<char> cut(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    std::vector<char> garbled = png;
    // XOR with a nonzero value changes each of these 64 bytes, so the damage never depends on what
    // the picture held.
    for (size_t i = png.size() / 2; i < png.size() / 2 + 64; ++i)
        garbled[i] = char(garbled[i] ^ 0x5a);
    // The IEND chunk takes 12 bytes: length, type and checksum, four each, with no data. All the
    // pixel data is still there; just the end mark is gone.
    std::vector<char> no_end(png.begin(), png.end() - 12);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    for (const Case& c :
         {Case{"cut.png", cut}, Case{"garbled.png", garbled}, Case{"no_end.png", no_end},
          Case{"empty.png", {}}, Case{"text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}}})
        EXPECT_EQ(decode_png_file(variant(c.name, c.bytes)), nullptr) << c.name;
    EXPECT_EQ(decode_png_file((fs::path(dir.path()) / "missing.png").string()), nullptr);

    // A palette picture, as other tools write them.
    SDL_Surface* paletted = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    std::string file = (fs::path(dir.path()) / "palette.png").string();
    ASSERT_EQ(IMG_SavePNG(paletted, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(paletted);
    // Null here means a kind left to SDL_image, not damage, as the reference decode of the same
    // file shows.
    EXPECT_EQ(decode_png_file(file), nullptr);
    SDL_Surface* theirs = reference_decode(file);
    EXPECT_NE(theirs, nullptr) << "SDL_image still decodes it";
    SDL_FreeSurface(theirs);
}
