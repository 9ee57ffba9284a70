#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

// Sizes of the hat and wand catalogues: the keys an equipment list may hold.
inline constexpr size_t HAT_TYPE_COUNT = 16;
inline constexpr size_t WAND_TYPE_COUNT = 4;

// What a special hat grants; NONE for an ordinary hat. The number is its key into SPEC_TYPES
// and what the trace writes.
enum class SPECIAL_KIND : int { NONE = -1, HEART = 0, TOME = 1 };
inline constexpr size_t SPECIAL_KIND_COUNT = 2;

// Hit outline in the hit area's frame: convex, clockwise on screen, vertex i near i x 30 degrees.
using HitPolygon = std::array<Vec2, 12>;

struct HatType {
    std::string_view texture_name; // one of the hat's texture constants, resolved by name
    Vec2 sprite_position;
    Vec2 orbit_offset;
    HitPolygon hit_polygon;
    std::string_view still_path;
    double enclosing_diameter;
    double base_points;
};

struct SpecHatType {
    std::string_view texture_name;
    Vec2 sprite_position;
    Vec2 orbit_offset;
    HitPolygon hit_polygon;
    double base_points;
    std::string_view effect_scene;
};

struct WandType {
    std::string_view texture; // asset path; the play field loads it
    Vec2 sprite_offset;
    double rotation_deg;
    Vec2 sprite_scale;
    Vec2 orbit_spell_offset;
    std::string_view name;
    double orbit_extension;
    double multiplier;
};

// A texture constant by its name, as hat rows refer to it.
struct NamedAsset {
    std::string_view name;
    std::string_view path;
};

using Palette = std::array<Color, 4>;

// Combo tier colours: A tints the spell core, the zap and the HUD bonus word; B the spell rim.
struct FxColors {
    Color a;
    Color b;
};

// The fixed catalogue of hats and wands and the colour tables. Nothing writes to it.
class Hats : public Node {
    ServiceSlot<Hats> slot_{HATS, this};

  public:
    Hats() : Node("HATS") {}

    static constexpr std::string_view HAT_1_TEXT = "Art/Hats/hat_1.png";
    static constexpr std::string_view HAT_2_TEXT = "Art/Hats/hat_2.png";
    static constexpr std::string_view HAT_3_TEXT = "Art/Hats/hat_3.png";
    static constexpr std::string_view HAT_4_TEXT = "Art/Hats/hat_4.png";
    static constexpr std::string_view HAT_5_TEXT = "Art/Hats/hat_5.png";
    static constexpr std::string_view HAT_6_TEXT = "Art/Hats/hat_6.png";
    static constexpr std::string_view HAT_7_TEXT = "Art/Hats/hat_7.png";
    static constexpr std::string_view HAT_8_TEXT = "Art/Hats/hat_8.png";
    static constexpr std::string_view HAT_9_TEXT = "Art/Hats/hat_9.png";
    static constexpr std::string_view HAT_10_TEXT = "Art/Hats/hat_10.png";
    static constexpr std::string_view HAT_11_TEXT = "Art/Hats/hat_11.png";
    static constexpr std::string_view HAT_12_TEXT = "Art/Hats/hat_12.png";
    static constexpr std::string_view HAT_13_TEXT = "Art/Hats/hat_13.png";
    static constexpr std::string_view HAT_14_TEXT = "Art/Hats/hat_14.png";
    static constexpr std::string_view HAT_15_TEXT = "Art/Hats/hat_15.png";
    static constexpr std::string_view HAT_16_TEXT = "Art/Hats/hat_16.png";
    static constexpr std::string_view HAT_17_TEXT = "Art/Hats/hat_17.png";
    static constexpr std::string_view SANTA_HAT_TEXT = "Art/Hats/santa_hat.png";

    static constexpr std::string_view HAT_1_STILL = "Art/Hat_stills/hat_1_static.png";
    static constexpr std::string_view HAT_2_STILL = "Art/Hat_stills/hat_2_static.png";
    static constexpr std::string_view HAT_3_STILL = "Art/Hat_stills/hat_3_static.png";
    static constexpr std::string_view HAT_4_STILL = "Art/Hat_stills/hat_4_static.png";
    static constexpr std::string_view HAT_5_STILL = "Art/Hat_stills/hat_5_static.png";
    static constexpr std::string_view HAT_6_STILL = "Art/Hat_stills/hat_6_static.png";
    static constexpr std::string_view HAT_7_STILL = "Art/Hat_stills/hat_7_static.png";
    static constexpr std::string_view HAT_8_STILL = "Art/Hat_stills/hat_8_static.png";
    static constexpr std::string_view HAT_9_STILL = "Art/Hat_stills/hat_9_static.png";
    static constexpr std::string_view HAT_10_STILL = "Art/Hat_stills/hat_10_static.png";
    static constexpr std::string_view HAT_11_STILL = "Art/Hat_stills/hat_11_static.png";
    static constexpr std::string_view HAT_12_STILL = "Art/Hat_stills/hat_12_static.png";
    static constexpr std::string_view HAT_13_STILL = "Art/Hat_stills/hat_13_static.png";
    static constexpr std::string_view HAT_14_STILL = "Art/Hat_stills/hat_14_static.png";
    static constexpr std::string_view HAT_15_STILL = "Art/Hat_stills/hat_15_static.png";
    static constexpr std::string_view HAT_SANTA_STILL = "Art/Hat_stills/hat_santa_static.png";

    static constexpr std::string_view WAND_MAGUS_TEXT = "Art/Wands/wand_magus.png";
    static constexpr std::string_view WAND_ELDEN_TEXT = "Art/Wands/wand_elden.png";
    static constexpr std::string_view WAND_MIZILE_TEXT = "Art/Wands/wand_mizile.png";
    static constexpr std::string_view CANDY_CANE_TEXT = "Art/Wands/wand_candy_cane.png";

    static constexpr std::string_view NORMAL_HAT_FX = "Env/normal_hat_explosion_fx";
    static constexpr std::string_view SPEC_HAT_HEART_FX = "Env/heart_fx";
    static constexpr std::string_view SPEC_HAT_TOME_FX = "Env/tome_fx";

    // Key 15, the santa hat, keeps its own colours: consumers skip the palette tint for it.
    static constexpr int64_t SANTA_HAT_KEY = 15;
    // The equipment a first start gets: three hats and the Magus Wand.
    static constexpr int64_t HAT_12_KEY = 11;
    static constexpr int64_t HAT_4_KEY = 3;
    static constexpr int64_t HAT_6_KEY = 5;
    static constexpr int64_t MAGUS_WAND_KEY = 0;

    // Every hat picture: the 16 types, the 17th drawing and the santa hat.
    static const std::array<NamedAsset, HAT_TYPE_COUNT + 2> HAT_TEXTURES;
    static const std::array<HatType, HAT_TYPE_COUNT> TYPES;
    static const std::array<SpecHatType, SPECIAL_KIND_COUNT> SPEC_TYPES;
    static const std::array<WandType, WAND_TYPE_COUNT> WAND_TYPES;
    static const std::array<Palette, 39> HAT_PALETTES;
    static const std::array<FxColors, 8> SPELL_FX_COLORS;

    static const SpecHatType& spec_type(SPECIAL_KIND kind) {
        return SPEC_TYPES[static_cast<size_t>(kind)];
    }
    // The path of a hat texture constant named by a row; empty for an unknown name.
    static std::string_view hat_texture_path(std::string_view texture_name);
};

} // namespace vw::game
