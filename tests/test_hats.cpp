/*
 * Checks the constant tables of Hats: hit outlines, hat and special hat rows, wands, palettes and
 * spell colours. The outlines get a geometric test run once per entry of extents(), which pairs
 * each polygon with its expected bounds. The other tests compare chosen rows and names with
 * literal values, so an edit to a table has to be made here too. Nothing is created or changed,
 * and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/globals/hats.hpp"

using namespace vw;
using namespace vw::game;

namespace {

// Six hex digits and the terminator fill the buffer. Alpha is left out, which is why the colour
// test checks it separately.
std::string color_hex(const Color& c) {
    char out[7];
    c.to_hex(out);
    return out;
}

// Bounds for one outline: its smallest and largest x and y, and the range of distances of its
// corners from the origin. The polygon is pointed to and not copied, so it has to be an entry of a
// table that lives as long as the tests.
struct Extent {
    const char* label;
    const HitPolygon* polygon;
    double x_lo, x_hi, y_lo, y_hi, d_lo, d_hi;
};

// One entry per hat row plus one for the special hats. The latter needs only the first row, since
// another test requires both special types to share their outline.
std::vector<Extent> extents() {
    const auto& t = Hats::TYPES;
    return {
        {"0", &t[0].hit_polygon, -84.41, 81.89, -77.75, 85.79, 79.1, 90.7},
        {"1", &t[1].hit_polygon, -93.68, 93.66, -105.87, 105.03, 88.1, 105.9},
        {"2", &t[2].hit_polygon, -104.79, 106.25, -105.87, 108.08, 101.5, 110.6},
        {"3", &t[3].hit_polygon, -102.55, 101.99, -99.29, 114.62, 98.2, 114.6},
        {"4", &t[4].hit_polygon, -102.55, 100.94, -99.29, 109, 93.2, 113.9},
        {"5", &t[5].hit_polygon, -88.46, 80.86, -90.8, 90.02, 80.9, 93.7},
        {"6", &t[6].hit_polygon, -102.46, 101.29, -106.5, 109.92, 92.8, 109.9},
        {"7", &t[7].hit_polygon, -111.51, 112.43, -114.66, 127.28, 106.8, 127.3},
        {"8", &t[8].hit_polygon, -109.72, 91.99, -89.03, 102.59, 73.8, 111.0},
        {"9", &t[9].hit_polygon, -126.962, 128.698, -117.505, 130.975, 107.7, 131.0},
        {"10", &t[10].hit_polygon, -104.37, 98.14, -90.41, 106.23, 87.2, 106.2},
        {"11", &t[11].hit_polygon, -105.496, 98.934, -103.121, 106.369, 98.9, 108.4},
        {"12", &t[12].hit_polygon, -72.05, 73.09, -115.6, 96.5, 72.1, 115.6},
        {"13", &t[13].hit_polygon, -95.79, 102.62, -76.05, 88.76, 76.1, 102.6},
        {"14", &t[14].hit_polygon, -75.87, 74.58, -76.05, 93.89, 73.1, 94.1},
        {"15", &t[15].hit_polygon, -63.62, 64.03, -58.87, 63.73, 57.4, 65.2},
        {"special", &Hats::SPEC_TYPES[0].hit_polygon, -57.332, 54.358, -58.869, 61.211, 54.5, 61.2},
    };
}

// Signed gap between two directions, in degrees, within (-180, 180].
double angle_gap(double a_deg, double b_deg) {
    // fmod keeps the sign of its first operand, so the remainder lies between -360 and 360 and one
    // correction is enough. For 350 and 10 it is 340, which becomes -20, and a remainder of -180
    // becomes 180.
    double d = std::fmod(a_deg - b_deg, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

} // namespace

class HitPolygonTest : public ::testing::TestWithParam<Extent> {};

TEST_P(HitPolygonTest, ConvexClockwiseInOrderAndWithinItsExtents) {
    const Extent& e = GetParam();
    const HitPolygon& p = *e.polygon;
    ASSERT_EQ(p.size(), 12u);
    for (size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        // Three corners in a row, with the index wrapping round so that the last edges are tested
        // as well.
        const Vec2 a = p[i], b = p[(i + 1) % 12], c = p[(i + 2) % 12];
        // With y downward a positive turn is clockwise on screen; every turn the same way and
        // the angles summing to one turn (below) make the outline convex and simple.
        EXPECT_GT((b - a).cross(c - b), 0);
        const double deg = rad_to_deg(a.angle());
        // Corner i should lie near i * 30 degrees, which keeps the corners in order. Corner 8 of
        // the first outline points to about -106 degrees where 240 is expected; angle_gap turns
        // the difference of -346 into 14.
        const double off = std::abs(angle_gap(deg, static_cast<double>(i) * 30));
        EXPECT_LT(off, 25.0) << deg; // fitted outlines stray up to 24 degrees
        // The table is rounded: half a unit of its last digit.
        EXPECT_GE(a.x, e.x_lo - 5e-4);
        EXPECT_LE(a.x, e.x_hi + 5e-4);
        EXPECT_GE(a.y, e.y_lo - 5e-4);
        EXPECT_LE(a.y, e.y_hi + 5e-4);
        EXPECT_GE(a.length(), e.d_lo - 0.05);
        EXPECT_LE(a.length(), e.d_hi + 0.05);
    }
    // Adds up the steps from corner to corner as seen from the origin. A sum of 360 means the
    // outline goes round it exactly once; one that circled twice could pass the turn test above
    // but would give 720.
    double turned = 0;
    for (size_t i = 0; i < 12; ++i)
        turned += angle_gap(rad_to_deg(p[(i + 1) % 12].angle()), rad_to_deg(p[i].angle()));
    EXPECT_NEAR(turned, 360, 1e-9);
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllOutlines, HitPolygonTest, ::testing::ValuesIn(extents()),
                         [](const auto& info) { return std::string("key_") + info.param.label; });

// Spot checks with exact equality, unlike the extents, which allow for rounding. A corner that was
// moved slightly but stays inside its bounds is caught here.
TEST(Hats, GivenOutlinesAreKeptAsFitted) {
    struct Spot {
        const HitPolygon* polygon;
        size_t vertex;
        Vec2 value;
    };
    const Spot spots[] = {
        {&Hats::TYPES[0].hit_polygon, 0, {81.89, -0.97}},
        {&Hats::TYPES[0].hit_polygon, 8, {-22.49, -77.75}},
        {&Hats::TYPES[0].hit_polygon, 11, {78.8, -32.17}},
        {&Hats::TYPES[9].hit_polygon, 0, {128.698, -5.855}},
        {&Hats::TYPES[9].hit_polygon, 5, {-121.522, 32.075}},
        {&Hats::TYPES[9].hit_polygon, 11, {102.758, -55.125}},
        {&Hats::TYPES[15].hit_polygon, 0, {64.03, -0.04}},
        {&Hats::TYPES[15].hit_polygon, 6, {-63.62, -1.73}},
        {&Hats::TYPES[15].hit_polygon, 11, {53.36, -30.96}},
        {&Hats::SPEC_TYPES[1].hit_polygon, 0, {54.358, -3.429}},
        {&Hats::SPEC_TYPES[1].hit_polygon, 6, {-57.332, -1.729}},
        {&Hats::SPEC_TYPES[1].hit_polygon, 11, {45.158, -30.959}},
    };
    for (const Spot& s : spots)
        EXPECT_EQ((*s.polygon)[s.vertex], s.value) << s.vertex;
}

TEST(Hats, EveryHatRowNamesItsOwnPictureAndStill) {
    ASSERT_EQ(Hats::TYPES.size(), 16u);
    for (size_t k = 0; k < Hats::TYPES.size(); ++k) {
        SCOPED_TRACE(k);
        const HatType& t = Hats::TYPES[k];
        const bool santa = static_cast<int64_t>(k) == Hats::SANTA_HAT_KEY;
        // Table rows count from 0 and picture names from 1, so row 0 is HAT_1_TEXT. The santa row
        // breaks the pattern and has names of its own.
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(t.texture_name, santa ? "SANTA_HAT_TEXT" : "HAT_" + n + "_TEXT");
        EXPECT_EQ(Hats::hat_texture_path(t.texture_name),
                  santa ? "Art/Hats/santa_hat.png" : "Art/Hats/hat_" + n + ".png");
        EXPECT_EQ(t.still_path, santa ? "Art/Hat_stills/hat_santa_static.png"
                                      : "Art/Hat_stills/hat_" + n + "_static.png");
        EXPECT_DOUBLE_EQ(t.orbit_offset.y, 0);
        EXPECT_GT(t.base_points, 0);
    }
    EXPECT_EQ(Hats::hat_texture_path("HAT_18_TEXT"), "");
}

// Ties the named keys to the pictures, so inserting or moving a row without adjusting the keys
// fails here: HAT_12_KEY must still lead to hat_12.png.
TEST(Hats, NamedKeysPickTheRowsTheyName) {
    EXPECT_EQ(Hats::hat_texture_path(Hats::TYPES[Hats::HAT_12_KEY].texture_name),
              "Art/Hats/hat_12.png");
    EXPECT_EQ(Hats::hat_texture_path(Hats::TYPES[Hats::HAT_4_KEY].texture_name),
              "Art/Hats/hat_4.png");
    EXPECT_EQ(Hats::hat_texture_path(Hats::TYPES[Hats::HAT_6_KEY].texture_name),
              "Art/Hats/hat_6.png");
    EXPECT_EQ(Hats::hat_texture_path(Hats::TYPES[Hats::SANTA_HAT_KEY].texture_name),
              "Art/Hats/santa_hat.png");
    EXPECT_EQ(Hats::WAND_TYPES[Hats::MAGUS_WAND_KEY].name, "Magus Wand");
}

TEST(Hats, CatalogueRowsAsTabled) {
    const HatType& first = Hats::TYPES[0];
    EXPECT_EQ(first.sprite_position, (Vec2{0, -1.35}));
    EXPECT_EQ(first.orbit_offset, (Vec2{86, 0}));
    EXPECT_DOUBLE_EQ(first.enclosing_diameter, 313);
    EXPECT_DOUBLE_EQ(first.base_points, 2.0);
    const HatType& ninth = Hats::TYPES[8];
    EXPECT_EQ(ninth.sprite_position, (Vec2{-10.807, 3.413}));
    EXPECT_EQ(ninth.orbit_offset, (Vec2{88.248, 0}));
    EXPECT_DOUBLE_EQ(ninth.base_points, 1.5);
    const HatType& santa = Hats::TYPES[15];
    EXPECT_DOUBLE_EQ(santa.enclosing_diameter, 220);
    EXPECT_DOUBLE_EQ(santa.base_points, 2.9);
}

// Both special hats must play the same, with equal outline, orbit and points, and differ only in
// looks. The sprite offsets share their y and differ in x, as the pictures are not centred alike.
TEST(Hats, SpecialTypesShareOutlineAndOrbitAndDifferInPictureAndGlow) {
    const SpecHatType& heart = Hats::SPEC_TYPES[0];
    const SpecHatType& tome = Hats::SPEC_TYPES[1];
    EXPECT_EQ(heart.hit_polygon, tome.hit_polygon);
    EXPECT_EQ(heart.orbit_offset, tome.orbit_offset);
    EXPECT_EQ(heart.orbit_offset, (Vec2{53.933, 0}));
    EXPECT_DOUBLE_EQ(heart.base_points, tome.base_points);
    EXPECT_EQ(Hats::hat_texture_path(heart.texture_name), "Art/Hats/hat_16.png");
    EXPECT_EQ(Hats::hat_texture_path(tome.texture_name), "Art/Hats/hat_17.png");
    EXPECT_EQ(heart.sprite_position, (Vec2{0.784, -30.899}));
    EXPECT_EQ(tome.sprite_position, (Vec2{9.885, -30.899}));
    EXPECT_EQ(heart.effect_scene, "Env/heart_fx");
    EXPECT_EQ(tome.effect_scene, "Env/tome_fx");
    EXPECT_EQ(Hats::NORMAL_HAT_FX, "Env/normal_hat_explosion_fx");
}

TEST(Hats, WandsSetTheMultiplier) {
    struct Row {
        const char* name;
        const char* texture;
        double extension, multiplier;
        Vec2 spell_offset;
    };
    const Row rows[] = {
        {"Magus Wand", "Art/Wands/wand_magus.png", 40, 10, {84.673, 1.5}},
        {"Elden Wand", "Art/Wands/wand_elden.png", 40, 11, {99.473, 1.5}},
        {"Mizile Wand", "Art/Wands/wand_mizile.png", 55, 11, {77.337, 1.5}},
        {"Candy Cane", "Art/Wands/wand_candy_cane.png", 35, 11, {66.787, 1.5}},
    };
    // Stops the test on a wrong size, because the loop below indexes both tables up to 4.
    ASSERT_EQ(Hats::WAND_TYPES.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const WandType& w = Hats::WAND_TYPES[k];
        EXPECT_EQ(w.name, rows[k].name);
        EXPECT_EQ(w.texture, rows[k].texture);
        EXPECT_DOUBLE_EQ(w.orbit_extension, rows[k].extension);
        EXPECT_DOUBLE_EQ(w.multiplier, rows[k].multiplier);
        EXPECT_EQ(w.orbit_spell_offset, rows[k].spell_offset);
    }
    // These fields are not part of Row, so only single values are checked.
    EXPECT_DOUBLE_EQ(Hats::WAND_TYPES[0].rotation_deg, -0.8);
    EXPECT_EQ(Hats::WAND_TYPES[3].sprite_offset, (Vec2{59.57, -43.35}));
    EXPECT_EQ(Hats::WAND_TYPES[3].sprite_scale, (Vec2{0.3, 0.25}));
}

// Compares each pair once, with i below j, which makes 741 comparisons for 39 palettes. Both a new
// duplicate and a lost one fail. Since equal palettes keep separate keys, a change of key can
// leave the colours on screen as they were.
TEST(Hats, PalettesRepeatExactlyTheFiveListedRows) {
    const auto& p = Hats::HAT_PALETTES;
    ASSERT_EQ(p.size(), 39u);
    std::vector<std::pair<size_t, size_t>> same;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j)
            if (p[i] == p[j]) same.push_back({i, j});
    EXPECT_EQ(same, (std::vector<std::pair<size_t, size_t>>{
                        {15, 25}, {17, 37}, {18, 31}, {28, 35}, {29, 33}}));
}

// Reads the colours back through to_hex, which covers the conversion in both directions. The eight
// spell entries match the combo tiers 0 to 7.
TEST(Hats, ColourTablesReadBackAsTheirHexTexts) {
    struct Spot {
        const Color* color;
        const char* hex;
    };
    const auto& p = Hats::HAT_PALETTES;
    const auto& fx = Hats::SPELL_FX_COLORS;
    const Spot spots[] = {
        {&p[0][0], "e3fdfd"},  {&p[0][3], "71c9ce"},  {&p[8][1], "3490de"}, {&p[14][0], "00204a"},
        {&p[26][3], "e7e7de"}, {&p[38][3], "ffe084"}, {&fx[0].a, "ffffff"}, {&fx[0].b, "c5c5c5"},
        {&fx[3].a, "00ff04"},  {&fx[6].b, "7372ff"},  {&fx[7].a, "e6cc80"}, {&fx[7].b, "ffedbd"},
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(color_hex(*s.color), s.hex);
        EXPECT_FLOAT_EQ(s.color->a, 1.0f);
    }
    ASSERT_EQ(fx.size(), 8u);
}
