/*
 * Keeps two colours settable by name and draws a textured rectangle as a fan of eight triangles
 * around its centre. Each of the nine points takes its position, texture coordinate and colour
 * from the same index, so the picture stays aligned with the fade.
 */
#include "engine/draw/two_color_material.hpp"

namespace vw {

bool TwoColorMaterial::set_param(std::string_view name, const Color& c) {
    if (name == "color_a")
        color_a_ = c;
    else if (name == "color_b")
        color_b_ = c;
    else
        return false;
    return true;
}

Color TwoColorMaterial::param(std::string_view name) const {
    if (name == "color_a") return color_a_;
    if (name == "color_b") return color_b_;
    return Color::white();
}

// Centre plus eight rim points (corners and edge middles), so the fade is even on every side.
void TwoColorMaterial::draw(RenderQueue& q, TextureData* tex, const Transform2D& xf,
                            const TexturedRect& r, const Color& tint, int z) const {
    static constexpr float FX[9] = {0.5f, 0, 0.5f, 1, 1, 1, 0.5f, 0, 0};
    static constexpr float FY[9] = {0.5f, 0, 0, 0, 0.5f, 1, 1, 1, 0.5f};
    // Index 0 is the centre and 1 to 8 go round the rim from the (0, 0) corner; the last triangle,
    // 0-8-1, closes the ring.
    static constexpr int INDICES[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5,
                                        0, 5, 6, 0, 6, 7, 0, 7, 8, 0, 8, 1};
    Vertex v[9];
    for (int i = 0; i < 9; ++i) {
        Vec2 p = xf.xform(r.offset + Vec2{r.size.x * FX[i], r.size.y * FY[i]});
        Color c = tint * (i == 0 ? color_b_ : color_a_);
        v[i] = {static_cast<float>(p.x),
                static_cast<float>(p.y),
                color_byte(c.r),
                color_byte(c.g),
                color_byte(c.b),
                color_byte(c.a),
                r.u0 + (r.u1 - r.u0) * FX[i],
                r.v0 + (r.v1 - r.v0) * FY[i]};
    }
    q.push_triangles(tex, v, 9, INDICES, 24, z);
}

} // namespace vw
