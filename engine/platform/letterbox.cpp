/*
 * Fits a canvas into an output by the smaller axis ratio, and maps output pixels back to canvas
 * units.
 */
#include "engine/platform/letterbox.hpp"

#include <algorithm>
#include <cmath>

namespace vw {

Vec2 Letterbox::to_canvas(Vec2 pixel) const {
    if (scale <= 0.0) return {};
    return {(pixel.x - x) / scale, (pixel.y - y) / scale};
}

Letterbox fit_canvas(int out_w, int out_h, double canvas_w, double canvas_h) {
    Letterbox box;
    if (out_w <= 0 || out_h <= 0 || canvas_w <= 0 || canvas_h <= 0) return box;
    // A 1280x720 canvas in 1920x1200 gets min(1.5, 1.67) = 1.5: a 1920x1080 box at y = 60.
    box.scale = std::min(out_w / canvas_w, out_h / canvas_h);
    auto span = [&](double canvas, int out) {
        return std::clamp(static_cast<int>(std::lround(canvas * box.scale)), 1, out);
    };
    box.w = span(canvas_w, out_w);
    box.h = span(canvas_h, out_h);
    box.x = (out_w - box.w) / 2;
    box.y = (out_h - box.h) / 2;
    return box;
}

} // namespace vw
