// Frame animations: the knife's burst, the disappearing puff, the star's birth flash, the
// wobbling gift and the prize burst.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {

namespace {

// Time t runs from 0 on the first frame to 1 on the last, so n must be at least 2. Lengths are
// fractions of s, half the side, and so follow the canvas size.
Canvas knifeBurst(int f, int n, int size) {
    Canvas c(size, size);
    float t = f / float(n - 1), s = size * 0.5f;
    V2 m{s, s};
    // The square holds the brightness early and drops it late: halfway it is still 0.75, and the
    // last frame is fully transparent.
    float fade = 1.0f - t * t;
    c.glow(circle(m, s * (0.2f + 0.5f * t)), s * 0.15f, rgb(255, 160, 60, 0.8f * fade));
    for (int i = 0; i < 6; ++i) {
        // Six spokes 60 degrees apart, turning a quarter turn over the animation. Their inner ends
        // stay at 0.15 s while the outer ends run from 0.4 s to 0.95 s.
        float a = i * 60.0f + t * 90;
        V2 d0 = rotate({s * 0.15f, 0}, a), d1 = rotate({s * (0.4f + 0.55f * t), 0}, a);
        c.fill(segment(m + d0, m + d1, s * 0.05f * (1 - t * 0.6f)), rgb(255, 240, 200, fade));
    }
    c.fill(ring(m, s * (0.25f + 0.65f * t), s * 0.03f), rgb(255, 200, 90, 0.9f * fade));
    c.fill(circle(m, s * 0.18f * (1 - t)), rgb(255, 255, 255, fade));
    return c;
}

Canvas puff(int f, int n, int size) {
    Canvas c(size, size);
    float t = f / float(n - 1), s = size * 0.5f;
    V2 m{s, s};
    float fade = 1.0f - t;
    for (int i = 0; i < 8; ++i) {
        // The balls drift from 0.15 s to 0.75 s while shrinking to half their radius; each sparkle
        // runs ahead at 1.2 times the ball's distance, ending at 0.9 s.
        V2 d = rotate({s * (0.15f + 0.6f * t), 0}, i * 45.0f + 20);
        c.fill(circle(m + d, s * 0.16f * (1 - 0.5f * t)),
               radial(m + d, s * 0.16f, rgb(255, 255, 255, 0.9f * fade), rgb(220, 230, 255, 0.1f * fade)));
        drawSparkle(c, m + d * 1.2f, s * 0.1f, rgb(255, 250, 200, fade));
    }
    return c;
}

Canvas starBirth(int f, int n, int size) {
    Canvas c(size, size);
    float t = f / float(n - 1), s = size * 0.5f;
    V2 m{s, s};
    // Rises to 1 at t = 0.4, then falls to 0 at the end. With 8 frames the brightest is frame 3: t
    // = 3/7 gives about 0.95.
    float flash = t < 0.4f ? t / 0.4f : 1.0f - (t - 0.4f) / 0.6f;
    c.fill(circle(m, s * 0.95f),
           radial(m, s * 0.95f, rgb(255, 250, 210, 0.9f * flash), rgb(255, 220, 120, 0)));
    drawLightRays(c, m, s * (0.4f + 0.55f * t), 10, rgb(255, 240, 160, 0.6f * flash));
    // Unlike the glow and the rays, the sparkle keeps 0.4 opacity when the flash is 0, so the
    // first and last frames still show it.
    drawSparkle(c, m, s * (0.3f + 0.4f * flash), rgb(255, 255, 255, 0.4f + 0.6f * flash));
    return c;
}

Canvas gift(int f, int n, int size) {
    Canvas c(size, size);
    float s = size * 0.5f;
    // Divides by n, not n - 1, because the wobble loops: frame n would equal frame 0, so the last
    // frame does not repeat the first. With 12 frames each step is 30 degrees, and frame 3 leans
    // the full 9.
    float ph = f / float(n) * 2 * 3.14159265f;
    float rot = 9.0f * std::sin(ph), squash = 1.0f + 0.05f * std::sin(2 * ph);
    // The gift is painted upright on a canvas of its own, then turned and scaled as one picture,
    // so its parts cannot drift apart.
    Canvas g(size, size);
    V2 m{s, s * 1.08f};
    Sdf box = roundRect({m.x, m.y + s * 0.12f}, {s * 0.5f, s * 0.4f}, s * 0.06f);
    Sdf lid = roundRect({m.x, m.y - s * 0.32f}, {s * 0.58f, s * 0.13f}, s * 0.05f);
    g.shadow(unite(box, lid), {0, s * 0.05f}, s * 0.05f, rgb(0, 0, 0, 0.35f));
    // The outline is the silhouette grown by 2.5 px and painted first; the fills after it leave
    // only the rim showing. That width is in pixels and does not scale with size.
    g.fill(grow(unite(box, lid), 2.5f), hex(0x6A0A2A));
    g.fill(box, linear({0, m.y - s * 0.3f}, hex(0xFF7A9A), {0, m.y + s * 0.55f}, hex(0xD81E5A)));
    g.fill(lid, linear({0, m.y - s * 0.45f}, hex(0xFF9AB0), {0, m.y - s * 0.2f}, hex(0xE83A6A)));
    g.fill(unite(roundRect({m.x, m.y + s * 0.05f}, {s * 0.09f, s * 0.52f}, 0),
                 roundRect({m.x, m.y - s * 0.32f}, {s * 0.58f, s * 0.05f}, 0)),
           hex(0xFFE14A));
    Sdf bow = unite(transformed(ellipse({m.x - s * 0.18f, m.y - s * 0.52f}, s * 0.2f, s * 0.11f),
                                {m.x - s * 0.18f, m.y - s * 0.52f}, 20),
                    transformed(ellipse({m.x + s * 0.18f, m.y - s * 0.52f}, s * 0.2f, s * 0.11f),
                                {m.x + s * 0.18f, m.y - s * 0.52f}, -20));
    g.fill(grow(bow, 2), hex(0x8A5A00));
    g.fill(bow, hex(0xFFE14A));
    g.fill(circle({m.x, m.y - s * 0.48f}, s * 0.07f), hex(0xFFC61A));
    g.fill(roundRect({m.x - s * 0.25f, m.y - s * 0.05f}, {s * 0.12f, s * 0.25f}, s * 0.05f),
           Col{1, 1, 1, 0.2f});
    c.drawRotated(g, {s, s}, rot, squash);
    // Drawn on the outer canvas after the turn, so the twinkles stay still while the gift wobbles.
    if (f % 4 == 0) drawSparkle(c, {s * 1.6f, s * 0.45f}, s * 0.1f, Col{1, 1, 1, 1});
    if (f % 4 == 2) drawSparkle(c, {s * 0.4f, s * 0.6f}, s * 0.08f, Col{1, 1, 1, 1});
    return c;
}

Canvas prize(int f, int n, int size) {
    Canvas c(size, size);
    float t = f / float(n - 1), s = size * 0.5f;
    V2 m{s, s};
    // Full strength until t = 0.7, then down to 0 at the end; t = 0.85 gives 0.5.
    float fade = t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f;
    // The square root makes the rays shoot out ahead of the ring: at t = 0.25 they reach 0.625 s
    // and the ring only 0.375 s.
    drawLightRays(c, m, s * (0.3f + 0.65f * std::sqrt(t)), 16, rgb(255, 235, 150, 0.7f * fade));
    c.fill(ring(m, s * (0.2f + 0.7f * t), s * 0.025f), rgb(255, 255, 220, 0.9f * fade));
    for (int i = 0; i < 10; ++i) {
        V2 d = rotate({s * (0.2f + 0.7f * t), 0}, i * 36.0f + 10);
        drawSparkle(c, m + d, s * 0.08f, rgb(255, 250, 200, fade));
    }
    return c;
}

}  // namespace

// The gift's row alone sets the flag to true, and its painter is the one whose motion closes into
// a cycle; the others play from t = 0 to 1 once.
void addAnimations(Manifest& m) {
    m.animations.push_back({"anim1", "Export/anim10", false, 0.05f, 10, 160, knifeBurst});
    m.animations.push_back({"Disapper", "Export/Disapper0", false, 0.05f, 8, 128, puff});
    m.animations.push_back({"Birth", "Export/Birth0", false, 0.05f, 8, 128, starBirth});
    m.animations.push_back({"GiftAnimation", "Export/GiftAnimation0", true, 0.08f, 12, 160, gift});
    m.animations.push_back({"PrizeFX", "Export/PrizeFX0", false, 0.06f, 12, 256, prize});
}

}  // namespace assetgen
