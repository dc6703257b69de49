#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/scene/Texture.h"

namespace engine {
namespace {

constexpr int kSubBits = 4;
constexpr int64_t kSub = 1 << kSubBits;  // grid steps per pixel
// Vertices beyond this many pixels off the image are clamped: far-off geometry still
// fills what it covers, and the edge arithmetic stays well inside 64 bits.
constexpr float kMaxCoord = 1 << 20;

inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

struct Edge {
    int64_t a, b, c;  // E(X, Y) = a X + b Y + c on the sub-pixel grid; > 0 inside
    int64_t bias;     // 0 when points exactly on the edge belong to this triangle, else 1
};

Edge makeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    Edge e{y0 - y1, x1 - x0, x0 * y1 - y0 * x1, 0};
    // Top-left rule, antisymmetric: of two triangles sharing this edge (whose edge
    // functions are exact negatives) exactly one owns the pixels on it.
    bool owns = e.a > 0 || (e.a == 0 && e.b > 0);
    e.bias = owns ? 0 : 1;
    return e;
}

// What the span loops need for one triangle.
struct Tri {
    // texture: premultiplied RGBA, one uint32 per texel (R in the low byte)
    const uint32_t* tex = nullptr;
    int tw = 0, th = 0;
    // attribute planes in pixel units: value = base + dx * px + dy * py at pixel centres
    float u0 = 0, udx = 0, udy = 0, v0 = 0, vdx = 0, vdy = 0;
    float c0[4] = {}, cdx[4] = {}, cdy[4] = {};
    uint32_t flat[4] = {};    // premultiplied flat colour, per channel
    uint32_t flatPacked = 0;  // the same packed
    bool grey = false;        // flat colour is white times an alpha: one scale for all channels
};

constexpr uint32_t kRB = 0x00FF00FFu;

// Channel-wise a * (256 - f) + b * f, f in 0..256, two channels per multiply.
inline uint32_t lerpPacked(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & kRB) * g + (b & kRB) * f) >> 8) & kRB;
    uint32_t ag = (((a >> 8) & kRB) * g + ((b >> 8) & kRB) * f) & ~kRB;
    return rb | ag;
}

// Every channel times s / 255, rounded as mul255 does, two channels per multiply.
inline uint32_t scalePacked(uint32_t p, uint32_t s) {
    uint32_t rb = (p & kRB) * s + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kRB)) >> 8) & kRB;
    uint32_t ag = ((p >> 8) & kRB) * s + 0x00800080u;
    ag = (ag + ((ag >> 8) & kRB)) & ~kRB;
    return rb | ag;
}

// Each channel times the matching channel of c, / 255.
inline uint32_t modulatePacked(uint32_t p, const uint32_t c[4]) {
    return mul255(p & 0xFF, c[0]) | (mul255((p >> 8) & 0xFF, c[1]) << 8) |
           (mul255((p >> 16) & 0xFF, c[2]) << 16) | (mul255(p >> 24, c[3]) << 24);
}

inline uint32_t pack(const uint32_t c[4]) {
    return c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24);
}

// Texture coordinates are 16.16 fixed point in texel units.
inline uint32_t fetchNearest(const Tri& t, int32_t u, int32_t v) {
    int x = std::clamp(u >> 16, 0, t.tw - 1);
    int y = std::clamp(v >> 16, 0, t.th - 1);
    return t.tex[static_cast<size_t>(y) * t.tw + x];
}

inline uint32_t fetchBilinear(const Tri& t, int32_t u, int32_t v) {
    u -= 0x8000;  // texel centres
    v -= 0x8000;
    int x0 = u >> 16, y0 = v >> 16;
    uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF, fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    int x1 = std::clamp(x0 + 1, 0, t.tw - 1), y1 = std::clamp(y0 + 1, 0, t.th - 1);
    x0 = std::clamp(x0, 0, t.tw - 1), y0 = std::clamp(y0, 0, t.th - 1);
    const uint32_t* r0 = t.tex + static_cast<size_t>(y0) * t.tw;
    const uint32_t* r1 = t.tex + static_cast<size_t>(y1) * t.tw;
    return lerpPacked(lerpPacked(r0[x0], r0[x1], fx), lerpPacked(r1[x0], r1[x1], fx), fy);
}

template <BlendMode Blend>
inline void blendPixel(uint32_t* d, uint32_t s) {
    if constexpr (Blend == BlendMode::Alpha) {
        uint32_t a = s >> 24;
        if (a == 255) {
            *d = s;
        } else if (a != 0 || (s & 0xFFFFFFu) != 0) {
            *d = s + scalePacked(*d, 255 - a);
        }
    } else {
        uint32_t dv = *d;
        uint32_t r = std::min<uint32_t>(255, (dv & 0xFF) + (s & 0xFF));
        uint32_t g = std::min<uint32_t>(255, ((dv >> 8) & 0xFF) + ((s >> 8) & 0xFF));
        uint32_t b = std::min<uint32_t>(255, ((dv >> 16) & 0xFF) + ((s >> 16) & 0xFF));
        *d = r | (g << 8) | (b << 16) | (dv & 0xFF000000u);
    }
}

inline int32_t toFixed(float v) {
    // Far outside any texture: clamp before converting so the cast stays defined.
    return static_cast<int32_t>(std::clamp(v, -32768.f, 32767.f) * 65536.f);
}

// One span of n pixels starting at pixel (px, py).
template <bool Textured, bool Bilinear, bool Flat, bool Modulate, BlendMode Blend>
void drawSpan(const Tri& t, uint32_t* dst, int px, int py, int n) {
    const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
    int32_t u = 0, v = 0, du = 0, dv = 0;
    if constexpr (Textured) {
        u = toFixed(t.u0 + t.udx * cx + t.udy * cy);
        v = toFixed(t.v0 + t.vdx * cx + t.vdy * cy);
        du = toFixed(t.udx);
        dv = toFixed(t.vdx);
    }
    float c[4] = {};
    if constexpr (!Flat)
        for (int i = 0; i < 4; ++i) c[i] = t.c0[i] + t.cdx[i] * cx + t.cdy[i] * cy;
    const uint32_t greyScale = t.flat[3];
    for (int k = 0; k < n; ++k, ++dst) {
        uint32_t col[4];
        if constexpr (!Flat) {
            for (int i = 0; i < 4; ++i) {
                col[i] = static_cast<uint32_t>(std::clamp(c[i], 0.f, 255.f) + 0.5f);
                c[i] += t.cdx[i];
            }
            // Interpolated colour is straight; premultiply it.
            for (int i = 0; i < 3; ++i) col[i] = mul255(col[i], col[3]);
        }
        uint32_t src;
        if constexpr (Textured) {
            uint32_t texel = Bilinear ? fetchBilinear(t, u, v) : fetchNearest(t, u, v);
            u += du;
            v += dv;
            if (texel == 0) continue;  // clear texels (a round sprite's corners) change nothing
            if constexpr (!Flat) {
                src = modulatePacked(texel, col);
            } else if constexpr (Modulate) {
                src = t.grey ? scalePacked(texel, greyScale) : modulatePacked(texel, t.flat);
            } else {
                src = texel;
            }
        } else if constexpr (Flat) {
            src = t.flatPacked;
        } else {
            src = pack(col);
        }
        blendPixel<Blend>(dst, src);
    }
}

using SpanFn = void (*)(const Tri&, uint32_t*, int, int, int);

template <bool Textured, bool Bilinear, bool Flat, bool Modulate>
SpanFn pickBlend(BlendMode b) {
    return b == BlendMode::Additive ? &drawSpan<Textured, Bilinear, Flat, Modulate, BlendMode::Additive>
                                    : &drawSpan<Textured, Bilinear, Flat, Modulate, BlendMode::Alpha>;
}

SpanFn pickSpan(bool textured, bool bilinear, bool flat, bool modulate, BlendMode b) {
    if (!textured)
        return flat ? pickBlend<false, false, true, true>(b) : pickBlend<false, false, false, true>(b);
    if (bilinear) {
        if (!flat) return pickBlend<true, true, false, true>(b);
        return modulate ? pickBlend<true, true, true, true>(b) : pickBlend<true, true, true, false>(b);
    }
    if (!flat) return pickBlend<true, false, false, true>(b);
    return modulate ? pickBlend<true, false, true, true>(b) : pickBlend<true, false, true, false>(b);
}

// Plane through three attribute values at three pixel positions: value = base + dx x + dy y.
void plane(const float x[3], const float y[3], const float a[3], float& base, float& dx, float& dy) {
    double x10 = x[1] - x[0], y10 = y[1] - y[0], x20 = x[2] - x[0], y20 = y[2] - y[0];
    double det = x10 * y20 - x20 * y10;
    double a10 = a[1] - a[0], a20 = a[2] - a[0];
    double ddx = (a10 * y20 - a20 * y10) / det;
    double ddy = (a20 * x10 - a10 * x20) / det;
    dx = static_cast<float>(ddx);
    dy = static_cast<float>(ddy);
    base = static_cast<float>(a[0] - ddx * x[0] - ddy * y[0]);
}

// First and last k in [lo, hi] with e + k * step >= 0; false when none.
inline bool clipSpan(int64_t e, int64_t step, int64_t& lo, int64_t& hi) {
    if (step > 0) {
        if (e < 0) lo = std::max(lo, (-e + step - 1) / step);
    } else if (step < 0) {
        if (e < 0) return false;
        hi = std::min(hi, e / -step);
    } else if (e < 0) {
        return false;
    }
    return lo <= hi;
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height, Size design)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_design(design.width > 0 && design.height > 0 ? design : Size{480.f, 800.f}),
      m_sx(static_cast<float>(m_width) / m_design.width),
      m_sy(static_cast<float>(m_height) / m_design.height),
      m_pixels(static_cast<size_t>(m_width) * m_height, 0) {
    clipChanged();
}

void SoftwareRenderer::beginFrame(Color4B clear) {
    m_triangles = 0;
    resetClip();
    uint32_t c[4] = {mul255(clear.r, clear.a), mul255(clear.g, clear.a), mul255(clear.b, clear.a), clear.a};
    std::fill(m_pixels.begin(), m_pixels.end(), pack(c));
}

void SoftwareRenderer::clipChanged() {
    m_clipX0 = 0;
    m_clipY0 = 0;
    m_clipX1 = m_width - 1;
    m_clipY1 = m_height - 1;
    const std::optional<Rect>& clip = clipRect();
    if (!clip) return;
    // The pixels whose centres lie inside: column x has its centre at (x + 0.5) / m_sx.
    auto first = [](float edge) {
        return static_cast<int>(std::ceil(std::clamp(edge, -kMaxCoord, kMaxCoord) - 0.5f));
    };
    const float h = m_design.height;
    m_clipX0 = std::max(m_clipX0, first(clip->getMinX() * m_sx));
    m_clipX1 = std::min(m_clipX1, first(clip->getMaxX() * m_sx) - 1);
    m_clipY0 = std::max(m_clipY0, first((h - clip->getMaxY()) * m_sy));
    m_clipY1 = std::min(m_clipY1, first((h - clip->getMinY()) * m_sy) - 1);
}

uint64_t SoftwareRenderer::sharedBackendId() {
    // The premultiplied copy depends on the texture's pixels alone, so every software
    // renderer shares one slot: a script that takes a thousand screenshots keeps one copy
    // per texture (and the second shot costs no conversion), not a thousand.
    static const uint64_t id = Texture::newBackendId();
    return id;
}

const std::vector<uint32_t>* SoftwareRenderer::premultiplied(const Texture& texture) {
    const uint64_t slot = sharedBackendId();
    if (auto data = texture.backendData(slot)) return static_cast<const std::vector<uint32_t>*>(data.get());
    const Image& img = texture.image();
    auto pm = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < pm->size(); ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        uint32_t a = p[3];
        uint32_t c[4] = {mul255(p[0], a), mul255(p[1], a), mul255(p[2], a), a};
        (*pm)[i] = pack(c);
    }
    texture.setBackendData(slot, pm);
    return pm.get();
}

void SoftwareRenderer::drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                                     BlendMode blend) {
    if (!vertices) return;
    for (size_t i = 0; i + 2 < count; i += 3) {
        ++m_triangles;
        drawTriangle(vertices[i], vertices[i + 1], vertices[i + 2], texture, blend);
    }
}

void SoftwareRenderer::drawTriangle(const Vertex& va, const Vertex& vb, const Vertex& vc,
                                    const Texture* texture, BlendMode blend) {
    const Vertex* v[3] = {&va, &vb, &vc};
    float fx[3], fy[3];
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        float px = v[i]->pos.x * m_sx;
        float py = (m_design.height - v[i]->pos.y) * m_sy;
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        px = std::clamp(px, -kMaxCoord, kMaxCoord);
        py = std::clamp(py, -kMaxCoord, kMaxCoord);
        X[i] = std::llround(px * kSub);
        Y[i] = std::llround(py * kSub);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    for (int i = 0; i < 3; ++i) {
        fx[i] = static_cast<float>(X[i]) / kSub;
        fy[i] = static_cast<float>(Y[i]) / kSub;
    }
    // With y down and this winding, inside is where every edge function is >= 0 after bias.
    Edge e[3] = {makeEdge(X[1], Y[1], X[2], Y[2]), makeEdge(X[2], Y[2], X[0], Y[0]),
                 makeEdge(X[0], Y[0], X[1], Y[1])};
    if ((e[0].a * X[0] + e[0].b * Y[0] + e[0].c) < 0)
        for (auto& ed : e) ed.a = -ed.a, ed.b = -ed.b, ed.c = -ed.c, ed.bias = 1 - ed.bias;

    // Pixel bounds, clipped to the image.
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int x0 = static_cast<int>(std::max<int64_t>(m_clipX0, (minX >> kSubBits) - 1));
    int x1 = static_cast<int>(std::min<int64_t>(m_clipX1, (maxX >> kSubBits) + 1));
    int y0 = static_cast<int>(std::max<int64_t>(m_clipY0, (minY >> kSubBits) - 1));
    int y1 = static_cast<int>(std::min<int64_t>(m_clipY1, (maxY >> kSubBits) + 1));
    if (x0 > x1 || y0 > y1) return;

    Tri t;
    bool textured = texture && !texture->image().empty();
    bool bilinear = false;
    if (textured) {
        t.tex = premultiplied(*texture)->data();
        t.tw = texture->getPixelsWide();
        t.th = texture->getPixelsHigh();
        bilinear = texture->getFilter() == TextureFilter::Linear;
        float us[3], vs[3];
        for (int i = 0; i < 3; ++i) {
            us[i] = v[i]->uv.x * static_cast<float>(t.tw);
            vs[i] = v[i]->uv.y * static_cast<float>(t.th);
        }
        plane(fx, fy, us, t.u0, t.udx, t.udy);
        plane(fx, fy, vs, t.v0, t.vdx, t.vdy);
    }
    const Color4B& c0 = v[0]->color;
    bool flat = c0 == v[1]->color && c0 == v[2]->color;
    if (flat) {
        if (c0.a == 0 && blend == BlendMode::Alpha) return;
        t.flat[0] = mul255(c0.r, c0.a), t.flat[1] = mul255(c0.g, c0.a), t.flat[2] = mul255(c0.b, c0.a);
        t.flat[3] = c0.a;
        t.flatPacked = pack(t.flat);
        t.grey = c0.r == 255 && c0.g == 255 && c0.b == 255;
    } else {
        for (int ch = 0; ch < 4; ++ch) {
            float a[3];
            for (int i = 0; i < 3; ++i) {
                const Color4B& c = v[i]->color;
                a[i] = ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a;
            }
            plane(fx, fy, a, t.c0[ch], t.cdx[ch], t.cdy[ch]);
        }
    }
    bool modulate = !(flat && c0.r == 255 && c0.g == 255 && c0.b == 255 && c0.a == 255);
    bool opaqueFill = !textured && flat && c0.a == 255 && blend == BlendMode::Alpha;
    SpanFn span = pickSpan(textured, bilinear, flat, modulate, blend);
    const uint32_t fillWord = t.flatPacked;

    // Edge values at the centre of pixel (x0, y0), and their steps per pixel.
    const int64_t cx = static_cast<int64_t>(x0) * kSub + kSub / 2,
                  cy = static_cast<int64_t>(y0) * kSub + kSub / 2;
    int64_t rowE[3], stepX[3], stepY[3];
    for (int i = 0; i < 3; ++i) {
        rowE[i] = e[i].a * cx + e[i].b * cy + e[i].c - e[i].bias;
        stepX[i] = e[i].a * kSub;
        stepY[i] = e[i].b * kSub;
    }
    for (int py = y0; py <= y1; ++py) {
        int64_t lo = 0, hi = x1 - x0;
        bool any = clipSpan(rowE[0], stepX[0], lo, hi) && clipSpan(rowE[1], stepX[1], lo, hi) &&
                   clipSpan(rowE[2], stepX[2], lo, hi);
        if (any) {
            int px = x0 + static_cast<int>(lo);
            int n = static_cast<int>(hi - lo + 1);
            uint32_t* dst = &m_pixels[static_cast<size_t>(py) * m_width + px];
            if (opaqueFill) {
                std::fill(dst, dst + n, fillWord);
            } else {
                span(t, dst, px, py, n);
            }
        }
        for (int i = 0; i < 3; ++i) rowE[i] += stepY[i];
    }
}

Color4B SoftwareRenderer::pixel(int x, int row) const {
    if (x < 0 || row < 0 || x >= m_width || row >= m_height) return {0, 0, 0, 0};
    const uint32_t v = m_pixels[static_cast<size_t>(row) * m_width + x];
    const uint8_t p[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    if (p[3] == 255 || p[3] == 0) return {p[0], p[1], p[2], p[3]};
    auto un = [a = p[3]](uint8_t c) { return static_cast<uint8_t>(std::min(255u, (c * 255u + a / 2u) / a)); };
    return {un(p[0]), un(p[1]), un(p[2]), p[3]};
}

Color4B SoftwareRenderer::pixelAtDesign(float x, float y) const {
    int px = static_cast<int>(std::floor(x * m_sx));
    int row = static_cast<int>(std::floor((m_design.height - y) * m_sy));
    return pixel(px, row);
}

Image SoftwareRenderer::image() const {
    Image img;
    img.width = m_width;
    img.height = m_height;
    img.rgba.resize(m_pixels.size() * 4);
    uint8_t* d = img.rgba.data();
    for (size_t i = 0; i < m_pixels.size(); ++i, d += 4) {
        const uint32_t v = m_pixels[i];
        if ((v >> 24) == 255) {  // the usual case: opaque, nothing to undo
            d[0] = static_cast<uint8_t>(v), d[1] = static_cast<uint8_t>(v >> 8),
            d[2] = static_cast<uint8_t>(v >> 16);
            d[3] = 255;
        } else {
            Color4B c = pixel(static_cast<int>(i % static_cast<size_t>(m_width)),
                              static_cast<int>(i / static_cast<size_t>(m_width)));
            d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        }
    }
    return img;
}

bool SoftwareRenderer::writePng(const std::string& path, std::string& error) const {
    return writePngFile(path, image(), error);
}

}  // namespace engine
