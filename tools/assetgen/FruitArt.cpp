/*
 * Paints the fruit, bombs and other board pieces, and turns a kind number into the piece and its
 * colours. Each picture is laid out in a unit frame around its centre, built up as signed-distance
 * shapes, and painted back to front on the caller's canvas: shadow or glow, a wider dark copy as
 * outline, the body, then details and shine. Later paint covers earlier paint, so the order of the
 * calls is part of the drawing. The bomb and super variants paint their surroundings around a
 * smaller drawFruit, and fruitHalf cuts up a finished one. Nothing is remembered between calls;
 * the result depends on the arguments and on what the canvas already holds.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Art.h"

namespace assetgen {

namespace {

// Unit frame of one fruit: x, y in units of the fruit's size around its centre.
struct U {
    V2 c;
    float s;
    // Positions go through p and lengths through r; mixing them up would add the centre to a
    // length. With the centre at (100, 100) and a size of 200, p(-0.16, -0.2) is (68, 60) and
    // r(0.05) is 10. As y runs down, a negative y lies above the centre.
    V2 p(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
    float r(float v) const { return v * s; }
};

Sdf rounded(Sdf shape, float r) {
    return grow(grow(shape, -r), r);
}

// The outline takes 4.5 % of the size but at least 1.6 px, so that it does not fade out on small
// pictures. The floor applies below about 36 px: a size of 20 would give 0.9 and gets 1.6, a size
// of 200 gets 9.
float outlineWidth(float s) {
    return std::max(1.6f, s * 0.045f);
}

// Outline, soft ground shadow and a shaded body lit from the upper left.
void shadedBody(Canvas& cv, const U& u, const Sdf& body, Col base, float light = 0.45f, float dark = 0.3f) {
    cv.shadow(body, {0, u.r(0.05f)}, u.r(0.07f), rgb(40, 20, 10, 0.35f));
    // The outline is a darkened copy of the body, grown by the outline's width. It has to be
    // filled before the body, which then covers all of it but the rim.
    cv.fill(grow(body, outlineWidth(u.s)), darken(base, 0.62f));
    cv.fill(body, radial(u.p(-0.16f, -0.2f), u.r(0.78f), lighten(base, light), darken(base, dark)));
}

// The position and radii are in fruit units, the tilt in degrees. The paint fades from alpha at
// the ellipse's top to 0.05 at its bottom, measured straight down whatever the tilt.
void highlight(Canvas& cv, const U& u, const Sdf& body, V2 at, float rx, float ry, float deg = -30,
               float alpha = 0.65f) {
    Sdf h = transformed(ellipse(u.p(at.x, at.y), u.r(rx), u.r(ry)), u.p(at.x, at.y), deg);
    // Clipping to the body shrunk by 0.03 keeps the shine off the outline, even where the ellipse
    // would reach past the edge.
    cv.fill(intersect(h, grow(body, -u.r(0.03f))),
            linear(u.p(at.x, at.y - ry), Col{1, 1, 1, alpha}, u.p(at.x, at.y + ry), Col{1, 1, 1, 0.05f}));
}

// Length and width are the ellipse's radii, so a leaf of length 0.14 is 0.28 from tip to tip. The
// position is the leaf's middle, not the end that meets the stem.
void leaf(Canvas& cv, const U& u, V2 at, float length, float width, float deg, Col col) {
    Sdf l = transformed(ellipse(u.p(at.x, at.y), u.r(length), u.r(width)), u.p(at.x, at.y), deg);
    cv.fill(grow(l, outlineWidth(u.s) * 0.8f), darken(col, 0.6f));
    cv.fill(l,
            linear(u.p(at.x, at.y - width), lighten(col, 0.3f), u.p(at.x, at.y + width), darken(col, 0.15f)));
    // The midrib is turned by the same angle as the leaf. The two factors of 0.8 make it 0.64 of
    // the leaf's radius to each side: 0.09 for a leaf of 0.14, so it stops short of both tips.
    V2 d = rotate({length * 0.8f, 0}, deg);
    cv.fill(segment(u.p(at.x - d.x * 0.8f, at.y - d.y * 0.8f), u.p(at.x + d.x * 0.8f, at.y + d.y * 0.8f),
                    u.r(0.008f)),
            darken(col, 0.35f), 0.7f);
}

// Two capsules along the same line, the dark and wider one first, leave a rim all round, including
// the rounded ends. The half width w is in fruit units.
void stem(Canvas& cv, const U& u, V2 a, V2 b, float w = 0.035f) {
    cv.fill(segment(u.p(a.x, a.y), u.p(b.x, b.y), u.r(w) + outlineWidth(u.s) * 0.8f), hex(0x3A220F));
    cv.fill(segment(u.p(a.x, a.y), u.p(b.x, b.y), u.r(w)), hex(0x8A5A2B));
}

// A flat ellipse makes the shoulders and a triangle the point at y = 0.46. The triangle's upper
// edge, at y = -0.08, lies within the ellipse, so the two join without a gap.
Sdf strawberryBody(const U& u) {
    Sdf top = ellipse(u.p(0, -0.1f), u.r(0.42f), u.r(0.27f));
    Sdf tip = polygon({u.p(-0.41f, -0.08f), u.p(0.41f, -0.08f), u.p(0.03f, 0.46f)});
    return rounded(unite(top, tip), u.r(0.1f));
}
// The box spans y = -0.2 to 0.6 and the circle's centre is at y = -0.2, so their overlap is the
// lower half of the disc: flat on top, its lowest point at 0.32. The whole is then tilted about
// the fruit's centre.
Sdf watermelonBody(const U& u) {
    return transformed(
        intersect(circle(u.p(0, -0.2f), u.r(0.52f)), roundRect(u.p(0, 0.2f), {u.r(0.6f), u.r(0.4f)}, 0)), u.c,
        -12);
}
// A curved banana: an arc whose thickness swells in the middle and tapers to both tips.
Sdf bananaBody(const U& u) {
    // With y down, angles of 35 to 145 degrees are the lower part of the circle, so the fruit
    // hangs like a smile, its lowest centre line at y = 0.12. The range also stays clear of the
    // jump of atan2 at 180 degrees.
    V2 c = u.p(0.0f, -0.48f);
    float r = u.r(0.6f), a0 = 35 * 3.14159265f / 180, a1 = 145 * 3.14159265f / 180, wmax = u.r(0.2f);
    V2 e0 = {c.x + std::cos(a0) * r, c.y + std::sin(a0) * r},
       e1 = {c.x + std::cos(a1) * r, c.y + std::sin(a1) * r};
    // The capture is by value, the frame included, so the shape can outlive this call and its
    // argument.
    return [=](V2 p) {
        V2 q = p - c;
        float a = std::atan2(q.y, q.x);
        if (a >= a0 && a <= a1) {
            float t = (a - a0) / (a1 - a0);
            // The half width goes from 0.02 at the tips (t = 0) to 0.22 in the middle (t = 0.5).
            // The 0.02 equals the radius of the end circles below, so the sides run into the round
            // tips without a step.
            float w = wmax * std::pow(std::sin(3.14159265f * t), 0.55f) + u.r(0.02f);
            return std::fabs(len(q) - r) - w;
        }
        return std::min(len(p - e0), len(p - e1)) - u.r(0.02f);
    };
}
Sdf appleBody(const U& u) {
    // Both circles top out at y = -0.3, but they cross on the axis at about -0.247. That dip is
    // the hollow under the stem.
    Sdf body = unite(unite(circle(u.p(-0.17f, 0.0f), u.r(0.3f)), circle(u.p(0.17f, 0.0f), u.r(0.3f))),
                     ellipse(u.p(0, 0.1f), u.r(0.36f), u.r(0.34f)));
    return rounded(subtract(body, circle(u.p(0, -0.38f), u.r(0.1f))), u.r(0.04f));
}
Sdf pearBody(const U& u) {
    // The four-sided polygon fills the waist between the small upper circle and the large lower
    // one, which would otherwise pinch in where the two meet.
    return rounded(
        unite(unite(circle(u.p(0, -0.18f), u.r(0.2f)), circle(u.p(0, 0.16f), u.r(0.31f))),
              polygon({u.p(-0.18f, -0.2f), u.p(0.18f, -0.2f), u.p(0.3f, 0.12f), u.p(-0.3f, 0.12f)})),
        u.r(0.06f));
}
Sdf lemonBody(const U& u) {
    // The end circles reach x = 0.49 where the ellipse stops at 0.4, which gives the lemon its two
    // nubs.
    Sdf body = ellipse(u.c, u.r(0.4f), u.r(0.31f));
    Sdf tips = unite(circle(u.p(-0.42f, 0.0f), u.r(0.07f)), circle(u.p(0.42f, 0.0f), u.r(0.07f)));
    return transformed(rounded(unite(body, tips), u.r(0.05f)), u.c, -20);
}
Sdf peachBody(const U& u) {
    // Two overlapping circles make the broad cheeks, and the triangle raises the top to a point at
    // y = -0.42, well above the circles' own -0.3.
    return rounded(unite(unite(circle(u.p(-0.12f, 0.04f), u.r(0.34f)), circle(u.p(0.12f, 0.04f), u.r(0.34f))),
                         polygon({u.p(-0.2f, -0.1f), u.p(0.2f, -0.1f), u.p(0.0f, -0.42f)})),
                   u.r(0.08f));
}

void seedsOnStrawberry(Canvas& cv, const U& u, const Sdf& body) {
    for (int row = 0; row < 4; ++row)
        for (int i = -2; i <= 2; ++i) {
            // Odd rows are shifted by half a step, 0.075 of 0.15, so that the seeds sit in a
            // staggered pattern.
            float x = i * 0.15f + (row % 2 ? 0.075f : 0.0f), y = -0.08f + row * 0.12f;
            // The grid is wider than the fruit; a seed is kept only if its centre lies at least
            // 0.07 inside the body. In the last row, at y = 0.28, the place at x = 0.375 is
            // outside the tapering point and is skipped.
            if (body(u.p(x, y)) > -u.r(0.07f)) continue;
            // The tilt grows with the distance from the middle, 12 degrees at x = 0.3, so that the
            // seeds follow the curve of the fruit.
            Sdf seed = transformed(ellipse(u.p(x, y), u.r(0.022f), u.r(0.036f)), u.p(x, y), x * 40);
            cv.fill(seed, hex(0xFFE98A));
        }
}

void drawKiwiFace(Canvas& cv, const U& u) {
    Sdf body = circle(u.c, u.r(0.44f));
    cv.shadow(body, {0, u.r(0.05f)}, u.r(0.07f), rgb(40, 20, 10, 0.35f));
    cv.fill(grow(body, outlineWidth(u.s)), hex(0x3B2410));
    cv.fill(body, radial(u.p(-0.1f, -0.15f), u.r(0.6f), hex(0xA77B4A), hex(0x6E4A26)));
    // The flesh stops at 0.37 inside a skin of 0.44, which leaves a brown ring of 0.07.
    Sdf flesh = circle(u.c, u.r(0.37f));
    cv.fill(flesh, radial(u.c, u.r(0.37f), hex(0xD8F27A), hex(0x5EAF1E)));
    for (int i = 0; i < 24; ++i) {
        V2 d = rotate({0, -0.3f}, i * 15.0f);
        V2 d2 = rotate({0, -0.14f}, i * 15.0f);
        cv.fill(segment(u.p(d2.x, d2.y), u.p(d.x * 0.95f, d.y * 0.95f), u.r(0.01f)), hex(0xF2FFC8), 0.45f);
    }
    for (int i = 0; i < 14; ++i) {
        // Each seed's place and its ellipse turn by the same angle. The ellipse is longest along
        // y, the direction of the starting offset, so every seed points at the centre.
        V2 d = rotate({0, -0.2f}, i * 360.0f / 14 + 6);
        Sdf seed =
            transformed(ellipse(u.p(d.x, d.y), u.r(0.02f), u.r(0.04f)), u.p(d.x, d.y), i * 360.0f / 14 + 6);
        cv.fill(seed, hex(0x1A1408));
    }
    cv.fill(ellipse(u.c, u.r(0.1f), u.r(0.08f)), hex(0xFBFFE6));
    highlight(cv, u, body, {-0.16f, -0.24f}, 0.14f, 0.06f, -35, 0.45f);
}

}  // namespace

// Kinds outside 0 to 9 are clamped rather than rejected: -3 gives Grey and 12 gives Orange. Kinds
// 4 and 8 share the kiwi, so the piece alone does not tell the kind.
Fruit classicFruit(int kind) {
    static const Fruit k[10] = {Fruit::Grey, Fruit::Strawberry, Fruit::Watermelon, Fruit::Banana,
                                Fruit::Kiwi, Fruit::GreenApple, Fruit::Plum,       Fruit::Rainbow,
                                Fruit::Kiwi, Fruit::Orange};
    return k[std::clamp(kind, 0, 9)];
}
// Same clamping as classicFruit but another table: only 0, 1, 2, 3 and 5 agree. Kind 4 is a
// pomegranate here and a kiwi there, so a number must be looked up with the function of its own
// mode.
Fruit sliceFruit(int kind) {
    static const Fruit k[10] = {Fruit::Grey,        Fruit::Strawberry, Fruit::Watermelon, Fruit::Banana,
                                Fruit::Pomegranate, Fruit::GreenApple, Fruit::Mango,      Fruit::DragonFruit,
                                Fruit::Pear,        Fruit::Lemon};
    return k[std::clamp(kind, 0, 9)];
}

// For the watermelon and the kiwi this is the colour of the inside, not of the rind or skin.
// Several pieces, the mango and the key among them, are painted by drawFruit with colours of their
// own, so a change here does not recolour them.
Col fruitColour(Fruit f) {
    switch (f) {
        case Fruit::Grey:
            return hex(0x9AA0A8);
        case Fruit::Strawberry:
            return hex(0xEE2B3B);
        case Fruit::Watermelon:
            return hex(0xF5404F);
        case Fruit::Banana:
            return hex(0xFFD93B);
        case Fruit::Kiwi:
            return hex(0x8BCF2E);
        case Fruit::GreenApple:
            return hex(0x8FD63F);
        case Fruit::Plum:
            return hex(0x8E3FC0);
        case Fruit::Rainbow:
            return hex(0xFF7AD9);
        case Fruit::Orange:
            return hex(0xFF9A1F);
        case Fruit::Pomegranate:
            return hex(0xC8102E);
        case Fruit::Mango:
            return hex(0xFFB02E);
        case Fruit::DragonFruit:
            return hex(0xE8308C);
        case Fruit::Pear:
            return hex(0xBFD84A);
        case Fruit::Lemon:
            return hex(0xFFE83A);
        case Fruit::Peach:
            return hex(0xFF9E80);
        case Fruit::GreenPeach:
            return hex(0x9ED86A);
        case Fruit::IceCrystal:
            return hex(0x8FE3FF);
        case Fruit::Bomb:
            return hex(0x404650);
        case Fruit::Key:
            return hex(0xFFC928);
    }
    // Reached only by a value that is no enumerator. With no default in the switch, a compiler can
    // warn when a new piece has no colour.
    return hex(0xFFFFFF);
}

Col fleshColour(Fruit f) {
    switch (f) {
        case Fruit::Strawberry:
            return hex(0xFF8A8A);
        case Fruit::Watermelon:
            return hex(0xFF5A66);
        case Fruit::Banana:
            return hex(0xFFF3C4);
        case Fruit::Kiwi:
            return hex(0xA8E04A);
        case Fruit::GreenApple:
            return hex(0xF6F4C8);
        case Fruit::Plum:
            return hex(0xF2C14E);
        case Fruit::Orange:
            return hex(0xFFC15A);
        case Fruit::Rainbow:
            return hex(0xFFFFFF);
        // Pieces without a flesh colour of their own, such as the mango and the pear, get a
        // lighter shade of their main colour, so a new fruit works without an entry here.
        default:
            return lighten(fruitColour(f), 0.5f);
    }
}

// The size is nominal: outline, shadow and glow are added around the shape and can pass c ± size /
// 2, so the canvas needs some margin.
void drawFruit(Canvas& cv, Fruit f, V2 c, float size) {
    U u{c, size};
    switch (f) {
        case Fruit::Grey: {
            Sdf body = rounded(polygon({u.p(0, -0.44f), u.p(0.4f, -0.2f), u.p(0.4f, 0.22f), u.p(0, 0.44f),
                                        u.p(-0.4f, 0.22f), u.p(-0.4f, -0.2f)}),
                               u.r(0.12f));
            shadedBody(cv, u, body, hex(0x9CA3AD), 0.5f, 0.35f);
            for (int i = 0; i < 3; ++i) {
                V2 d = rotate({0, -0.12f}, i * 120.0f);
                cv.fill(circle(u.p(d.x, d.y + 0.04f), u.r(0.05f)), hex(0x5E6670));
            }
            highlight(cv, u, body, {-0.14f, -0.22f}, 0.16f, 0.07f);
            stem(cv, u, {0.0f, -0.4f}, {0.04f, -0.5f}, 0.03f);
            leaf(cv, u, {0.15f, -0.47f}, 0.12f, 0.05f, -20, hex(0x8A9A8A));
            break;
        }
        case Fruit::Strawberry: {
            Sdf body = strawberryBody(u);
            shadedBody(cv, u, body, fruitColour(f));
            seedsOnStrawberry(cv, u, body);
            Sdf calyx = star(u.p(0, -0.33f), 5, u.r(0.24f), u.r(0.09f), -90);
            // The star is flattened to 0.55 of its height about its own centre. Its upper point
            // then ends at y = -0.33 - 0.132 = -0.462; unflattened it would reach -0.57. It is
            // painted after the seeds and covers the fruit's top.
            Sdf calyxFlat = transformed(calyx, u.p(0, -0.33f), 0, 1, 0.55f);
            cv.fill(grow(calyxFlat, outlineWidth(u.s)), hex(0x1F4D12));
            cv.fill(calyxFlat, linear(u.p(0, -0.42f), hex(0x7EDB3C), u.p(0, -0.25f), hex(0x2E8A1C)));
            stem(cv, u, {0, -0.36f}, {0.03f, -0.47f}, 0.03f);
            highlight(cv, u, body, {-0.2f, -0.12f}, 0.1f, 0.05f, -40);
            break;
        }
        case Fruit::Watermelon: {
            Sdf body = watermelonBody(u);
            cv.shadow(body, {0, u.r(0.05f)}, u.r(0.07f), rgb(40, 20, 10, 0.35f));
            cv.fill(grow(body, outlineWidth(u.s)), hex(0x144A12));
            cv.fill(body, linear(u.p(0, 0.0f), hex(0x3FAA2A), u.p(0, 0.32f), hex(0x1E6E18)));
            // The same half disc as the body with a smaller radius: 0.52 for the rind, 0.44 for
            // the white and 0.39 for the red. All three share the flat edge and the tilt, so the
            // layers show as bands along the curve only.
            Sdf white = transformed(intersect(circle(u.p(0, -0.2f), u.r(0.44f)),
                                              roundRect(u.p(0, 0.2f), {u.r(0.6f), u.r(0.4f)}, 0)),
                                    u.c, -12);
            cv.fill(white, hex(0xEFFAD8));
            Sdf red = transformed(intersect(circle(u.p(0, -0.2f), u.r(0.39f)),
                                            roundRect(u.p(0, 0.2f), {u.r(0.6f), u.r(0.4f)}, 0)),
                                  u.c, -12);
            cv.fill(red, radial(u.p(0, -0.18f), u.r(0.4f), hex(0xFF7A80), hex(0xE8283A)));
            const V2 seeds[] = {{-0.2f, -0.08f}, {0.0f, -0.06f}, {0.2f, -0.1f},
                                {-0.1f, 0.06f},  {0.1f, 0.05f},  {0.0f, 0.14f}};
            for (V2 s : seeds) {
                // The table holds the seeds for an untilted slice; turning them by the slice's own
                // angle keeps them in place on the flesh.
                V2 q = rotate(s, -12);
                cv.fill(transformed(ellipse(u.p(q.x, q.y), u.r(0.025f), u.r(0.04f)), u.p(q.x, q.y), -12),
                        hex(0x1B1010));
            }
            Sdf top = transformed(roundRect(u.p(0, -0.19f), {u.r(0.5f), u.r(0.012f)}, 0), u.c, -12);
            // The strip along the cut is clipped to the red flesh, so the rind's ends get no
            // shine.
            cv.fill(intersect(top, red), Col{1, 1, 1, 0.5f});
            break;
        }
        case Fruit::Banana: {
            Sdf body = transformed(bananaBody(u), u.c, -12);
            shadedBody(cv, u, body, fruitColour(f), 0.4f, 0.2f);
            Sdf ridge = transformed(arc(u.p(0.0f, -0.48f), u.r(0.55f), u.r(0.012f), 50, 130), u.c, -12);
            cv.fill(intersect(ridge, grow(body, -u.r(0.02f))), hex(0xD89A12), 0.8f);
            // These are the ends of the arc in bananaBody, worked out again from its centre (0,
            // -0.48), radius 0.6, angles 145 and 35 and the tilt of -12. A change to the body's
            // arc must be repeated here, or the dark tip and the stem come away from the fruit.
            V2 tipA = rotate(
                {0.6f * std::cos(145 * 3.14159f / 180), -0.48f + 0.6f * std::sin(145 * 3.14159f / 180)}, -12);
            V2 tipB = rotate(
                {0.6f * std::cos(35 * 3.14159f / 180), -0.48f + 0.6f * std::sin(35 * 3.14159f / 180)}, -12);
            cv.fill(circle(u.p(tipA.x, tipA.y), u.r(0.035f)), hex(0x5A3A14));
            stem(cv, u, {tipB.x, tipB.y}, {tipB.x + 0.07f, tipB.y - 0.09f}, 0.035f);
            highlight(cv, u, body, {-0.08f, 0.06f}, 0.2f, 0.035f, -18, 0.6f);
            break;
        }
        case Fruit::Kiwi:
            drawKiwiFace(cv, u);
            break;
        case Fruit::GreenApple: {
            Sdf body = appleBody(u);
            shadedBody(cv, u, body, fruitColour(f));
            stem(cv, u, {0, -0.3f}, {0.04f, -0.48f});
            leaf(cv, u, {0.16f, -0.42f}, 0.14f, 0.06f, -25, hex(0x3FA52A));
            highlight(cv, u, body, {-0.2f, -0.12f}, 0.12f, 0.07f, -40);
            cv.fill(transformed(ellipse(u.p(0.18f, 0.22f), u.r(0.08f), u.r(0.04f)), u.p(0.18f, 0.22f), -40),
                    hex(0xF2FF9A), 0.35f);
            break;
        }
        case Fruit::Plum: {
            Sdf body = transformed(ellipse(u.p(0, 0.04f), u.r(0.34f), u.r(0.43f)), u.c, 12);
            shadedBody(cv, u, body, fruitColour(f), 0.4f, 0.35f);
            // The circle's centre is to the right, so the arc bows to the left, to x = -0.02 at
            // its middle. It gets the body's tilt of 12 degrees to stay in line with it.
            Sdf cleft = transformed(arc(u.p(0.32f, 0.04f), u.r(0.34f), u.r(0.012f), 150, 210), u.c, 12);
            cv.fill(intersect(cleft, body), hex(0x4A1670), 0.8f);
            stem(cv, u, {0.02f, -0.36f}, {0.08f, -0.5f}, 0.03f);
            cv.fill(intersect(body, circle(u.p(-0.14f, -0.18f), u.r(0.18f))), Col{0.85f, 0.8f, 1.0f, 0.25f});
            highlight(cv, u, body, {-0.14f, -0.18f}, 0.1f, 0.06f, -50);
            break;
        }
        case Fruit::Rainbow: {
            Sdf body = circle(u.c, u.r(0.44f));
            cv.shadow(body, {0, u.r(0.05f)}, u.r(0.07f), rgb(40, 20, 60, 0.35f));
            cv.glow(body, u.r(0.12f), rgb(255, 255, 255, 0.35f));
            cv.fill(grow(body, outlineWidth(u.s)), hex(0x3A1A5A));
            static const uint32_t bands[] = {0xFF3B5C, 0xFF9A1F, 0xFFE83A, 0x4CD964,
                                             0x2EC5FF, 0x5B6BFF, 0xC04CFF};
            for (int i = 0; i < 7; ++i) {
                float off = -0.5f + i * 0.15f;
                // Each band is 0.16 high on a step of 0.15, and the overlap of 0.01 keeps the soft
                // edges from showing a seam. Together they run from -0.505 to 0.555, which covers
                // the ball of radius 0.44 at any tilt.
                Sdf band = transformed(roundRect(u.p(0, off + 0.075f), {u.r(0.6f), u.r(0.08f)}, 0), u.c, -30);
                cv.fill(intersect(band, body), hex(bands[i]));
            }
            // The shading is translucent, light to dark, so that the bands below stay visible; the
            // opaque body paint of shadedBody would hide them.
            cv.fill(body,
                    radial(u.p(-0.15f, -0.18f), u.r(0.6f), Col{1, 1, 1, 0.35f}, Col{0.1f, 0, 0.2f, 0.35f}));
            highlight(cv, u, body, {-0.15f, -0.22f}, 0.18f, 0.09f, -35, 0.85f);
            drawSparkle(cv, u.p(0.22f, 0.18f), u.r(0.1f), Col{1, 1, 1, 0.95f});
            break;
        }
        case Fruit::Orange: {
            Sdf body = circle(u.p(0, 0.03f), u.r(0.42f));
            shadedBody(cv, u, body, fruitColour(f), 0.45f, 0.3f);
            for (int i = 0; i < 30; ++i) {
                // A sunflower pattern: steps of the golden angle with a square-root radius spread
                // the pores evenly. The radius runs from about 0.09 to 0.38, inside the fruit's
                // 0.42.
                float a = i * 137.5f, r = 0.05f + 0.33f * std::sqrt((i + 0.5f) / 30.0f);
                V2 d = rotate({r, 0}, a);
                cv.fill(circle(u.p(d.x, d.y + 0.03f), u.r(0.012f)), hex(0xC8600A), 0.35f);
            }
            cv.fill(star(u.p(0.0f, -0.36f), 5, u.r(0.06f), u.r(0.025f)), hex(0x2E6A12));
            leaf(cv, u, {0.14f, -0.43f}, 0.15f, 0.065f, -20, hex(0x3FA52A));
            highlight(cv, u, body, {-0.16f, -0.16f}, 0.13f, 0.07f, -40);
            break;
        }
        case Fruit::Pomegranate: {
            Sdf crown = polygon({u.p(-0.12f, -0.3f), u.p(-0.14f, -0.46f), u.p(-0.05f, -0.38f), u.p(0, -0.48f),
                                 u.p(0.05f, -0.38f), u.p(0.14f, -0.46f), u.p(0.12f, -0.3f)});
            // The crown is joined to the ball before shading, so one outline goes round both. Its
            // base at y = -0.3 lies inside the ball, which leaves no gap between them.
            Sdf body = rounded(unite(circle(u.p(0, 0.05f), u.r(0.39f)), crown), u.r(0.015f));
            shadedBody(cv, u, body, fruitColour(f), 0.4f, 0.35f);
            cv.fill(intersect(crown, body), hex(0x7A0A1C), 0.5f);
            for (int i = 0; i < 6; ++i) {
                V2 d = rotate({0.2f, 0}, i * 60.0f + 20);
                cv.fill(circle(u.p(d.x * 0.9f, d.y * 0.8f + 0.1f), u.r(0.03f)), hex(0xFF8AA0), 0.35f);
            }
            highlight(cv, u, body, {-0.16f, -0.1f}, 0.13f, 0.07f, -40);
            break;
        }
        case Fruit::Mango: {
            Sdf body = transformed(rounded(unite(ellipse(u.p(0, 0.02f), u.r(0.38f), u.r(0.31f)),
                                                 circle(u.p(0.18f, -0.08f), u.r(0.24f))),
                                           u.r(0.03f)),
                                   u.c, 35);
            cv.shadow(body, {0, u.r(0.05f)}, u.r(0.07f), rgb(40, 20, 10, 0.35f));
            cv.fill(grow(body, outlineWidth(u.s)), hex(0x6A3408));
            // The skin runs from red at the upper right to yellow at the lower left, which
            // shadedBody's single base colour cannot give. The translucent radial paint that
            // follows adds the light and shade.
            cv.fill(body, linear(u.p(0.3f, -0.3f), hex(0xFF5A3A), u.p(-0.3f, 0.3f), hex(0xFFD23A)));
            cv.fill(body, radial(u.p(-0.12f, -0.16f), u.r(0.6f), Col{1, 1, 0.8f, 0.35f},
                                 Col{0.4f, 0.1f, 0, 0.25f}));
            stem(cv, u, {0.22f, -0.33f}, {0.28f, -0.44f}, 0.03f);
            leaf(cv, u, {0.06f, -0.44f}, 0.15f, 0.06f, 15, hex(0x3FA52A));
            highlight(cv, u, body, {-0.12f, -0.12f}, 0.13f, 0.06f, -30);
            break;
        }
        case Fruit::DragonFruit: {
            // A magenta oval wrapped in leafy scales that curl outward with green tips.
            Sdf core = ellipse(u.p(0, 0.04f), u.r(0.3f), u.r(0.37f));
            struct Scale {
                V2 at, tip;
                float deg;
            };
            std::vector<Scale> scales;
            // Nine scales, 40 degrees apart from the top, sit on an oval a little inside the
            // core's edge. Each leans 25 degrees away from straight outward, which makes the curl.
            for (int i = 0; i < 9; ++i) {
                float a = -90 + i * 40.0f;
                V2 d = rotate({1, 0}, a);
                V2 at = {d.x * 0.27f, d.y * 0.33f + 0.04f};
                scales.push_back({at, {at.x + d.x * 0.13f, at.y + d.y * 0.13f}, a + 25});
            }
            Sdf body = core;
            for (const Scale& sc : scales)
                body = unite(body, transformed(ellipse(u.p(sc.at.x, sc.at.y), u.r(0.15f), u.r(0.055f)),
                                               u.p(sc.at.x, sc.at.y), sc.deg));
            shadedBody(cv, u, body, fruitColour(f), 0.35f, 0.3f);
            for (const Scale& sc : scales) {
                Sdf leafS = transformed(ellipse(u.p(sc.at.x, sc.at.y), u.r(0.15f), u.r(0.055f)),
                                        u.p(sc.at.x, sc.at.y), sc.deg);
                // The green spot is centred 0.11 along the scale's own axis, near its end at 0.15,
                // and is clipped to that scale so the core keeps its colour.
                V2 tipC = rotate({0.11f, 0}, sc.deg);
                cv.fill(intersect(leafS, circle(u.p(sc.at.x + tipC.x, sc.at.y + tipC.y), u.r(0.07f))),
                        linear(u.p(sc.at.x, sc.at.y), hex(0xB8F05A), u.p(sc.at.x + tipC.x, sc.at.y + tipC.y),
                               hex(0x4CA82A)));
            }
            // Clipped to the core rather than to the whole body, so the shine stays on the oval.
            highlight(cv, u, core, {-0.12f, -0.14f}, 0.1f, 0.07f, -40);
            break;
        }
        case Fruit::Pear: {
            Sdf body = transformed(pearBody(u), u.c, 10);
            shadedBody(cv, u, body, fruitColour(f), 0.4f, 0.25f);
            for (int i = 0; i < 10; ++i) {
                V2 d = rotate({0.06f + 0.02f * i, 0}, i * 71.0f);
                cv.fill(circle(u.p(d.x, d.y + 0.15f), u.r(0.01f)), hex(0x7A8A1A), 0.4f);
            }
            stem(cv, u, {0.02f, -0.34f}, {0.1f, -0.5f}, 0.03f);
            leaf(cv, u, {-0.1f, -0.45f}, 0.12f, 0.05f, 20, hex(0x3FA52A));
            highlight(cv, u, body, {-0.12f, 0.05f}, 0.1f, 0.08f, -20);
            break;
        }
        case Fruit::Lemon: {
            Sdf body = lemonBody(u);
            shadedBody(cv, u, body, fruitColour(f), 0.45f, 0.18f);
            for (int i = 0; i < 22; ++i) {
                V2 d = rotate({0.05f + 0.3f * std::sqrt((i + 0.5f) / 22.0f), 0}, i * 137.5f);
                cv.fill(circle(u.p(d.x, d.y * 0.75f), u.r(0.011f)), hex(0xC8A010), 0.3f);
            }
            leaf(cv, u, {0.28f, -0.28f}, 0.13f, 0.055f, -45, hex(0x3FA52A));
            highlight(cv, u, body, {-0.12f, -0.12f}, 0.15f, 0.06f, -20);
            break;
        }
        case Fruit::Peach:
        case Fruit::GreenPeach: {
            Sdf body = peachBody(u);
            Col base = fruitColour(f);
            cv.shadow(body, {0, u.r(0.05f)}, u.r(0.07f), rgb(40, 20, 10, 0.35f));
            cv.fill(grow(body, outlineWidth(u.s)), darken(base, 0.62f));
            // The green peach is a peach that is not ripe yet: green skin with a rosy cheek,
            // so it reads as a peach and not as the green apple.
            Col blush = f == Fruit::Peach ? hex(0xFF4F6A) : hex(0xE86A5A);
            Col pale = f == Fruit::Peach ? hex(0xFFD9A0) : hex(0x9CD852);
            // Blush and pale are blended across the skin, so the fruit's main colour appears only
            // in the outline, and the light and shade come from the translucent paint after it.
            cv.fill(body, linear(u.p(0.3f, -0.3f), blush, u.p(-0.3f, 0.35f), pale));
            cv.fill(body, radial(u.p(-0.14f, -0.12f), u.r(0.65f), Col{1, 1, 1, 0.3f}, Col{0.3f, 0, 0, 0.2f}));
            Sdf crease = arc(u.p(-0.34f, -0.18f), u.r(0.42f), u.r(0.014f), -20, 40);
            cv.fill(intersect(crease, grow(body, -u.r(0.03f))), darken(blush, 0.35f), 0.7f);
            stem(cv, u, {0, -0.36f}, {0.02f, -0.46f}, 0.03f);
            leaf(cv, u, {0.15f, -0.44f}, 0.15f, 0.06f, -15, hex(0x3FA52A));
            highlight(cv, u, body, {-0.16f, -0.08f}, 0.11f, 0.07f, -40);
            break;
        }
        case Fruit::IceCrystal: {
            std::vector<V2> gem;
            for (int i = 0; i < 6; ++i) {
                V2 d = rotate({0.44f, 0}, -90 + i * 60.0f);
                // The 0.92 makes the hexagon slightly narrower than tall. The facet lines below
                // use the same factor and angles, or they would miss the corners.
                gem.push_back(u.p(d.x * 0.92f, d.y));
            }
            Sdf body = rounded(polygon(gem), u.r(0.03f));
            cv.glow(body, u.r(0.14f), rgb(140, 220, 255, 0.6f));
            cv.fill(grow(body, outlineWidth(u.s)), hex(0x12507A));
            cv.fill(body, linear(u.p(-0.3f, -0.4f), hex(0xE8FBFF), u.p(0.3f, 0.4f), hex(0x3FB4F0)));
            for (int i = 0; i < 6; ++i) {
                V2 a = rotate({0.44f, 0}, -90 + i * 60.0f);
                cv.fill(segment(u.c, u.p(a.x * 0.92f, a.y), u.r(0.008f)), Col{1, 1, 1, 0.6f});
            }
            // Snowflake in the middle.
            for (int i = 0; i < 3; ++i) {
                // Three full lines through the centre, 60 degrees apart, give the six arms.
                V2 d = rotate({0.22f, 0}, i * 60.0f);
                cv.fill(segment(u.p(-d.x, -d.y), u.p(d.x, d.y), u.r(0.025f)), Col{1, 1, 1, 0.95f});
            }
            cv.fill(circle(u.c, u.r(0.05f)), Col{1, 1, 1, 1});
            highlight(cv, u, body, {-0.14f, -0.2f}, 0.12f, 0.05f, -30, 0.8f);
            break;
        }
        case Fruit::Bomb:
            drawBomb(cv, c, size, true);
            break;
        case Fruit::Key: {
            // Built lying flat (bow on the left, teeth hanging from the shaft), then tilted.
            Sdf bow = ring(u.p(-0.24f, 0), u.r(0.16f), u.r(0.065f));
            Sdf shaft = roundRect(u.p(0.1f, 0), {u.r(0.28f), u.r(0.06f)}, u.r(0.03f));
            Sdf teeth = unite(roundRect(u.p(0.22f, 0.1f), {u.r(0.045f), u.r(0.09f)}, u.r(0.02f)),
                              roundRect(u.p(0.34f, 0.09f), {u.r(0.045f), u.r(0.075f)}, u.r(0.02f)));
            // Joined before outlining, so that no dark line runs where the bow, shaft and teeth
            // overlap.
            Sdf body = transformed(unite(unite(bow, shaft), teeth), u.c, -35);
            cv.glow(body, u.r(0.12f), rgb(255, 230, 120, 0.5f));
            cv.shadow(body, {0, u.r(0.05f)}, u.r(0.06f), rgb(60, 30, 0, 0.4f));
            cv.fill(grow(body, outlineWidth(u.s)), hex(0x6A4200));
            cv.fill(body, linear(u.p(-0.3f, -0.4f), hex(0xFFF3A0), u.p(0.3f, 0.4f), hex(0xE08A00)));
            // The bow's centre turned by the key's own tilt; the two angles have to stay equal for
            // the gem of radius 0.06 to sit in the ring's hole of 0.095.
            V2 gem = rotate({-0.24f, 0}, -35);
            cv.fill(circle(u.p(gem.x, gem.y), u.r(0.06f)),
                    radial(u.p(gem.x - 0.02f, gem.y - 0.02f), u.r(0.07f), hex(0xFF9AAA), hex(0xD81E3A)));
            drawSparkle(cv, u.p(-0.36f, -0.22f), u.r(0.1f), Col{1, 1, 1, 0.9f});
            break;
        }
    }
}

// The fruit is drawn at 0.84 of the canvas to leave room for its outline and shadow: 84 px on a
// canvas of 100, with 8 px to each side.
Canvas fruitHalf(Fruit f, bool left, int size) {
    Canvas full(size, size);
    float d = size * 0.84f;
    drawFruit(full, f, {size * 0.5f, size * 0.5f}, d);
    float cx = size * 0.5f;
    // The cut face: the flesh showing along the cut, pale at the edge, a little juice-shine.
    Canvas face(size, size);
    Sdf halfPlane = left ? Sdf([cx](V2 p) { return p.x - cx; }) : Sdf([cx](V2 p) { return cx - p.x; });
    Sdf band = left ? Sdf([cx, size](V2 p) { return (cx - size * 0.1f) - p.x; })
                    : Sdf([cx, size](V2 p) { return p.x - (cx + size * 0.1f); });
    Canvas mask(size, size);
    // The second fruit serves only as a mask through its alpha. At 0.9 of the size it keeps the
    // flesh inside the skin, which stays visible as a rim.
    drawFruit(mask, f, {size * 0.5f, size * 0.5f}, d * 0.9f);
    full.clip(halfPlane);
    // Paint flesh only where the (slightly shrunk) fruit covers the band.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cov = mask.at(x, y)[3];
            V2 p{x + 0.5f, y + 0.5f};
            // Coverage with a one-pixel soft edge, for the strip between the cut and a tenth of
            // the size into the half. With size 100 and the left half, columns 40 to 49 get full
            // coverage, 39 and 50 none.
            float inBand = std::clamp(0.5f - std::max(halfPlane(p), band(p)), 0.0f, 1.0f);
            float a = cov * inBand;
            if (a <= 0) continue;
            // t is 0 at the cut and 1 at the strip's inner edge, so the flesh is palest along the
            // cut.
            float t = std::fabs(p.x - cx) / (size * 0.1f);
            Col fl = mix(lighten(fleshColour(f), 0.35f), fleshColour(f), std::clamp(t, 0.0f, 1.0f));
            // The colour is straight alpha, while blendPixel takes premultiplied values, hence the
            // products with a.
            full.blendPixel(x, y, fl.r * a, fl.g * a, fl.b * a, a);
        }
    // Half the canvas and three spare columns for the cut's soft edge. With size 100 the result is
    // 53 wide; the right half is drawn at -47, so its cut lies at x = 3, while the left half's
    // lies at x = 50. Whoever joins the halves has to allow for that.
    int w = size / 2 + 3;
    Canvas out(w, size);
    out.draw(full, left ? 0.0f : -(size - w) * 1.0f, 0);
    return out;
}

void drawBomb(Canvas& cv, V2 c, float size, bool lit) {
    U u{c, size};
    Sdf body = circle(u.p(0, 0.05f), u.r(0.38f));
    Sdf cap =
        transformed(roundRect(u.p(0.2f, -0.3f), {u.r(0.1f), u.r(0.08f)}, u.r(0.02f)), u.p(0.2f, -0.3f), 40);
    // Body and cap share one shadow and one outline, then get their own paint, the body last so
    // that it overlaps the cap's foot.
    Sdf all = unite(body, cap);
    cv.shadow(all, {0, u.r(0.05f)}, u.r(0.07f), rgb(0, 0, 0, 0.4f));
    cv.fill(grow(all, outlineWidth(u.s)), hex(0x0E1014));
    cv.fill(cap, linear(u.p(0.1f, -0.4f), hex(0xB8C0CC), u.p(0.3f, -0.2f), hex(0x5A626E)));
    cv.fill(body, radial(u.p(-0.14f, -0.1f), u.r(0.55f), hex(0x6A7488), hex(0x1A1E26)));
    highlight(cv, u, body, {-0.14f, -0.12f}, 0.12f, 0.07f, -40, 0.55f);
    Sdf fuse = arc(u.p(0.42f, -0.3f), u.r(0.13f), u.r(0.025f), 180, 260);
    cv.fill(fuse, hex(0x8A6A3A));
    if (lit) {
        // The end of the fuse's arc at 260 degrees, about (0.397, -0.428). It repeats the arc's
        // centre and radius, so the two must change together for the spark to stay on the fuse.
        V2 tip = u.p(0.42f + 0.13f * std::cos(260 * 3.14159f / 180),
                     -0.3f + 0.13f * std::sin(260 * 3.14159f / 180));
        cv.glow(circle(tip, u.r(0.06f)), u.r(0.08f), rgb(255, 200, 60, 0.9f));
        cv.fill(star(tip, 6, u.r(0.11f), u.r(0.04f)), hex(0xFFE14A));
        cv.fill(circle(tip, u.r(0.03f)), hex(0xFFFFFF));
    }
}

void drawFruitBomb(Canvas& cv, Fruit f, V2 c, float size) {
    U u{c, size};
    // A dark iron ring behind the fruit reads as "this one is dangerous" without hiding it.
    Sdf shell = circle(u.p(0, 0.02f), u.r(0.47f));
    cv.shadow(shell, {0, u.r(0.04f)}, u.r(0.06f), rgb(0, 0, 0, 0.4f));
    cv.fill(grow(shell, outlineWidth(u.s)), hex(0x0E1014));
    cv.fill(shell, radial(u.p(-0.14f, -0.14f), u.r(0.6f), hex(0x5A6478), hex(0x1A1E26)));
    for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 degrees keeps the rivets off the vertical and horizontal axes.
        // Their inner edge, 0.41 - 0.03 = 0.38, is just the half size of the fruit drawn at 0.76,
        // so they stay mostly in view.
        V2 d = rotate({0.41f, 0}, i * 45.0f + 22.5f);
        cv.fill(circle(u.p(d.x, d.y + 0.02f), u.r(0.03f)), hex(0xA8B0BC));
    }
    drawFruit(cv, f, u.p(0, 0.03f), size * 0.76f);
    Sdf fuse = arc(u.p(0.44f, -0.32f), u.r(0.12f), u.r(0.025f), 180, 265);
    cv.fill(grow(fuse, 1.0f), hex(0x2A1A0A));
    cv.fill(fuse, hex(0xC89A5A));
    // The arc's end at 265 degrees, about (0.43, -0.44). The spark's star adds 0.1 around it and
    // so passes the half size of 0.5; the canvas needs room at the upper right.
    V2 tip =
        u.p(0.44f + 0.12f * std::cos(265 * 3.14159f / 180), -0.32f + 0.12f * std::sin(265 * 3.14159f / 180));
    cv.glow(circle(tip, u.r(0.05f)), u.r(0.08f), rgb(255, 180, 40, 0.9f));
    cv.fill(star(tip, 6, u.r(0.1f), u.r(0.035f)), hex(0xFFE14A));
    cv.fill(circle(tip, u.r(0.025f)), hex(0xFFFFFF));
}

void drawSuperFruit(Canvas& cv, Fruit f, V2 c, float size) {
    U u{c, size};
    cv.glow(ring(c, u.r(0.44f), u.r(0.05f)), u.r(0.12f), rgb(255, 210, 80, 0.9f));
    drawLightRays(cv, c, u.r(0.52f), 12, rgb(255, 230, 120, 0.35f));
    // At 0.74 the fruit's half size is 0.37, inside the ring's inner edge of 0.395. The ring is
    // painted afterwards, so a leaf or stem that reaches further goes under it.
    drawFruit(cv, f, c, size * 0.74f);
    Sdf r = ring(c, u.r(0.44f), u.r(0.045f));
    cv.fill(grow(r, 1.2f), hex(0x7A4A00));
    cv.fill(r, linear(u.p(0, -0.45f), hex(0xFFF6B0), u.p(0, 0.45f), hex(0xE89A00)));
    for (int i = 0; i < 4; ++i) {
        V2 d = rotate({0.44f, 0}, -45 + i * 90.0f);
        drawSparkle(cv, u.p(d.x, d.y), u.r(0.09f), Col{1, 1, 0.9f, 1});
    }
}

}  // namespace assetgen
