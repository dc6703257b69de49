/*
 * Paints the interface parts as layered distance shapes: text styles, badges, button plates,
 * icons, panels and ribbons. The drawing functions mostly work back to front, with a shadow, a
 * grown darker copy that stays visible as a rim, a gradient fill and then highlights, so changing
 * the order of the fills would hide layers. Measures are derived from the size or radius passed
 * in, often with a lower limit so that thin rims survive at small sizes. Canvas y grows downward,
 * so a smaller y is higher up. The canvas is the only thing changed; no state is kept between
 * calls.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Art.h"

namespace assetgen {

// The base of the other styles. The outline is 11% of the text size but at least 2 pixels: size 40
// gives 4.4, and sizes below about 18 all get 2.
TextStyle bannerStyle(float size) {
    TextStyle s;
    s.size = size;
    s.outlineWidth = std::max(2.0f, size * 0.11f);
    return s;
}
TextStyle coolStyle(float size) {
    TextStyle s = bannerStyle(size);
    s.top = hex(0xFFFFFF);
    s.bottom = hex(0x7FE0FF);
    s.outline = hex(0x123E7A);
    return s;
}
TextStyle warmStyle(float size) {
    TextStyle s = bannerStyle(size);
    s.top = hex(0xFFD0A0);
    s.bottom = hex(0xFF4A2A);
    s.outline = hex(0x5A0E0A);
    return s;
}
// The given fill is the lower end of the gradient and a lightened copy of it the upper end, so one
// colour is enough to describe the text.
TextStyle plainStyle(float size, Col fill, Col outline) {
    TextStyle s = bannerStyle(size);
    s.top = lighten(fill, 0.35f);
    s.bottom = fill;
    s.outline = outline;
    return s;
}
// Replaces the outline width from bannerStyle with a thinner one, 9% of the size. The lower limit
// of 2 pixels then holds up to about size 22.
TextStyle buttonTextStyle(float size) {
    TextStyle s = bannerStyle(size);
    s.top = hex(0xFFFFFF);
    s.bottom = hex(0xFFF2C8);
    s.outline = rgb(20, 30, 10, 0.8f);
    s.outlineWidth = std::max(2.0f, size * 0.09f);
    s.shadowOffset = {0, 2};
    s.gloss = false;
    return s;
}

// The glow goes down first so that the two thin crossing diamonds stay crisp on top of it. Each
// diamond is r long on both sides of the centre and only 0.16 r wide.
void drawSparkle(Canvas& cv, V2 c, float r, Col col) {
    cv.glow(circle(c, r * 0.35f), r * 0.5f, withAlpha(col, col.a * 0.6f));
    Sdf s = unite(polygon({{c.x, c.y - r}, {c.x + r * 0.16f, c.y}, {c.x, c.y + r}, {c.x - r * 0.16f, c.y}}),
                  polygon({{c.x - r, c.y}, {c.x, c.y - r * 0.16f}, {c.x + r, c.y}, {c.x, c.y + r * 0.16f}}));
    cv.fill(s, col);
}

void drawStar(Canvas& cv, V2 c, float r, Col fill, Col outline, bool shine) {
    Sdf s = grow(grow(star(c, 5, r, r * 0.48f), -r * 0.06f), r * 0.06f);
    cv.shadow(s, {0, r * 0.08f}, r * 0.1f, rgb(0, 0, 0, 0.35f));
    // The outline is the same star grown by a tenth of r, at least 1.5 pixels. It is filled before
    // the star itself, so only the rim remains visible.
    cv.fill(grow(s, std::max(1.5f, r * 0.1f)), outline);
    cv.fill(s, linear({c.x, c.y - r}, lighten(fill, 0.45f), {c.x, c.y + r}, darken(fill, 0.2f)));
    if (shine) {
        Sdf inner = grow(star({c.x, c.y + r * 0.04f}, 5, r * 0.55f, r * 0.26f), 0);
        cv.fill(inner, Col{1, 1, 1, 0.28f});
        // Cut with the star so that the small highlight cannot spill over its edge.
        cv.fill(intersect(s, ellipse({c.x - r * 0.22f, c.y - r * 0.3f}, r * 0.2f, r * 0.1f)),
                Col{1, 1, 1, 0.7f});
    }
}

void drawLightRays(Canvas& cv, V2 c, float r, int rays, Col col) {
    for (int i = 0; i < rays; ++i) {
        float a = 360.0f * i / rays;
        // Each ray fills 45% of its share of the circle. With 12 rays the share is 30 degrees and
        // the ray reaches 6.75 degrees to either side of its axis, leaving a gap of 16.5 degrees.
        V2 d0 = rotate({r, 0}, a - 180.0f / rays * 0.45f), d1 = rotate({r, 0}, a + 180.0f / rays * 0.45f);
        Sdf ray = polygon({c, c + d0, c + d1});
        // The colour fades to nothing at distance r, which hides the straight outer edge of the
        // triangle.
        cv.fill(ray, radial(c, r, col, withAlpha(col, 0.0f)));
    }
}

void drawOffSlash(Canvas& cv, V2 c, float size) {
    float r = size * 0.42f;
    // The ends lie 0.7 r out on both axes, about 0.99 r from the centre, so the slash meets the
    // ring. The two are joined before filling, and so share one rim and one gradient.
    Sdf slash = segment({c.x - r * 0.7f, c.y - r * 0.7f}, {c.x + r * 0.7f, c.y + r * 0.7f}, size * 0.06f);
    Sdf ringS = ring(c, r, size * 0.055f);
    Sdf both = unite(slash, ringS);
    cv.fill(grow(both, 2.0f), hex(0x5A0A0A));
    cv.fill(both, linear({c.x, c.y - r}, hex(0xFF6A5A), {c.x, c.y + r}, hex(0xD81E1E)));
}

// Fills the canvas with a button plate and returns its centre, which is where a caller should put
// a label or icon: a pressed plate sits 2 pixels lower.
V2 drawPlate(Canvas& cv, const Plate& p) {
    float m = 4;  // room for the shadow
    float lift = p.pressed ? 2.0f : 0.0f;
    // The extra 3 pixels are for the lower rim. On a canvas 60 high, h is 49: the plate covers
    // rows 4 to 53, the rim reaches 56, and 4 are left for the shadow.
    float w = cv.w() - 2 * m, h = cv.h() - 2 * m - 3;
    V2 c = {cv.w() * 0.5f, m + h * 0.5f + lift};
    Col base = p.base;
    if (p.disabled) {
        // Weighted brightness of the base colour. A disabled plate moves most of the way to that
        // grey but keeps a trace of its own hue.
        float g = base.r * 0.3f + base.g * 0.59f + base.b * 0.11f;
        base = mix(base, Col{g, g, g, 1}, 0.85f);
    }
    if (p.pressed) base = darken(base, 0.18f);
    // The plate's outline at a given centre, grown or shrunk by grow_. A round plate takes the
    // shorter side so the circle fits, and the corner radius changes with the size so that rims
    // keep an even width.
    auto shape = [&](V2 cc, float grow_) {
        if (p.round) return circle(cc, std::min(w, h) * 0.5f + grow_);
        return roundRect(cc, {w * 0.5f + grow_, h * 0.5f + grow_}, p.radius + grow_);
    };
    Sdf outer = shape(c, 0);
    // Shadow, then the darker lower rim that gives the plate its thickness.
    cv.shadow(outer, {0, p.pressed ? 2.0f : 4.0f}, 4, rgb(0, 0, 0, 0.35f));
    // A pressed plate loses this thickness, which together with the lower centre makes it look
    // pushed in.
    if (!p.pressed) cv.fill(shape({c.x, c.y + 3}, 0), darken(base, 0.5f));
    cv.fill(outer, darken(base, 0.55f));
    Sdf face = shape(c, -2.5f);
    float top = c.y - h * 0.5f, bottom = c.y + h * 0.5f;
    cv.fill(face, linear({c.x, top}, lighten(base, 0.35f), {c.x, bottom}, darken(base, 0.12f)));
    // Gloss: a soft white band over the upper half.
    Sdf gloss = intersect(shape(c, -5), [=](V2 q) { return q.y - (top + h * 0.47f); });
    // The gradient ends at the same height, 47% of the plate, at which the gloss shape is cut off.
    cv.fill(gloss, linear({c.x, top}, Col{1, 1, 1, 0.55f}, {c.x, top + h * 0.47f}, Col{1, 1, 1, 0.08f}));
    return c;
}

// Draws an icon of full size s around c. The shapes are given in parts of r, half of that size, so
// that an icon keeps its proportions at any scale.
void drawIcon(Canvas& cv, Icon icon, V2 c, float s, Col col) {
    Col edge = rgb(0, 0, 0, 0.35f);
    // Shadow, dark rim and fill for one joined shape. Parts must be united before this call, or
    // each would get a rim running across its neighbour. It reads col by reference, so an icon
    // with a colour of its own changes col first.
    auto put = [&](const Sdf& shape) {
        cv.shadow(shape, {0, s * 0.04f}, s * 0.03f, edge);
        cv.fill(grow(shape, std::max(1.2f, s * 0.04f)), rgb(30, 30, 30, 0.55f));
        cv.fill(shape, col);
    };
    float r = s * 0.5f;
    switch (icon) {
        case Icon::Play:
            put(grow(polygon({{c.x - r * 0.45f, c.y - r * 0.6f},
                              {c.x + r * 0.65f, c.y},
                              {c.x - r * 0.45f, c.y + r * 0.6f}}),
                     -r * 0.05f));
            break;
        case Icon::Home: {
            Sdf roof = polygon({{c.x - r * 0.8f, c.y - r * 0.05f},
                                {c.x, c.y - r * 0.8f},
                                {c.x + r * 0.8f, c.y - r * 0.05f}});
            Sdf house = roundRect({c.x, c.y + r * 0.3f}, {r * 0.55f, r * 0.42f}, r * 0.05f);
            Sdf door = roundRect({c.x, c.y + r * 0.47f}, {r * 0.16f, r * 0.26f}, r * 0.05f);
            // The door is cut out after roof and house are joined, so the opening goes through
            // both.
            put(subtract(unite(grow(roof, r * 0.04f), house), door));
            break;
        }
        case Icon::Replay: {
            // The arc leaves a gap of 80 degrees. Its end at -60 degrees is up and to the right
            // because y grows downward, and the arrow head is built around that point.
            Sdf a = arc(c, r * 0.55f, r * 0.14f, -60, 220);
            V2 tip = {c.x + r * 0.55f * std::cos(-60 * 3.14159f / 180),
                      c.y + r * 0.55f * std::sin(-60 * 3.14159f / 180)};
            Sdf head = polygon({{tip.x - r * 0.38f, tip.y - r * 0.12f},
                                {tip.x + r * 0.22f, tip.y - r * 0.3f},
                                {tip.x + r * 0.12f, tip.y + r * 0.34f}});
            put(unite(a, head));
            break;
        }
        case Icon::Next:
        case Icon::Back: {
            // Mirrors the arrow: each x offset is multiplied by dir, so both directions share one
            // set of numbers.
            float dir = icon == Icon::Next ? 1.0f : -1.0f;
            Sdf shaft = roundRect({c.x - dir * r * 0.15f, c.y}, {r * 0.4f, r * 0.17f}, r * 0.05f);
            Sdf head = polygon({{c.x + dir * r * 0.1f, c.y - r * 0.55f},
                                {c.x + dir * r * 0.72f, c.y},
                                {c.x + dir * r * 0.1f, c.y + r * 0.55f}});
            put(grow(grow(unite(shaft, head), -r * 0.04f), r * 0.04f));
            break;
        }
        case Icon::Close:
            put(unite(
                segment({c.x - r * 0.45f, c.y - r * 0.45f}, {c.x + r * 0.45f, c.y + r * 0.45f}, r * 0.15f),
                segment({c.x + r * 0.45f, c.y - r * 0.45f}, {c.x - r * 0.45f, c.y + r * 0.45f}, r * 0.15f)));
            break;
        case Icon::Music: {
            Sdf n1 = ellipse({c.x - r * 0.38f, c.y + r * 0.42f}, r * 0.22f, r * 0.17f);
            Sdf n2 = ellipse({c.x + r * 0.38f, c.y + r * 0.3f}, r * 0.22f, r * 0.17f);
            Sdf st1 = roundRect({c.x - r * 0.2f, c.y - r * 0.05f}, {r * 0.06f, r * 0.46f}, 1);
            Sdf st2 = roundRect({c.x + r * 0.56f, c.y - r * 0.17f}, {r * 0.06f, r * 0.46f}, 1);
            Sdf beam = polygon({{c.x - r * 0.26f, c.y - r * 0.52f},
                                {c.x + r * 0.62f, c.y - r * 0.66f},
                                {c.x + r * 0.62f, c.y - r * 0.42f},
                                {c.x - r * 0.26f, c.y - r * 0.28f}});
            put(unite(unite(unite(n1, n2), unite(st1, st2)), beam));
            break;
        }
        case Icon::Sound: {
            Sdf box = roundRect({c.x - r * 0.5f, c.y}, {r * 0.18f, r * 0.22f}, r * 0.04f);
            Sdf cone = polygon({{c.x - r * 0.45f, c.y - r * 0.2f},
                                {c.x - r * 0.05f, c.y - r * 0.55f},
                                {c.x - r * 0.05f, c.y + r * 0.55f},
                                {c.x - r * 0.45f, c.y + r * 0.2f}});
            // Both sound waves are centred on the wide end of the cone, with radii 0.3 r and 0.58
            // r.
            Sdf w1 = arc({c.x - r * 0.05f, c.y}, r * 0.3f, r * 0.07f, -45, 45);
            Sdf w2 = arc({c.x - r * 0.05f, c.y}, r * 0.58f, r * 0.07f, -50, 50);
            put(unite(unite(box, cone), unite(w1, w2)));
            break;
        }
        case Icon::Pause:
            put(unite(roundRect({c.x - r * 0.25f, c.y}, {r * 0.14f, r * 0.5f}, r * 0.06f),
                      roundRect({c.x + r * 0.25f, c.y}, {r * 0.14f, r * 0.5f}, r * 0.06f)));
            break;
        case Icon::Crown: {
            Sdf crown = polygon({{c.x - r * 0.7f, c.y + r * 0.45f},
                                 {c.x - r * 0.75f, c.y - r * 0.35f},
                                 {c.x - r * 0.35f, c.y + r * 0.02f},
                                 {c.x, c.y - r * 0.6f},
                                 {c.x + r * 0.35f, c.y + r * 0.02f},
                                 {c.x + r * 0.75f, c.y - r * 0.35f},
                                 {c.x + r * 0.7f, c.y + r * 0.45f}});
            Sdf all = unite(
                unite(grow(grow(crown, -r * 0.05f), r * 0.05f), circle({c.x, c.y - r * 0.66f}, r * 0.1f)),
                unite(circle({c.x - r * 0.78f, c.y - r * 0.42f}, r * 0.1f),
                      circle({c.x + r * 0.78f, c.y - r * 0.42f}, r * 0.1f)));
            Col saved = col;
            // The crown is gold whatever colour the caller passed; put picks this up through its
            // reference to col.
            col = hex(0xFFD23A);
            put(all);
            // Filled directly and after put, so the jewel lies on top and has no rim or shadow.
            cv.fill(circle({c.x, c.y + r * 0.18f}, r * 0.1f), hex(0xE8283A));
            col = saved;
            break;
        }
        case Icon::Share: {
            V2 a = {c.x + r * 0.45f, c.y - r * 0.45f}, b = {c.x - r * 0.45f, c.y},
               d = {c.x + r * 0.45f, c.y + r * 0.45f};
            put(unite(unite(unite(circle(a, r * 0.2f), circle(b, r * 0.2f)), circle(d, r * 0.2f)),
                      unite(segment(a, b, r * 0.08f), segment(b, d, r * 0.08f))));
            break;
        }
        case Icon::Rate: {
            Col saved = col;
            col = hex(0xFFD23A);
            put(grow(grow(star(c, 5, r * 0.8f, r * 0.38f), -r * 0.06f), r * 0.06f));
            col = saved;
            break;
        }
        case Icon::Video: {
            Sdf body = roundRect({c.x - r * 0.15f, c.y}, {r * 0.5f, r * 0.38f}, r * 0.12f);
            Sdf lens = polygon({{c.x + r * 0.3f, c.y - r * 0.08f},
                                {c.x + r * 0.8f, c.y - r * 0.38f},
                                {c.x + r * 0.8f, c.y + r * 0.38f},
                                {c.x + r * 0.3f, c.y + r * 0.08f}});
            Sdf tri = polygon({{c.x - r * 0.32f, c.y - r * 0.2f},
                               {c.x + 0.05f * r, c.y},
                               {c.x - r * 0.32f, c.y + r * 0.2f}});
            put(subtract(unite(body, lens), tri));
            break;
        }
        case Icon::SignIn: {
            Sdf head = circle({c.x, c.y - r * 0.3f}, r * 0.26f);
            // The shoulders are an ellipse cut flat at 0.6 r below the centre; the half plane is
            // negative, meaning inside, above that line.
            Sdf body = intersect(ellipse({c.x, c.y + r * 0.48f}, r * 0.55f, r * 0.42f),
                                 [=](V2 q) { return q.y - (c.y + r * 0.6f); });
            put(unite(head, body));
            break;
        }
        case Icon::Check:
            put(unite(
                segment({c.x - r * 0.5f, c.y}, {c.x - r * 0.12f, c.y + r * 0.38f}, r * 0.15f),
                segment({c.x - r * 0.12f, c.y + r * 0.38f}, {c.x + r * 0.55f, c.y - r * 0.42f}, r * 0.15f)));
            break;
        case Icon::Lock: {
            // From 180 to 360 degrees is the upper half, as y grows downward. The legs stand at
            // the same 0.3 r to each side and carry the arc's ends into the body.
            Sdf shackle = arc({c.x, c.y - r * 0.15f}, r * 0.3f, r * 0.09f, 180, 360);
            Sdf legs = unite(roundRect({c.x - r * 0.3f, c.y - r * 0.02f}, {r * 0.09f, r * 0.15f}, 1),
                             roundRect({c.x + r * 0.3f, c.y - r * 0.02f}, {r * 0.09f, r * 0.15f}, 1));
            Sdf body = roundRect({c.x, c.y + r * 0.3f}, {r * 0.5f, r * 0.36f}, r * 0.1f);
            Col saved = col;
            col = hex(0xFFD23A);
            put(unite(unite(shackle, legs), body));
            cv.fill(unite(circle({c.x, c.y + r * 0.24f}, r * 0.09f),
                          roundRect({c.x, c.y + r * 0.38f}, {r * 0.04f, r * 0.12f}, 1)),
                    hex(0x6A4200));
            col = saved;
            break;
        }
        case Icon::Gift: {
            Sdf box = roundRect({c.x, c.y + r * 0.2f}, {r * 0.55f, r * 0.42f}, r * 0.06f);
            Sdf lid = roundRect({c.x, c.y - r * 0.25f}, {r * 0.65f, r * 0.14f}, r * 0.05f);
            Col saved = col;
            col = hex(0xFF4F6A);
            put(unite(box, lid));
            // The ribbon and bow are painted after put, over the finished box and lid, so that no
            // dark rim separates them from the box.
            cv.fill(unite(roundRect({c.x, c.y + r * 0.05f}, {r * 0.1f, r * 0.6f}, 0),
                          roundRect({c.x, c.y - r * 0.25f}, {r * 0.65f, r * 0.06f}, 0)),
                    hex(0xFFE14A));
            cv.fill(unite(ellipse({c.x - r * 0.22f, c.y - r * 0.5f}, r * 0.2f, r * 0.12f),
                          ellipse({c.x + r * 0.22f, c.y - r * 0.5f}, r * 0.2f, r * 0.12f)),
                    hex(0xFFE14A));
            col = saved;
            break;
        }
        case Icon::Menu:
            put(unite(unite(roundRect({c.x, c.y - r * 0.4f}, {r * 0.55f, r * 0.1f}, r * 0.08f),
                            roundRect({c.x, c.y}, {r * 0.55f, r * 0.1f}, r * 0.08f)),
                      roundRect({c.x, c.y + r * 0.4f}, {r * 0.55f, r * 0.1f}, r * 0.08f)));
            break;
        case Icon::Slice: {
            Sdf blade = polygon({{c.x - r * 0.7f, c.y + r * 0.5f},
                                 {c.x + r * 0.6f, c.y - r * 0.7f},
                                 {c.x + r * 0.35f, c.y - r * 0.1f},
                                 {c.x - r * 0.5f, c.y + r * 0.65f}});
            put(blade);
            break;
        }
    }
}

// c is the centre and half holds the half sizes. The frame takes 12 pixels on every side, so both
// half sizes must be larger than that.
void drawPanel(Canvas& cv, V2 c, V2 half, Col frame, Col inner, float radius) {
    Sdf outer = roundRect(c, half, radius);
    cv.shadow(outer, {0, 6}, 8, rgb(0, 0, 0, 0.4f));
    cv.fill(grow(outer, 2.5f), darken(frame, 0.6f));
    cv.fill(outer,
            linear({c.x, c.y - half.y}, lighten(frame, 0.3f), {c.x, c.y + half.y}, darken(frame, 0.15f)));
    Sdf in = roundRect(c, {half.x - 12, half.y - 12}, std::max(4.0f, radius - 10));
    cv.fill(grow(in, 2.0f), darken(frame, 0.45f));
    cv.fill(in, linear({c.x, c.y - half.y}, lighten(inner, 0.25f), {c.x, c.y + half.y}, inner));
    // Faint candy stripes and an inner shadow under the frame give the card some depth.
    float stripe = 22;
    cv.fill(in, [=](V2 q) {
        // x + y is constant along a diagonal, which slants the stripes. The added 4000 keeps the
        // sum positive, since fmod keeps the sign of a negative input. A sum of 10 becomes 4010,
        // leaves 6 of the 44 pixel period, and falls in the white half.
        float u = std::fmod(q.x + q.y + 4000.0f, stripe * 2) / (stripe * 2);
        return Col{1, 1, 1, u < 0.5f ? 0.22f : 0.0f};
    });
    cv.fill(in, [=](V2 q) {
        // Runs from 0 at the inner card's top edge to 1 at 18 pixels below it, so the shade fades
        // from 0.14 to nothing; the clamp keeps it at nothing further down.
        float d = (q.y - (c.y - half.y + 12)) / 18.0f;
        return Col{0.3f, 0.2f, 0.1f, 0.14f * std::clamp(1.0f - d, 0.0f, 1.0f)};
    });
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            // The studs sit 7 pixels in from both edges, within the 12 pixel frame.
            V2 at{c.x + sx * (half.x - 7), c.y + sy * (half.y - 7)};
            cv.fill(circle(at, 3.2f), radial({at.x - 1, at.y - 1}, 4, hex(0xFFF6C0), hex(0xC88A10)));
        }
    // A soft light rim along the frame's top edge.
    cv.fill(intersect(roundRect({c.x, c.y - half.y + 6}, {half.x - radius, 2.0f}, 2), outer),
            Col{1, 1, 1, 0.45f});
}

void drawRibbon(Canvas& cv, V2 c, float w, float h, Col col, const std::string& text, float textSize) {
    float hw = w * 0.5f, hh = h * 0.5f;
    Col back = darken(col, 0.35f);
    for (int side = -1; side <= 1; side += 2) {
        // Each tail starts 10 pixels inside the band and reaches 0.45 h beyond it; side mirrors
        // the points. With w 200 and h 40 the tail runs from 90 to 118 off the centre, with its
        // notch at 106.
        float x0 = c.x + side * (hw - 10), x1 = c.x + side * (hw + h * 0.45f);
        Sdf tail = polygon({{x0, c.y - hh + 10},
                            {x1, c.y - hh + 10},
                            {x1 - side * h * 0.3f, c.y + 6},
                            {x1, c.y + hh + 10},
                            {x0, c.y + hh + 10}});
        cv.fill(grow(tail, 2), darken(col, 0.7f));
        cv.fill(tail, back);
    }
    // The band comes after the tails so that it covers their inner ends.
    Sdf band = roundRect(c, {hw, hh}, 8);
    cv.shadow(band, {0, 4}, 5, rgb(0, 0, 0, 0.35f));
    cv.fill(grow(band, 2.5f), darken(col, 0.65f));
    cv.fill(band, linear({c.x, c.y - hh}, lighten(col, 0.3f), {c.x, c.y + hh}, darken(col, 0.1f)));
    cv.fill(roundRect({c.x, c.y - hh * 0.55f}, {hw - 6, hh * 0.3f}, 6), Col{1, 1, 1, 0.22f});
    // The text shrinks to leave 10 pixels free at each end of the band; an empty text draws a bare
    // ribbon.
    if (!text.empty()) drawText(cv, text, {c.x, c.y}, buttonTextStyle(textSize), w - 20);
}

}  // namespace assetgen
