#pragma once
#include "engine/core/math.hpp"

namespace vw {

// Where the canvas lands in a window's pixels: as large as fits, one scale both ways (so never
// distorted), centred with bars on the two sides left over, its edges on whole pixels.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0; // the canvas's rectangle in output pixels
    double scale = 0.0;             // output pixels per canvas unit; 0 when there is no room

    bool empty() const { return w <= 0 || h <= 0; }
    // An output pixel's place on the canvas (outside it on the bars); the origin with no room.
    Vec2 to_canvas(Vec2 pixel) const;
};

// Any output size, down to none at all (a minimised window), gives a usable answer.
Letterbox fit_canvas(int out_w, int out_h, double canvas_w, double canvas_h);

} // namespace vw
