#pragma once
#include <cmath>
#include <cstdint>

namespace vw {

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(double s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    double length() const { return std::sqrt(x * x + y * y); }
    constexpr double length_squared() const { return x * x + y * y; }
    double angle() const { return std::atan2(y, x); }
    Vec2 normalized() const {
        double l = length();
        return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
    }
    static Vec2 from_angle(double a) { return {std::cos(a), std::sin(a)}; }
};

// Affine 2-D transform: columns x, y and origin, as a canvas item sees its parent.
struct Transform2D {
    Vec2 x{1, 0};
    Vec2 y{0, 1};
    Vec2 origin{};

    static Transform2D make(Vec2 pos, double rot, Vec2 scale) {
        double c = std::cos(rot), s = std::sin(rot);
        return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, pos};
    }
    constexpr Vec2 xform(Vec2 v) const { return x * v.x + y * v.y + origin; }
    constexpr Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    Transform2D affine_inverse() const {
        double det = x.cross(y);
        double inv = det != 0.0 ? 1.0 / det : 0.0;
        Transform2D r{{y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {}};
        r.origin = -r.basis_xform(origin);
        return r;
    }
    double rotation() const { return std::atan2(x.y, x.x); }
    Vec2 scale() const { return {x.length(), (x.cross(y) < 0 ? -1.0 : 1.0) * y.length()}; }
};

// Linear RGBA in 0..1; colour texts are six lower-case hex digits, opaque.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static Color from_hex(const char* hex);
    // Writes six hex digits and a terminating zero into out.
    void to_hex(char out[7]) const;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    Color lerp(const Color& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

constexpr double deg_to_rad(double d) {
    return d * PI / 180.0;
}
constexpr double rad_to_deg(double r) {
    return r * 180.0 / PI;
}
constexpr double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Time `t` into a cycle of `period`, less every whole cycle but the last one: a loop that catches
// up cycle by cycle then runs at most twice, whatever stall (or time not finite at all) came.
inline double drop_stalled_cycles(double t, double period) {
    if (t < 2 * period) return t;
    return std::isfinite(t) ? period + std::fmod(t, period) : period;
}

} // namespace vw
