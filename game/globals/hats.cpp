/*
 * Holds the constant tables for hats, special hats, wands and colours, and the lookup from a hat's
 * texture name to its asset path. The hit outlines are assembled at compile time from an included
 * list, then copied into the hat rows by index. In the hat and wand tables a row's position is its
 * key, so inserting or reordering rows changes what existing keys mean. Hat rows carry a texture
 * name that has to be resolved through HAT_TEXTURES, while wand rows carry the path itself.
 */
#include "game/globals/hats.hpp"

namespace vw::game {

namespace {

// Splits a 0xRRGGBB number into channels from 0 to 1, with alpha fixed at 1. For example 0xff6464
// gives red 255/255 = 1.0 and green and blue 100/255, about 0.39. Bits above the lowest 24 are
// masked away, so an alpha byte would be ignored.
constexpr Color rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16u) & 0xffu) / 255.0f,
            static_cast<float>((hex >> 8u) & 0xffu) / 255.0f,
            static_cast<float>(hex & 0xffu) / 255.0f, 1.0f};
}

// One outline a hat type, then the one the special hats share.
constexpr size_t SPECIAL_POLYGON = HAT_TYPE_COUNT;

// The outlines come as flat x, y lists; pairing them here keeps every compiler's brace warning
// quiet.
constexpr HitPolygon polygon_of(const std::array<double, 24>& xy) {
    HitPolygon p{};
    // Vertex i takes numbers 2i and 2i + 1: vertex 3 reads 6 and 7, and the last, 11, reads 22 and
    // 23. A list shorter than 24 still compiles, and its missing coordinates become zero.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = {xy[2 * i], xy[2 * i + 1]};
    return p;
}

// Built by a lambda run at compile time, where a key past the last slot fails the build. Slots 0
// to 15 belong to the hat types and slot 16 to the special hats. A key left out keeps an outline
// of zeros, and a repeated key keeps the later one.
constexpr std::array<HitPolygon, HAT_TYPE_COUNT + 1> HIT_POLYGONS = [] {
    std::array<HitPolygon, HAT_TYPE_COUNT + 1> polygons{};
// The commas between coordinates split them into separate macro arguments, so the variadic part
// gathers them again into one braced list.
#define HAT_POLYGON(KEY, ...) polygons[KEY] = polygon_of({__VA_ARGS__});
#include "game/globals/hat_polygons.inc"
#undef HAT_POLYGON
    return polygons;
}();

using H = Hats;

// Each table is made with std::to_array, so a row too many or too few fails the build against
// the size its declaration promises.

} // namespace

// The names here must match the texture_name of the hat rows letter for letter: a misspelt one
// still compiles and only shows up as an empty path at run time.
const std::array<NamedAsset, HAT_TYPE_COUNT + 2> Hats::HAT_TEXTURES = std::to_array<NamedAsset>({
    {"HAT_1_TEXT", H::HAT_1_TEXT},
    {"HAT_2_TEXT", H::HAT_2_TEXT},
    {"HAT_3_TEXT", H::HAT_3_TEXT},
    {"HAT_4_TEXT", H::HAT_4_TEXT},
    {"HAT_5_TEXT", H::HAT_5_TEXT},
    {"HAT_6_TEXT", H::HAT_6_TEXT},
    {"HAT_7_TEXT", H::HAT_7_TEXT},
    {"HAT_8_TEXT", H::HAT_8_TEXT},
    {"HAT_9_TEXT", H::HAT_9_TEXT},
    {"HAT_10_TEXT", H::HAT_10_TEXT},
    {"HAT_11_TEXT", H::HAT_11_TEXT},
    {"HAT_12_TEXT", H::HAT_12_TEXT},
    {"HAT_13_TEXT", H::HAT_13_TEXT},
    {"HAT_14_TEXT", H::HAT_14_TEXT},
    {"HAT_15_TEXT", H::HAT_15_TEXT},
    {"HAT_16_TEXT", H::HAT_16_TEXT},
    {"HAT_17_TEXT", H::HAT_17_TEXT},
    {"SANTA_HAT_TEXT", H::SANTA_HAT_TEXT},
});

// Row order is the hat key: row 11 is hat 12, as HAT_12_KEY expects, and the santa hat must stay
// in row 15 for SANTA_HAT_KEY. The outline index has to match the row as well, since nothing
// checks that the two agree. The last two numbers are the enclosing diameter and the base points.
const std::array<HatType, HAT_TYPE_COUNT> Hats::TYPES = std::to_array<HatType>({
    {"HAT_1_TEXT", {0, -1.35}, {86, 0}, HIT_POLYGONS[0], H::HAT_1_STILL, 313, 2.0},
    {"HAT_2_TEXT", {0, -1.35}, {98, 0}, HIT_POLYGONS[1], H::HAT_2_STILL, 357, 1.6},
    {"HAT_3_TEXT", {0, -18}, {108.5, 0}, HIT_POLYGONS[2], H::HAT_3_STILL, 379, 1.4},
    {"HAT_4_TEXT", {0, 0}, {112.69, 0}, HIT_POLYGONS[3], H::HAT_4_STILL, 375, 1.0},
    {"HAT_5_TEXT", {0, -25.95}, {101.903, 0}, HIT_POLYGONS[4], H::HAT_5_STILL, 373, 1.4},
    {"HAT_6_TEXT", {0, 0}, {87.55, 0}, HIT_POLYGONS[5], H::HAT_6_STILL, 313, 1.6},
    {"HAT_7_TEXT", {0, -30.028}, {109.198, 0}, HIT_POLYGONS[6], H::HAT_7_STILL, 377, 1.4},
    {"HAT_8_TEXT", {0, 0}, {93.958, 0}, HIT_POLYGONS[7], H::HAT_8_STILL, 412, 1.0},
    {"HAT_9_TEXT", {-10.807, 3.413}, {88.248, 0}, HIT_POLYGONS[8], H::HAT_9_STILL, 369, 1.5},
    {"HAT_10_TEXT", {-1.192, -4.885}, {134.338, 0}, HIT_POLYGONS[9], H::HAT_10_STILL, 443, 1.0},
    {"HAT_11_TEXT", {0, 0}, {103.612, 0}, HIT_POLYGONS[10], H::HAT_11_STILL, 347, 1.7},
    {"HAT_12_TEXT", {0.794, -12.711}, {103.927, 0}, HIT_POLYGONS[11], H::HAT_12_STILL, 363, 1.1},
    {"HAT_13_TEXT", {0, 0}, {93.835, 0}, HIT_POLYGONS[12], H::HAT_13_STILL, 296, 2.2},
    {"HAT_14_TEXT", {0, 0}, {87.864, 0}, HIT_POLYGONS[13], H::HAT_14_STILL, 339, 1.8},
    {"HAT_15_TEXT", {0, 0}, {90.518, 0}, HIT_POLYGONS[14], H::HAT_15_STILL, 296, 2.2},
    {"SANTA_HAT_TEXT", {0, 0}, {64.483, 0}, HIT_POLYGONS[15], H::HAT_SANTA_STILL, 220, 2.9},
});

// Rows follow SPECIAL_KIND: HEART is 0 and TOME is 1. spec_type() indexes here without a range
// check, so NONE (-1) must be ruled out before calling it. Both rows share one outline.
const std::array<SpecHatType, SPECIAL_KIND_COUNT> Hats::SPEC_TYPES = std::to_array<SpecHatType>({
    {"HAT_16_TEXT",
     {0.784, -30.899},
     {53.933, 0},
     HIT_POLYGONS[SPECIAL_POLYGON],
     2.0,
     H::SPEC_HAT_HEART_FX},
    {"HAT_17_TEXT",
     {9.885, -30.899},
     {53.933, 0},
     HIT_POLYGONS[SPECIAL_POLYGON],
     2.0,
     H::SPEC_HAT_TOME_FX},
});

// Row 0 must stay the Magus Wand, because MAGUS_WAND_KEY points at it. The two closing numbers are
// the orbit extension and the multiplier, in that order.
const std::array<WandType, WAND_TYPE_COUNT> Hats::WAND_TYPES = std::to_array<WandType>({
    {H::WAND_MAGUS_TEXT, {80.5, 0}, -0.8, {0.3, 0.3}, {84.673, 1.5}, "Magus Wand", 40, 10},
    {H::WAND_ELDEN_TEXT, {122.1, 0}, 0, {0.32, 0.32}, {99.473, 1.5}, "Elden Wand", 40, 11},
    {H::WAND_MIZILE_TEXT, {49.13, 0}, 0, {0.35, 0.35}, {77.337, 1.5}, "Mizile Wand", 55, 11},
    {H::CANDY_CANE_TEXT, {59.57, -43.35}, 0, {0.3, 0.25}, {66.787, 1.5}, "Candy Cane", 35, 11},
});

// The repeated rows (25, 31, 33, 35, 37) are deliberate: they make those palettes likelier.
const std::array<Palette, 39> Hats::HAT_PALETTES = std::to_array<Palette>({
    {rgb(0xe3fdfd), rgb(0xcbf1f5), rgb(0xa6e3e9), rgb(0x71c9ce)},
    {rgb(0xe23e57), rgb(0x88304e), rgb(0x522546), rgb(0x311d3f)},
    {rgb(0xffc7c7), rgb(0xffe2e2), rgb(0xf6f6f6), rgb(0x8785a2)},
    {rgb(0x2b2e4a), rgb(0xe84545), rgb(0x903749), rgb(0x53354a)},
    {rgb(0xa8e6cf), rgb(0xdcedc1), rgb(0xffd3b6), rgb(0xffaaa5)},
    {rgb(0xdefcf9), rgb(0xcadefc), rgb(0xc3bef0), rgb(0xcca8e9)},
    {rgb(0xffc8c8), rgb(0xff9999), rgb(0x444f5a), rgb(0x3e4149)},
    {rgb(0xf67280), rgb(0xc06c84), rgb(0x6c5b7b), rgb(0x355c7d)},
    {rgb(0x6fe7dd), rgb(0x3490de), rgb(0x6639a6), rgb(0x521262)},
    {rgb(0x1fab89), rgb(0x62d2a2), rgb(0x9df3c4), rgb(0xd7fbe8)},
    {rgb(0x303a52), rgb(0x574b90), rgb(0x9e579d), rgb(0xfc85ae)},
    {rgb(0x27296d), rgb(0x5e63b6), rgb(0xa393eb), rgb(0xf5c7f7)},
    {rgb(0xff6464), rgb(0xff8264), rgb(0xffaa64), rgb(0xfff5a5)},
    {rgb(0x393232), rgb(0x4d4545), rgb(0x8d6262), rgb(0xed8d8d)},
    {rgb(0x00204a), rgb(0x005792), rgb(0x00bbf0), rgb(0xd9faff)},
    {rgb(0xe4eddb), rgb(0x307672), rgb(0x144d53), rgb(0x1a3c40)},
    {rgb(0x143a52), rgb(0x6e828a), rgb(0xcde3eb), rgb(0xe3eff3)},
    {rgb(0xd3f6d1), rgb(0xa7d7c5), rgb(0x74b49b), rgb(0x5c8d89)},
    {rgb(0x1d3e53), rgb(0x254b62), rgb(0x476d7c), rgb(0x77abb7)},
    {rgb(0x314a52), rgb(0x52686a), rgb(0xacbdc5), rgb(0xffded5)},
    {rgb(0x062925), rgb(0x044a42), rgb(0x3a9188), rgb(0xb8e1dd)},
    {rgb(0xccf62c), rgb(0x98c74e), rgb(0x60a261), rgb(0x357a5b)},
    {rgb(0xd1dbbd), rgb(0x91aa9d), rgb(0x3e606f), rgb(0x193441)},
    {rgb(0xe3d9ca), rgb(0x95a792), rgb(0x596c68), rgb(0x403f48)},
    {rgb(0x560764), rgb(0x913175), rgb(0xdd5b82), rgb(0xfe9797)},
    {rgb(0xe4eddb), rgb(0x307672), rgb(0x144d53), rgb(0x1a3c40)},
    {rgb(0x0f3057), rgb(0x00587a), rgb(0x008891), rgb(0xe7e7de)},
    {rgb(0xbc5148), rgb(0xfef8e6), rgb(0x7bcecc), rgb(0x3090a1)},
    {rgb(0xf2e9d0), rgb(0xeaceb4), rgb(0xe79e85), rgb(0xbb5a5a)},
    {rgb(0x581845), rgb(0x900c3f), rgb(0xc70039), rgb(0xff5733)},
    {rgb(0xb80257), rgb(0xdd356e), rgb(0xfc7fb6), rgb(0xffbbe1)},
    {rgb(0x1d3e53), rgb(0x254b62), rgb(0x476d7c), rgb(0x77abb7)},
    {rgb(0xf9ed69), rgb(0xf08a5d), rgb(0xb83b5e), rgb(0x6a2c70)},
    {rgb(0x581845), rgb(0x900c3f), rgb(0xc70039), rgb(0xff5733)},
    {rgb(0x511e78), rgb(0x8b2f97), rgb(0xcf56a1), rgb(0xfcb2bf)},
    {rgb(0xf2e9d0), rgb(0xeaceb4), rgb(0xe79e85), rgb(0xbb5a5a)},
    {rgb(0xd9f9f4), rgb(0x9cd9de), rgb(0x86c1d4), rgb(0x5a92af)},
    {rgb(0xd3f6d1), rgb(0xa7d7c5), rgb(0x74b49b), rgb(0x5c8d89)},
    {rgb(0xea5959), rgb(0xf98b60), rgb(0xffc057), rgb(0xffe084)},
});

// Each row gives colour a, then colour b.
const std::array<FxColors, 8> Hats::SPELL_FX_COLORS = std::to_array<FxColors>({
    {rgb(0xffffff), rgb(0xc5c5c5)},
    {rgb(0x37a1ff), rgb(0x72dbff)},
    {rgb(0xff6b64), rgb(0xff9321)},
    {rgb(0x00ff04), rgb(0x79ff26)},
    {rgb(0xff76d0), rgb(0xffb1d4)},
    {rgb(0xe68080), rgb(0xffbdbd)},
    {rgb(0xa476ff), rgb(0x7372ff)},
    {rgb(0xe6cc80), rgb(0xffedbd)},
});

// Scans for an exact, case-sensitive match and returns the first. The view points at a string
// literal, so it stays valid for the whole program.
std::string_view Hats::hat_texture_path(std::string_view texture_name) {
    for (const NamedAsset& asset : HAT_TEXTURES)
        if (asset.name == texture_name) return asset.path;
    return {};
}

} // namespace vw::game
