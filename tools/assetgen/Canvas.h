// Canvas: a premultiplied RGBA float picture with anti-aliased shape filling, the
// drawing surface every generated picture is painted on.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};

// Straight-alpha colour from 0..255 components; hex helper for readability of palettes.
Col rgb(int r, int g, int b, float a = 1.0f);
Col hex(uint32_t rgb, float a = 1.0f);
Col mix(Col a, Col b, float t);
Col lighten(Col c, float t);  // toward white
Col darken(Col c, float t);   // toward black
Col withAlpha(Col c, float a);

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s) {
    return {a.x * s, a.y * s};
}
inline float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float len(V2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
V2 rotate(V2 p, float degrees);

// Signed distance in pixels: negative inside. Picture coordinates: origin top-left, y down.
using Sdf = std::function<float(V2)>;
// Colour of the paint at a point (straight alpha).
using Paint = std::function<Col(V2)>;

Paint solid(Col c);
Paint linear(V2 p0, Col c0, V2 p1, Col c1);
Paint radial(V2 centre, float radius, Col inner, Col outer);

// Shapes.
Sdf circle(V2 c, float r);
Sdf ellipse(V2 c, float rx, float ry);
Sdf roundRect(V2 c, V2 halfSize, float radius);
Sdf polygon(std::vector<V2> points);
Sdf segment(V2 a, V2 b, float halfWidth);  // capsule
Sdf ring(V2 c, float r, float halfWidth);
Sdf star(V2 c, int points, float outer, float inner, float degrees = -90.0f);
Sdf arc(V2 c, float r, float halfWidth, float fromDeg, float toDeg);  // round-capped arc
// Combinations.
Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf grow(Sdf a, float by);  // positive grows (outline), negative shrinks
Sdf transformed(Sdf a, V2 pivot, float degrees, float sx = 1, float sy = 1);
Sdf translated(Sdf a, V2 by);

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h);
    int w() const { return w_; }
    int h() const { return h_; }

    // Fills the shape, pixel-centre sampled with a one-pixel soft edge, over what is there.
    void fill(const Sdf& shape, const Paint& paint, float opacity = 1.0f);
    void fill(const Sdf& shape, Col c, float opacity = 1.0f) { fill(shape, solid(c), opacity); }
    // Shape with a dark outline of the given width drawn outside it.
    void outlined(const Sdf& shape, const Paint& paint, Col outline, float width);
    // Soft shadow/glow: the shape blurred by radius, offset, in one colour, under what follows.
    void shadow(const Sdf& shape, V2 offset, float blur, Col c);
    // Additive light.
    void glow(const Sdf& shape, float blur, Col c);
    // Draws another canvas at (x, y), scaled, with opacity, over this one.
    void draw(const Canvas& src, float x, float y, float scale = 1.0f, float opacity = 1.0f);
    void drawRotated(const Canvas& src, V2 centre, float degrees, float scale, float opacity = 1.0f);
    // Multiplies alpha by a mask shape's coverage (clip after the fact).
    void clip(const Sdf& shape);
    // Pixel access (premultiplied).
    float* at(int x, int y) { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    const float* at(int x, int y) const { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    // Blends one premultiplied pixel over (x, y).
    void blendPixel(int x, int y, float r, float g, float b, float a);
    void blur(float radius);
    // Trims nothing; returns 8-bit straight-alpha RGBA.
    std::vector<uint8_t> rgba8() const;
    bool writePng(const std::string& path) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<float> px_;
};

// Box-blurred single-channel mask helpers used by shadow and glow.
void blurMask(std::vector<float>& m, int w, int h, float radius);

}  // namespace assetgen
