/*
 * Converts colours between floats and six-digit hex text.
 */
#include "engine/core/math.hpp"

#include <cstdio>

namespace vw {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float channel(const char* p) {
    int hi = hex_digit(p[0]), lo = hex_digit(p[1]);
    // A pair with a bad digit counts as full intensity; the other channels still parse.
    if (hi < 0 || lo < 0) return 1.0f;
    return static_cast<float>(hi * 16 + lo) / 255.0f;
}

int to_byte(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 1.0f) return 255;
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 128.
    return static_cast<int>(v * 255.0f + 0.5f);
}
} // namespace

Color Color::from_hex(const char* hex) {
    if (hex[0] == '#') ++hex;
    // Stops at the first terminator, so a short text is never read past its end.
    for (int i = 0; i < 6; ++i)
        if (hex[i] == '\0') return white();
    return {channel(hex), channel(hex + 2), channel(hex + 4), 1.0f};
}

void Color::to_hex(char out[7]) const {
    std::snprintf(out, 7, "%02x%02x%02x", to_byte(r), to_byte(g), to_byte(b));
}

} // namespace vw
