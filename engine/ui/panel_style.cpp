/*
 * Draws panels by stretching small textures as nine-patches, whose corners keep their size while
 * the edges and the middle stretch. The shape and shadow textures are white and carry their form
 * in the alpha alone, so the colour passed at drawing gives each panel its look. draw_panel()
 * stacks the parts from back to front: the shadow, then either the style's art or a border with
 * the fill over it.
 */
#include "engine/ui/panel_style.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace vw {

namespace {
constexpr int SHAPE_TEX = 96;
constexpr double SHAPE_RADIUS = 32.0; // in texture pixels; the corner patch is this large
constexpr int SHADOW_TEX = 128;
constexpr double SHADOW_BLUR = 28.0;

// Distance outside a rounded square inset by `inset` with corner radius `radius`.
double rounded_distance(double x, double y, double size, double inset, double radius) {
    // Between `lo` and `hi` both offsets are 0 and the result is -radius, so inside is negative.
    // With size 96 and radius 32 they are 32 and 64, and the point (0, 48) gives 32 - 32 = 0,
    // right on the edge.
    double lo = inset + radius, hi = size - inset - radius;
    double dx = std::max({lo - x, 0.0, x - hi}), dy = std::max({lo - y, 0.0, y - hi});
    return std::sqrt(dx * dx + dy * dy) - radius;
}

Texture make_alpha_texture(int size, double (*alpha)(double, double), const char* name) {
    SDL_Surface* s = make_rgba_surface(size, size);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            auto a = static_cast<Uint8>(std::clamp(alpha(x + 0.5, y + 0.5), 0.0, 1.0) * 255.0);
            // The pitch is in bytes and may include padding, so rows are stepped by it, at four
            // bytes a pixel, and not by the width.
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
        }
    return texture_from_surface(s, name);
}

const Texture& shape_texture() {
    return made_texture(&MadeTextures::panel_shape, [] {
        return make_alpha_texture(
            SHAPE_TEX,
            [](double x, double y) {
                // Gives an edge one pixel wide: full alpha half a pixel inside, none half a pixel
                // outside. make_alpha_texture() clamps the rest.
                return 0.5 - rounded_distance(x, y, SHAPE_TEX, 0.0, SHAPE_RADIUS);
            },
            "ui_shape");
    });
}

const Texture& shadow_texture() {
    return made_texture(&MadeTextures::panel_shadow, [] {
        return make_alpha_texture(
            SHADOW_TEX,
            [](double x, double y) {
                double d = rounded_distance(x, y, SHADOW_TEX, SHADOW_BLUR, 8.0);
                // Fades from the inset square to nothing 28 pixels further out, at the texture's
                // border; the smoothstep below softens both ends.
                double t = std::clamp(1.0 - d / SHADOW_BLUR, 0.0, 1.0);
                return t * t * (3.0 - 2.0 * t);
            },
            "ui_shadow");
    });
}
} // namespace

void draw_nine_patch(RenderQueue& q, TextureData* tex, const Transform2D& xf, const Rect2& r,
                     double margin_tex, double margin_px, const Color& c, int z) {
    if (!tex || r.size.x <= 0 || r.size.y <= 0) return;
    // Opposite corners may not overlap: a margin of 32 on a 40 by 20 rectangle becomes 10, which
    // leaves the middle row no height, and empty patches are skipped below. The texture margins
    // stay, so corners are scaled down and not cut off.
    double m = std::min({margin_px, r.size.x / 2, r.size.y / 2});
    const double xs[4] = {r.position.x, r.position.x + m, r.position.x + r.size.x - m,
                          r.position.x + r.size.x};
    const double ys[4] = {r.position.y, r.position.y + m, r.position.y + r.size.y - m,
                          r.position.y + r.size.y};
    auto mu = static_cast<float>(margin_tex / tex->width);
    auto mv = static_cast<float>(margin_tex / tex->height);
    const float us[4] = {0.0f, mu, 1.0f - mu, 1.0f};
    const float vs[4] = {0.0f, mv, 1.0f - mv, 1.0f};
    // A middle of one colour (a texel round it too, for the filtering at its edges) is drawn as a
    // plain shape, the cheapest there is to fill, and opaque when it is.
    auto mt = static_cast<int>(margin_tex);
    // For a 96 pixel texture with margin 32 the tested square starts at 31 and is 34 wide.
    std::optional<Color> flat =
        flat_color(*tex, {mt - 1, mt - 1, tex->width - 2 * mt + 2, tex->height - 2 * mt + 2});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Vec2 at{xs[i], ys[j]}, size{xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            bool middle = i == 1 && j == 1;
            if (size.x > 0 && size.y > 0 && !(middle && flat))
                q.push_quad(tex, xf, at, size, us[i], vs[j], us[i + 1], vs[j + 1], c, z);
        }
    Vec2 middle_size{xs[2] - xs[1], ys[2] - ys[1]};
    if (flat && middle_size.x > 0 && middle_size.y > 0) {
        Color fill = c * *flat;
        // Judged after the modulate is applied, so a panel that is fading blends even when its
        // texture is solid.
        q.push_quad(white_texture().get(), xf, {xs[1], ys[1]}, middle_size, 0, 0, 1, 1, fill, z,
                    fill.a >= 1.0f ? Blend::Opaque : Blend::Alpha);
    }
}

void draw_panel(RenderQueue& q, const Transform2D& xf, const Rect2& r, const PanelStyle& style,
                const Color& mod, int z) {
    if (style.shadow) {
        // Takes only the alpha of `mod`, so the shadow fades with the panel but stays black under
        // a tint.
        Color dark{0, 0, 0, mod.a * 0.45f};
        Rect2 s{r.position + Vec2{0, 6}, r.size};
        // The texture's blur of 28 is drawn at half size: 36 texture pixels, blur plus corner, map
        // to 14 + 8 = 22 units. Moved down by 6, the shadow reaches 8 units above the panel and 20
        // below.
        draw_nine_patch(q, shadow_texture().get(), xf, s.grown(SHADOW_BLUR / 2), SHADOW_BLUR + 8,
                        SHADOW_BLUR / 2 + 8, dark, z);
    }
    if (style.art) {
        // The same margin in texture pixels and in units keeps the art's corners unscaled unless
        // the rectangle is too small for them.
        draw_nine_patch(q, style.art.get(), xf, r, style.art_margin, style.art_margin, mod, z);
        return;
    }
    TextureData* shape = shape_texture().get();
    if (style.border_width > 0)
        draw_nine_patch(q, shape, xf, r, SHAPE_RADIUS, style.radius, mod * style.border, z);
    Rect2 inner = r.grown(-style.border_width);
    // Taking the border off the radius keeps both curves concentric: radius 20 with a border of 4
    // gives 16. The floor of 1 covers borders as wide as the radius.
    draw_nine_patch(q, shape, xf, inner, SHAPE_RADIUS,
                    std::max(style.radius - style.border_width, 1.0), mod * style.fill, z);
}

} // namespace vw
