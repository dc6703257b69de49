#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "engine/base/Processors.h"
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
    bool opaque = false;      // every source pixel has alpha 255 (an opaque texture, alpha blend)
    bool vector = false;      // the spans may take the four-pixel loops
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

// Texture coordinates are 16.16 fixed point in texel units. Clamp false: the caller
// knows every texel read is inside the texture.
template <bool Clamp>
inline uint32_t fetchNearest(const Tri& t, int32_t u, int32_t v) {
    int x = u >> 16, y = v >> 16;
    if constexpr (Clamp) x = std::clamp(x, 0, t.tw - 1), y = std::clamp(y, 0, t.th - 1);
    return t.tex[static_cast<size_t>(y) * static_cast<size_t>(t.tw) + static_cast<size_t>(x)];
}

template <bool Clamp>
inline uint32_t fetchBilinear(const Tri& t, int32_t u, int32_t v) {
    u -= 0x8000;  // texel centres
    v -= 0x8000;
    int x0 = u >> 16, y0 = v >> 16;
    uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF, fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    int x1 = x0 + 1, y1 = y0 + 1;
    if constexpr (Clamp) {
        x1 = std::clamp(x1, 0, t.tw - 1), y1 = std::clamp(y1, 0, t.th - 1);
        x0 = std::clamp(x0, 0, t.tw - 1), y0 = std::clamp(y0, 0, t.th - 1);
    }
    const uint32_t* r0 = t.tex + static_cast<size_t>(y0) * static_cast<size_t>(t.tw);
    const uint32_t* r1 = t.tex + static_cast<size_t>(y1) * static_cast<size_t>(t.tw);
    return lerpPacked(lerpPacked(r0[x0], r0[x1], fx), lerpPacked(r1[x0], r1[x1], fx), fy);
}

// True when every texel a span of n pixels reads lies inside the texture, so the fetches
// need no clamping (the coordinates are linear along the span: its ends are its extremes).
inline bool spanInside(const Tri& t, bool bilinear, int32_t u, int32_t v, int32_t du, int32_t dv, int n) {
    const int64_t centre = bilinear ? 0x8000 : 0, reach = bilinear ? 1 : 0;
    const int64_t ua = int64_t{u} - centre, ub = ua + int64_t{du} * (n - 1);
    const int64_t va = int64_t{v} - centre, vb = va + int64_t{dv} * (n - 1);
    auto inside = [reach](int64_t a, int64_t b, int size) {
        return (std::min(a, b) >> 16) >= 0 && (std::max(a, b) >> 16) + reach <= size - 1;
    };
    return inside(ua, ub, t.tw) && inside(va, vb, t.th);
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

// The pixels of one span, from its start values.
template <bool Textured, bool Bilinear, bool Flat, bool Modulate, BlendMode Blend, bool Clamp>
void spanPixels(const Tri& t, uint32_t* dst, int n, int32_t u, int32_t v, int32_t du, int32_t dv,
                float c[4]) {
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
            uint32_t texel = Bilinear ? fetchBilinear<Clamp>(t, u, v) : fetchNearest<Clamp>(t, u, v);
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

#if defined(__SSE2__)
// The same pixels four at a time in SSE2's 16-bit lanes (one channel a lane, two pixels a
// register). Every step is the scalar formula above, lane by lane: the lerp's sums stay
// under 65,281 and the rounding scale's under 65,408, so nothing wraps, and the blend's
// final sum is a 32-bit add of packed words as blendPixel's is. A span whose texels need
// clamping, or whose colour varies, keeps the scalar loop.
namespace sse2 {

inline __m128i widenLo(__m128i x) {
    return _mm_unpacklo_epi8(x, _mm_setzero_si128());
}
inline __m128i widenHi(__m128i x) {
    return _mm_unpackhi_epi8(x, _mm_setzero_si128());
}

// (a (256 - f) + b f) >> 8 per lane: lerpPacked. Written as (a << 8) + (b - a) f, which
// is the same sum modulo 2^16, and the sum itself is under 2^16.
inline __m128i lerp(__m128i a, __m128i b, __m128i f) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), f)), 8);
}

// x s / 255 rounded per lane: mul255 and scalePacked.
inline __m128i scale(__m128i x, __m128i s) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, s), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels' weights, each in its four lanes.
inline __m128i pairWeights(uint32_t f0, uint32_t f1) {
    return _mm_set_epi16(static_cast<short>(f1), static_cast<short>(f1), static_cast<short>(f1),
                         static_cast<short>(f1), static_cast<short>(f0), static_cast<short>(f0),
                         static_cast<short>(f0), static_cast<short>(f0));
}

inline __m128i load4(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i load2(const uint32_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline __m128i gather4(const uint32_t* base, const int idx[4]) {
    return _mm_set_epi32(static_cast<int>(base[idx[3]]), static_cast<int>(base[idx[2]]),
                         static_cast<int>(base[idx[1]]), static_cast<int>(base[idx[0]]));
}

// Texels idx[i] and idx[i] + 1 of a row for four pixels: left holds the first of each
// pair, right the second (one 64-bit load a pixel, not two 32-bit ones).
inline void gatherPairs(const uint32_t* row, const int idx[4], __m128i& left, __m128i& right) {
    const __m128i p01 = _mm_unpacklo_epi32(load2(row + idx[0]), load2(row + idx[1]));
    const __m128i p23 = _mm_unpacklo_epi32(load2(row + idx[2]), load2(row + idx[3]));
    left = _mm_unpacklo_epi64(p01, p23);
    right = _mm_unpackhi_epi64(p01, p23);
}

// How the texture coordinates move along a span: anyhow (a turned sprite), along one
// texture row (v fixed: an unturned sprite), or one texel a pixel along a row (unturned
// at scale 1, where the fetches are plain loads).
enum class Walk { Any, Row, Unit };

// Source pixels (premultiplied, 16-bit lanes: lo = pixels 0-1, hi = 2-3) for the next
// four pixels of a span whose coordinates start at (u, v); pixels from `lanes` on (a
// span's last, short block) repeat the last real one, so no fetch leaves the texels the
// span reads.
template <bool Bilinear, Walk W>
[[gnu::always_inline]] inline void fetch4(const Tri& t, int32_t u, int32_t v, int32_t du, int32_t dv,
                                          int lanes, __m128i& lo, __m128i& hi) {
    if constexpr (!Bilinear) {
        __m128i texels;
        if constexpr (W == Walk::Unit) {
            texels = load4(t.tex + static_cast<size_t>(v >> 16) * static_cast<size_t>(t.tw) + (u >> 16));
        } else {
            int idx[4];
            const int rowStart = (v >> 16) * t.tw;
            for (int i = 0; i < 4; ++i) {
                idx[i] = (W == Walk::Row ? rowStart : (v >> 16) * t.tw) + (u >> 16);
                if (i + 1 < lanes) u += du, v += dv;
            }
            texels = gather4(t.tex, idx);
        }
        lo = widenLo(texels);
        hi = widenHi(texels);
        return;
    }
    __m128i t00, t01, t10, t11, fxLo, fxHi, fyLo, fyHi;
    if constexpr (W == Walk::Any) {
        int i00[4], i10[4];
        uint32_t fx[4], fy[4];
        for (int i = 0; i < 4; ++i) {
            const int32_t uu = u - 0x8000, vv = v - 0x8000;
            i00[i] = (vv >> 16) * t.tw + (uu >> 16);
            i10[i] = i00[i] + t.tw;
            fx[i] = (static_cast<uint32_t>(uu) >> 8) & 0xFF;
            fy[i] = (static_cast<uint32_t>(vv) >> 8) & 0xFF;
            if (i + 1 < lanes) u += du, v += dv;
        }
        gatherPairs(t.tex, i00, t00, t01);
        gatherPairs(t.tex, i10, t10, t11);
        fxLo = pairWeights(fx[0], fx[1]), fxHi = pairWeights(fx[2], fx[3]);
        fyLo = pairWeights(fy[0], fy[1]), fyHi = pairWeights(fy[2], fy[3]);
    } else {
        const int32_t vv = v - 0x8000;
        const uint32_t* r0 = t.tex + static_cast<size_t>(vv >> 16) * static_cast<size_t>(t.tw);
        const uint32_t* r1 = r0 + t.tw;
        fyLo = fyHi = _mm_set1_epi16(static_cast<short>((static_cast<uint32_t>(vv) >> 8) & 0xFF));
        if constexpr (W == Walk::Row) {
            int idx[4];
            uint32_t fx[4];
            for (int i = 0; i < 4; ++i) {
                const int32_t uu = u - 0x8000;
                idx[i] = uu >> 16;
                fx[i] = (static_cast<uint32_t>(uu) >> 8) & 0xFF;
                if (i + 1 < lanes) u += du;
            }
            gatherPairs(r0, idx, t00, t01);
            gatherPairs(r1, idx, t10, t11);
            fxLo = pairWeights(fx[0], fx[1]), fxHi = pairWeights(fx[2], fx[3]);
        } else {
            const int32_t uu = u - 0x8000;
            const int x = uu >> 16;
            t00 = load4(r0 + x), t01 = load4(r0 + x + 1), t10 = load4(r1 + x), t11 = load4(r1 + x + 1);
            fxLo = fxHi = _mm_set1_epi16(static_cast<short>((static_cast<uint32_t>(uu) >> 8) & 0xFF));
        }
    }
    lo = lerp(lerp(widenLo(t00), widenLo(t01), fxLo), lerp(widenLo(t10), widenLo(t11), fxLo), fyLo);
    hi = lerp(lerp(widenHi(t00), widenHi(t01), fxHi), lerp(widenHi(t10), widenHi(t11), fxHi), fyHi);
}

// Four pixels of a flat-coloured textured span at out. Opaque: every source pixel has
// alpha 255 (an opaque texture, untinted or tinted at full opacity), so it replaces what
// is there without reading it.
template <bool Bilinear, bool Modulate, BlendMode Blend, bool Opaque, Walk W>
[[gnu::always_inline]] inline void block4(const Tri& t, uint32_t* out, int32_t u, int32_t v, int32_t du,
                                          int32_t dv, int lanes, __m128i tint) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i lo, hi;
    fetch4<Bilinear, W>(t, u, v, du, dv, lanes, lo, hi);
    if constexpr (Modulate) {
        lo = scale(lo, tint);
        hi = scale(hi, tint);
    }
    const __m128i src = _mm_packus_epi16(lo, hi);
    __m128i* at = reinterpret_cast<__m128i*>(out);
    if constexpr (Opaque) {
        _mm_storeu_si128(at, src);
    } else if constexpr (Blend == BlendMode::Alpha) {
        // Four opaque pixels replace what is there, four clear ones leave it.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(at, src);
            return;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, _mm_setzero_si128())) == 0xFFFF) return;
        // src + dst (255 - src alpha) / 255: blendPixel's shortcuts (alpha 255, a clear
        // texel) are this formula's own results.
        const __m128i d = _mm_loadu_si128(at);
        const __m128i full = _mm_set1_epi16(255);
        const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF);
        const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF);
        const __m128i keep = _mm_packus_epi16(scale(widenLo(d), _mm_sub_epi16(full, aLo)),
                                              scale(widenHi(d), _mm_sub_epi16(full, aHi)));
        _mm_storeu_si128(at, _mm_add_epi32(src, keep));
    } else {
        const __m128i d = _mm_loadu_si128(at);
        const __m128i sum = _mm_adds_epu8(src, d);
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(alphaMask, sum), _mm_and_si128(alphaMask, d)));
    }
}

// A flat-coloured textured span four pixels at a time; its last short block is drawn
// into a copy of its pixels and copied back.
template <bool Bilinear, bool Modulate, BlendMode Blend, bool Opaque, Walk W>
void span4(const Tri& t, uint32_t* dst, int n, int32_t u, int32_t v, int32_t du, int32_t dv) {
    const __m128i tint = _mm_set_epi16(static_cast<short>(t.flat[3]), static_cast<short>(t.flat[2]),
                                       static_cast<short>(t.flat[1]), static_cast<short>(t.flat[0]),
                                       static_cast<short>(t.flat[3]), static_cast<short>(t.flat[2]),
                                       static_cast<short>(t.flat[1]), static_cast<short>(t.flat[0]));
    int k = 0;
    for (; k + 4 <= n; k += 4, dst += 4, u += 4 * du, v += 4 * dv)
        block4<Bilinear, Modulate, Blend, Opaque, W>(t, dst, u, v, du, dv, 4, tint);
    if (const int rest = n - k; rest > 0) {
        uint32_t part[4] = {};
        for (int i = 0; i < rest; ++i) part[i] = dst[i];
        // A row of single texels reads four at once: the short block fetches one by one.
        constexpr Walk tail = W == Walk::Unit ? Walk::Row : W;
        block4<Bilinear, Modulate, Blend, Opaque, tail>(t, part, u, v, du, dv, rest, tint);
        for (int i = 0; i < rest; ++i) dst[i] = part[i];
    }
}

template <bool Bilinear, bool Modulate, BlendMode Blend, bool Opaque>
void spanWalk(const Tri& t, uint32_t* dst, int n, int32_t u, int32_t v, int32_t du, int32_t dv) {
    if (dv != 0) return span4<Bilinear, Modulate, Blend, Opaque, Walk::Any>(t, dst, n, u, v, du, dv);
    if (du != 0x10000) return span4<Bilinear, Modulate, Blend, Opaque, Walk::Row>(t, dst, n, u, v, du, dv);
    span4<Bilinear, Modulate, Blend, Opaque, Walk::Unit>(t, dst, n, u, v, du, dv);
}

}  // namespace sse2
#endif

#if defined(__SSE2__)
template <bool Bilinear, bool Modulate, BlendMode Blend>
void vectorSpan(const Tri& t, uint32_t* dst, int n, int32_t u, int32_t v, int32_t du, int32_t dv) {
    if constexpr (Bilinear) {
        // One texel a pixel with the samples on texel centres: every weight is 0, so the
        // bilinear result is the nearest texel.
        if (dv == 0 && du == 0x10000 && (((u - 0x8000) | (v - 0x8000)) & 0xFF00) == 0)
            return vectorSpan<false, Modulate, Blend>(t, dst, n, u - 0x8000, v - 0x8000, du, dv);
    }
    if constexpr (Blend == BlendMode::Alpha) {
        if (t.opaque) return sse2::spanWalk<Bilinear, Modulate, Blend, true>(t, dst, n, u, v, du, dv);
    }
    sse2::spanWalk<Bilinear, Modulate, Blend, false>(t, dst, n, u, v, du, dv);
}
#endif

// One span of n pixels starting at pixel (px, py), of which the first `skip` are left
// as they are: the others get exactly the bytes the whole span gives them, because the
// values a span steps along are stepped past the skipped pixels, not worked out afresh.
template <bool Textured, bool Bilinear, bool Flat, bool Modulate, BlendMode Blend>
void drawSpan(const Tri& t, uint32_t* dst, int px, int py, int n, int skip) {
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
    if (skip > 0) {
        if constexpr (Textured) {
            u = static_cast<int32_t>(int64_t{u} + int64_t{du} * skip);
            v = static_cast<int32_t>(int64_t{v} + int64_t{dv} * skip);
        }
        if constexpr (!Flat)
            for (int k = 0; k < skip; ++k)  // one add a pixel, as spanPixels rounds them
                for (int i = 0; i < 4; ++i) c[i] += t.cdx[i];
        dst += skip;
        n -= skip;
    }
#if defined(__SSE2__)
    if constexpr (Textured && Flat) {
        if (t.vector) {
            // A sprite that shows its whole texture samples past the texture's edge at its
            // first and last pixels only: those are clamped one by one, the pixels between
            // go four at a time. The coordinates are linear along the span, so once both
            // ends of [a, b) read inside the texture, every pixel between does.
            auto at = [](int32_t start, int32_t step, int k) {
                return static_cast<int32_t>(int64_t{start} + int64_t{step} * k);
            };
            int a = 0, b = n;
            while (a < b && !spanInside(t, Bilinear, at(u, du, a), at(v, dv, a), du, dv, 1)) ++a;
            while (b > a && !spanInside(t, Bilinear, at(u, du, b - 1), at(v, dv, b - 1), du, dv, 1)) --b;
            if (a > 0)
                spanPixels<Textured, Bilinear, Flat, Modulate, Blend, true>(t, dst, a, u, v, du, dv, c);
            if (b > a)
                vectorSpan<Bilinear, Modulate, Blend>(t, dst + a, b - a, at(u, du, a), at(v, dv, a), du, dv);
            if (b < n)
                spanPixels<Textured, Bilinear, Flat, Modulate, Blend, true>(t, dst + b, n - b, at(u, du, b),
                                                                            at(v, dv, b), du, dv, c);
            return;
        }
    }
#endif
    if constexpr (Textured) {
        if (spanInside(t, Bilinear, u, v, du, dv, n))
            return spanPixels<Textured, Bilinear, Flat, Modulate, Blend, false>(t, dst, n, u, v, du, dv, c);
    }
    spanPixels<Textured, Bilinear, Flat, Modulate, Blend, true>(t, dst, n, u, v, du, dv, c);
}

using SpanFn = void (*)(const Tri&, uint32_t*, int, int, int, int);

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

// A triangle as its rows need it: everything drawTriangle works out before filling.
struct Setup {
    Tri t;
    SpanFn span = nullptr;
    int64_t rowE[3] = {}, stepX[3] = {}, stepY[3] = {};  // edge values at (x0, y0) and steps
    int x0 = 0, x1 = -1, y0 = 0;
    bool opaqueFill = false;
};

// Rows [rowBegin, rowEnd] of one triangle (rowBegin >= its first row), only its pixels
// in columns [colBegin, colEnd]. The edge values at rowBegin are computed, not stepped
// to, so any band starts exactly where a single pass would be; a span cut by the columns
// keeps the bytes it has whole (drawSpan's skip).
void fillRows(const Setup& s, int rowBegin, int rowEnd, uint32_t* pixels, int width, int colBegin,
              int colEnd) {
    int64_t rowE[3];
    const int64_t skipped = rowBegin - s.y0;
    for (int i = 0; i < 3; ++i) rowE[i] = s.rowE[i] + skipped * s.stepY[i];
    // An edge whose value does not change from row to row (a vertical one: an unturned
    // sprite's sides) bounds every row alike, so it is clipped against once; the span is
    // the intersection of the edges' ranges in any order.
    int64_t spanLo = 0, spanHi = s.x1 - s.x0;
    int moving[3], movingCount = 0;
    for (int i = 0; i < 3; ++i) {
        if (s.stepY[i] != 0) {
            moving[movingCount++] = i;
        } else if (!clipSpan(rowE[i], s.stepX[i], spanLo, spanHi)) {
            return;
        }
    }
    for (int py = rowBegin; py <= rowEnd; ++py) {
        int64_t lo = spanLo, hi = spanHi;
        bool any = true;
        for (int j = 0; j < movingCount && any; ++j)
            any = clipSpan(rowE[moving[j]], s.stepX[moving[j]], lo, hi);
        if (any) {
            const int px = s.x0 + static_cast<int>(lo);
            const int last = std::min(s.x0 + static_cast<int>(hi), colEnd);
            const int skip = std::max(0, colBegin - px);
            if (px + skip <= last) {
                uint32_t* dst = pixels + static_cast<size_t>(py) * static_cast<size_t>(width) + px;
                if (s.opaqueFill) {
                    std::fill(dst + skip, dst + (last - px + 1), s.t.flatPacked);
                } else {
                    s.span(s.t, dst, px, py, last - px + 1, skip);
                }
            }
        }
        for (int i = 0; i < 3; ++i) rowE[i] += s.stepY[i];
    }
}

// Helper threads kept asleep between frames; run() hands out job indices to them and to
// the calling thread and returns once every job is done.
class BandWorkers {
public:
    explicit BandWorkers(unsigned helpers) {
        for (unsigned i = 0; i < helpers; ++i) {
            try {
                m_threads.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // the system gave fewer threads: draw with those
            }
        }
    }
    ~BandWorkers() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    size_t helpers() const { return m_threads.size(); }

    void run(int jobs, const std::function<void(int)>& job) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_jobs = jobs;
            m_next.store(0, std::memory_order_relaxed);
            m_busy = m_threads.size();
            ++m_round;
        }
        m_wake.notify_all();
        work(job, jobs);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_job = nullptr;
    }

private:
    void work(const std::function<void(int)>& job, int jobs) {
        for (int i; (i = m_next.fetch_add(1, std::memory_order_relaxed)) < jobs;) job(i);
    }
    void serve() {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int jobs;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
                if (m_stop) return;
                seen = m_round;
                job = m_job;
                jobs = m_jobs;
            }
            work(*job, jobs);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (--m_busy == 0) m_done.notify_one();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_job = nullptr;
    int m_jobs = 0;
    std::atomic<int> m_next{0};
    size_t m_busy = 0;
    uint64_t m_round = 0;
    bool m_stop = false;
};

// The texture's pixels premultiplied, one word per texel, and whether every one is opaque.
struct Premultiplied {
    std::vector<uint32_t> texels;
    bool opaque = true;
};

// Made once and kept on the texture.
std::shared_ptr<void> premultipliedCopy(const Texture& texture, uint64_t slot) {
    if (auto data = texture.backendData(slot)) return data;
    const Image& img = texture.image();
    auto pm = std::make_shared<Premultiplied>();
    pm->texels.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
    uint32_t allAlpha = 255;
    for (size_t i = 0; i < pm->texels.size(); ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        uint32_t a = p[3];
        allAlpha &= a;
        uint32_t c[4] = {mul255(p[0], a), mul255(p[1], a), mul255(p[2], a), a};
        pm->texels[i] = pack(c);
    }
    pm->opaque = allAlpha == 255;
    texture.setBackendData(slot, pm);
    return pm;
}

constexpr unsigned kMaxThreads = 8;
// Bands are never thinner than this, so an image under twice as many rows (a test's
// 16 x 16 canvas) is drawn on the calling thread.
constexpr int kMinBandRows = 16;
// Bands per thread: thin bands even out a frame whose busy rows are few (a board in the
// middle of a plain background), and keep a band's rows in the core's cache.
constexpr int kBandsPerThread = 4;

}  // namespace

// What a frame has recorded and not filled yet, and the threads that fill it.
struct SoftwareRenderer::Frame {
    std::vector<Setup> setups;
    std::vector<std::pair<int, int>> rows;        // each setup's first and last row
    std::vector<uint64_t> prints;                 // each setup's fingerprint (what it draws)
    std::vector<std::shared_ptr<void>> textures;  // keeps the texels the setups point at
    bool clearPending = false;
    uint32_t clearWord = 0;
    unsigned threads = 0;                  // as set; 0 picks
    bool plainSpans = false;               // setPlainSpans
    std::unique_ptr<BandWorkers> workers;  // started on the first frame that needs them

    // Nothing left to fill (the lists keep their room for the next frame).
    void forget() {
        setups.clear();
        rows.clear();
        prints.clear();
        textures.clear();
        clearPending = false;
    }
};

// A batch's texture, looked up once and only when one of its triangles shows.
struct SoftwareRenderer::TextureRef {
    const Texture* texture = nullptr;
    bool looked = false;
    const uint32_t* texels = nullptr;  // null: draw solid
    int width = 0, height = 0;
    bool bilinear = false;
    bool opaque = false;
};

namespace {

// A 64-bit running fingerprint of bytes (FNV-1a's step on whole words, mixed).
uint64_t mixBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; n > 0; --n, ++p) h = (h ^ *p) * 0x100000001b3ull;
    return h;
}

template <class T>
uint64_t mixValue(uint64_t h, const T& v) {
    return mixBytes(h, &v, sizeof v);
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height, Size design)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_design(design.width > 0 && design.height > 0 ? design : Size{480.f, 800.f}),
      m_sx(static_cast<float>(m_width) / m_design.width),
      m_sy(static_cast<float>(m_height) / m_design.height),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0),
      m_frame(std::make_unique<Frame>()) {
    clipChanged();
}

// A renderer dropped mid-frame just forgets what it recorded; its threads are asleep
// between frames and are joined here.
SoftwareRenderer::~SoftwareRenderer() = default;
SoftwareRenderer::SoftwareRenderer(SoftwareRenderer&&) noexcept = default;
SoftwareRenderer& SoftwareRenderer::operator=(SoftwareRenderer&&) noexcept = default;

void SoftwareRenderer::setThreads(unsigned threads) {
    if (threads == m_frame->threads) return;
    m_frame->threads = threads;
    m_frame->workers.reset();  // the next frame that wants helpers starts as many as it wants
}

unsigned SoftwareRenderer::usableProcessors() {
    return engine::usableProcessors();
}

void SoftwareRenderer::setPlainSpans(bool plain) {
    m_frame->plainSpans = plain;
}

unsigned SoftwareRenderer::threadsPerFrame() const {
    unsigned threads = m_frame->threads;
    if (threads == 0) threads = usableProcessors();
    threads = std::clamp(threads, 1u, kMaxThreads);
    threads = std::min(threads, static_cast<unsigned>(m_height / kMinBandRows));
    if (threads < 2) return 1;
    if (m_frame->workers) threads = std::min(threads, static_cast<unsigned>(m_frame->workers->helpers()) + 1);
    return threads;
}

void SoftwareRenderer::startThreads() const {
    const unsigned threads = threadsPerFrame();
    if (threads > 1 && !m_frame->workers) m_frame->workers = std::make_unique<BandWorkers>(threads - 1);
}

void SoftwareRenderer::beginFrame(Color4B clear) {
    m_triangles = 0;
    resetClip();
    uint32_t c[4] = {mul255(clear.r, clear.a), mul255(clear.g, clear.a), mul255(clear.b, clear.a), clear.a};
    // The clear is done band by band with the triangles; what the last frame left unfilled
    // would be cleared over anyway.
    m_frame->forget();
    m_frame->clearPending = true;
    m_frame->clearWord = pack(c);
}

void SoftwareRenderer::endFrame() {
    Frame& f = *m_frame;
    // Filled mid-frame (a reader looked before the end): the pixels are not one frame's,
    // and every strip is filled again.
    if (!f.clearPending) {
        finish();
        m_unchanged = false;
        m_filledAll = true;
        m_damage.assign(1, PixelRect{0, 0, m_width, m_height});
        return;
    }
    // What reaches each strip: in order, every triangle whose rows meet it.
    const int strips = (m_height + kStripRows - 1) / kStripRows;
    m_listNow.starts.assign(static_cast<size_t>(strips) + 1, 0);
    for (const auto& [first, last] : f.rows)
        for (int s = std::max(0, first / kStripRows); s <= std::min(strips - 1, last / kStripRows); ++s)
            ++m_listNow.starts[static_cast<size_t>(s) + 1];
    for (size_t s = 0; s < static_cast<size_t>(strips); ++s) m_listNow.starts[s + 1] += m_listNow.starts[s];
    m_listNow.entries.resize(m_listNow.starts.back());
    {
        std::vector<uint32_t> at(m_listNow.starts.begin(), m_listNow.starts.end() - 1);
        for (size_t i = 0; i < f.setups.size(); ++i) {
            const auto [first, last] = f.rows[i];
            const StripEntry e{f.prints[i], f.setups[i].x0, f.setups[i].x1};
            for (int s = std::max(0, first / kStripRows); s <= std::min(strips - 1, last / kStripRows); ++s)
                m_listNow.entries[at[static_cast<size_t>(s)]++] = e;
        }
    }
    m_listNow.clearWord = f.clearWord;
    // Each strip's columns to fill again: those of the triangles it did not get last time
    // or gets no more. Past the same triangles at its start and its end, a pixel no
    // other triangle covers is drawn by the same triangles in the same order as last time,
    // so it already shows this frame.
    m_stripColumns.assign(static_cast<size_t>(strips), {0, m_width - 1});
    bool any = !m_shownValid || m_listShown.clearWord != m_listNow.clearWord;
    if (!any) {
        for (size_t s = 0; s < static_cast<size_t>(strips); ++s) {
            const StripEntry* was = m_listShown.entries.data() + m_listShown.starts[s];
            const StripEntry* now = m_listNow.entries.data() + m_listNow.starts[s];
            size_t nWas = m_listShown.starts[s + 1] - m_listShown.starts[s];
            size_t nNow = m_listNow.starts[s + 1] - m_listNow.starts[s];
            size_t head = 0;
            while (head < nWas && head < nNow && was[head].print == now[head].print) ++head;
            while (nWas > head && nNow > head && was[nWas - 1].print == now[nNow - 1].print) --nWas, --nNow;
            int x0 = m_width, x1 = -1;
            for (size_t i = head; i < nWas; ++i) x0 = std::min(x0, was[i].x0), x1 = std::max(x1, was[i].x1);
            for (size_t i = head; i < nNow; ++i) x0 = std::min(x0, now[i].x0), x1 = std::max(x1, now[i].x1);
            m_stripColumns[s] = {std::max(0, x0), std::min(m_width - 1, x1)};
            any = any || x0 <= x1;
        }
    }
    m_unchanged = !any;
    m_damage.clear();
    if (m_unchanged) {
        f.forget();
        return;
    }
    m_fillOnlyChanged = m_shownValid;
    m_filledAll = !m_shownValid;
    if (m_filledAll) {
        m_stripColumns.assign(static_cast<size_t>(strips), {0, m_width - 1});
        m_damage.push_back({0, 0, m_width, m_height});
    } else {
        // Strips one under the other with the same columns make one rectangle.
        for (int s = 0; s < strips; ++s) {
            const auto [x0, x1] = m_stripColumns[static_cast<size_t>(s)];
            if (x0 > x1) continue;
            const int first = s * kStripRows, end = std::min(m_height, first + kStripRows);
            if (!m_damage.empty() && m_damage.back().y + m_damage.back().h == first &&
                m_damage.back().x == x0 && m_damage.back().w == x1 - x0 + 1)
                m_damage.back().h = end - m_damage.back().y;
            else
                m_damage.push_back({x0, first, x1 - x0 + 1, end - first});
        }
    }
    finish();
    m_fillOnlyChanged = false;
    std::swap(m_listShown, m_listNow);
    m_shownValid = true;
}

std::vector<std::pair<int, int>> SoftwareRenderer::rowsFilledLastFrame() const {
    std::vector<std::pair<int, int>> runs;
    for (const PixelRect& r : m_damage) {
        if (!runs.empty() && runs.back().second >= r.y)
            runs.back().second = std::max(runs.back().second, r.y + r.h);
        else
            runs.emplace_back(r.y, r.y + r.h);
    }
    return runs;
}

void SoftwareRenderer::finish() const {
    Frame& f = *m_frame;
    if (!f.clearPending && f.setups.empty()) return;
    // Whatever the pixels show after this, it is not the last whole frame's any more
    // (endFrame says otherwise once it is).
    m_shownValid = false;
    uint32_t* pixels = m_pixels.data();
    const int width = m_width;
    // Rows [rowBegin, rowEnd), columns [colBegin, colEnd].
    auto fillArea = [&f, pixels, width](int rowBegin, int rowEnd, int colBegin, int colEnd) {
        if (f.clearPending)
            for (int row = rowBegin; row < rowEnd; ++row)
                std::fill(pixels + static_cast<size_t>(row) * static_cast<size_t>(width) +
                              static_cast<size_t>(colBegin),
                          pixels + static_cast<size_t>(row) * static_cast<size_t>(width) +
                              static_cast<size_t>(colEnd) + 1,
                          f.clearWord);
        for (size_t i = 0; i < f.setups.size(); ++i) {
            const auto [first, last] = f.rows[i];
            if (last < rowBegin || first >= rowEnd) continue;
            const Setup& s = f.setups[i];
            if (s.x1 < colBegin || s.x0 > colEnd) continue;
            fillRows(s, std::max(first, rowBegin), std::min(last, rowEnd - 1), pixels, width, colBegin,
                     colEnd);
        }
    };
    // At rest most strips ask for what they show already: only the others are filled,
    // and of those only the columns that changed.
    const bool onlyChanged = m_fillOnlyChanged;
    const std::vector<std::pair<int, int>>& columns = m_stripColumns;
    auto fill = [&fillArea, &columns, onlyChanged, width](int rowBegin, int rowEnd) {
        if (!onlyChanged) return fillArea(rowBegin, rowEnd, 0, width - 1);
        for (int row = rowBegin; row < rowEnd;) {
            const int strip = row / kStripRows;
            const int end = std::min(rowEnd, (strip + 1) * kStripRows);
            const auto [x0, x1] = columns[static_cast<size_t>(strip)];
            if (x0 <= x1) fillArea(row, end, x0, x1);
            row = end;
        }
    };
    unsigned threads = threadsPerFrame();
    if (onlyChanged) {
        // A small change (a pulsing button) is quicker filled here than by waking the
        // threads for it.
        size_t area = 0;
        for (const PixelRect& r : m_damage) area += static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
        if (area * 8 < static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) threads = 1;
    }
    if (threads > 1 && !f.workers) {
        startThreads();
        threads = threadsPerFrame();
    }
    if (threads < 2) {
        fill(0, m_height);
    } else {
        const int bands = std::min(static_cast<int>(threads) * kBandsPerThread, m_height / kMinBandRows);
        const int rowsPerBand = (m_height + bands - 1) / bands;
        const int height = m_height;
        std::function<void(int)> band = [&fill, rowsPerBand, height](int b) {
            fill(b * rowsPerBand, std::min(height, (b + 1) * rowsPerBand));
        };
        f.workers->run((height + rowsPerBand - 1) / rowsPerBand, band);
    }
    f.forget();
}

void SoftwareRenderer::clipChanged() {
    m_clipX0 = 0;
    m_clipY0 = 0;
    m_clipX1 = m_width - 1;
    m_clipY1 = m_height - 1;
    const std::optional<Rect>& clip = clipRect();
    if (!clip) {
        m_clipPrint = 0;
        return;
    }
    // The pixels whose centres lie inside: column x has its centre at (x + 0.5) / m_sx.
    auto first = [](float edge) {
        return static_cast<int>(std::ceil(std::clamp(edge, -kMaxCoord, kMaxCoord) - 0.5f));
    };
    const float h = m_design.height;
    m_clipX0 = std::max(m_clipX0, first(clip->getMinX() * m_sx));
    m_clipX1 = std::min(m_clipX1, first(clip->getMaxX() * m_sx) - 1);
    m_clipY0 = std::max(m_clipY0, first((h - clip->getMaxY()) * m_sy));
    m_clipY1 = std::min(m_clipY1, first((h - clip->getMinY()) * m_sy) - 1);
    int box[4] = {m_clipX0, m_clipY0, m_clipX1, m_clipY1};
    m_clipPrint = mixBytes(0x9e3779b97f4a7c15ull, box, sizeof box);
}

uint64_t SoftwareRenderer::sharedBackendId() {
    // The premultiplied copy depends on the texture's pixels alone, so every software
    // renderer shares one slot: a script that takes a thousand screenshots keeps one copy
    // per texture (and the second shot costs no conversion), not a thousand.
    static const uint64_t id = Texture::newBackendId();
    return id;
}

void SoftwareRenderer::drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                                     BlendMode blend) {
    if (!vertices) return;
    // What a triangle draws: its corners, the picture (pictures never change once made,
    // so a texture is known by its id and filter), the blend and the clip.
    uint64_t batch = mixValue(m_clipPrint, texture ? texture->getId() : 0);
    batch = mixValue(batch, texture ? static_cast<int>(texture->getFilter()) : -1);
    batch = mixValue(batch, static_cast<int>(blend));
    TextureRef tex;
    tex.texture = texture;
    for (size_t i = 0; i + 2 < count; i += 3) {
        ++m_triangles;
        m_triangleFingerprint = mixBytes(batch, vertices + i, 3 * sizeof(Vertex));
        drawTriangle(vertices[i], vertices[i + 1], vertices[i + 2], tex, blend);
    }
}

void SoftwareRenderer::drawTriangle(const Vertex& va, const Vertex& vb, const Vertex& vc, TextureRef& tex,
                                    BlendMode blend) {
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

    if (!tex.looked) {
        // The premultiplied copy is made (and a lazily decoded picture decoded) here, on
        // the calling thread; the fill threads only read it.
        tex.looked = true;
        if (tex.texture && !tex.texture->image().empty()) {
            std::shared_ptr<void> data = premultipliedCopy(*tex.texture, sharedBackendId());
            const auto* pm = static_cast<const Premultiplied*>(data.get());
            tex.texels = pm->texels.data();
            tex.opaque = pm->opaque;
            tex.width = tex.texture->getPixelsWide();
            tex.height = tex.texture->getPixelsHigh();
            tex.bilinear = tex.texture->getFilter() == TextureFilter::Linear;
            // Held until the frame is filled, even if the texture goes away before then.
            auto& held = m_frame->textures;
            if (held.empty() || held.back() != data) held.push_back(std::move(data));
        }
    }

    Setup s;
    Tri& t = s.t;
    const bool textured = tex.texels != nullptr;
    if (textured) {
        t.tex = tex.texels;
        t.tw = tex.width;
        t.th = tex.height;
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
    s.opaqueFill = !textured && flat && c0.a == 255 && blend == BlendMode::Alpha;
    t.opaque = textured && tex.opaque && flat && c0.a == 255 && blend == BlendMode::Alpha;
    t.vector = !m_frame->plainSpans;
    s.span = pickSpan(textured, tex.bilinear, flat, modulate, blend);

    // Edge values at the centre of pixel (x0, y0), and their steps per pixel.
    const int64_t cx = static_cast<int64_t>(x0) * kSub + kSub / 2,
                  cy = static_cast<int64_t>(y0) * kSub + kSub / 2;
    for (int i = 0; i < 3; ++i) {
        s.rowE[i] = e[i].a * cx + e[i].b * cy + e[i].c - e[i].bias;
        s.stepX[i] = e[i].a * kSub;
        s.stepY[i] = e[i].b * kSub;
    }
    s.x0 = x0;
    s.x1 = x1;
    s.y0 = y0;
    m_frame->setups.push_back(s);
    m_frame->rows.emplace_back(y0, y1);
    m_frame->prints.push_back(m_triangleFingerprint);
}

Color4B SoftwareRenderer::pixel(int x, int row) const {
    if (x < 0 || row < 0 || x >= m_width || row >= m_height) return {0, 0, 0, 0};
    finish();
    const uint32_t v =
        m_pixels[static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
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

const std::vector<uint32_t>& SoftwareRenderer::premultipliedPixels() const {
    finish();
    return m_pixels;
}

Image SoftwareRenderer::image() const {
    finish();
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
