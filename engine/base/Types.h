// Geometry and colour value types of the engine: design-unit points, sizes, rectangles,
// 8-bit and float colours, and the 2D affine transform that places every node.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Serves both as a position and as an offset. Equality is exact, so computed values that differ by
// rounding compare unequal.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: zero gives infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; compare it with the squared limit.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector: (1, 0) cross (0, 1) is 1. Swapping
    // the operands flips the sign.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const {
        float l = length();
        // A zero vector has no direction and stays zero instead of dividing by zero.
        return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
    }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    static Vec2 forAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    // t is not clamped, so values outside 0 to 1 extrapolate: from 0 to 10 at 1.5 gives 15.
    static Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
};

inline constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// The origin is the corner with the smallest x and y as long as the size is not negative. Nothing
// normalizes a negative size, and containsPoint then finds no point inside.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // All four edges count as inside, so a point on the border shared by two neighbouring
    // rectangles belongs to both.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Two rectangles miss each other only if one ends before the other begins on some axis.
    // Touching counts as meeting: spans 0 to 10 and 10 to 20 intersect, because 10 < 10 is false.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    // A default colour is white, which leaves a texture unchanged when multiplied with it.
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Components may lie outside 0 to 1 while calculating; toColor4B clamps them at the end.
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    Color4B toColor4B() const;
    // Dividing by 255 maps the full byte range onto 0 to 1, and toColor4B rounds back to the same
    // byte.
    static Color4F fromColor4B(Color4B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
};

// Column-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity, which is why identity() can return an empty initializer.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive degrees turn clockwise on screen (y up), as node rotation does.
    static AffineTransform rotationDegrees(float degrees);

    // this * o: apply o first, then this.
    AffineTransform operator*(const AffineTransform& o) const {
        // Order matters: translation(10, 0) * scale(2, 2) sends (1, 0) to (12, 0), while the
        // reverse product sends it to (22, 0).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // Translation is included, so this suits positions; for a direction, subtract the transformed
    // origin.
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverted() const;
};

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float d) {
    return d * kPi / 180.f;
}
inline float radiansToDegrees(float r) {
    return r * 180.f / kPi;
}

}  // namespace engine
