// Every picture the game names, each with the painter that makes it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Tutorials.h"

namespace assetgen {

namespace {

constexpr unsigned LS = kLineSource, BL = kBlast, BOTH = kLineSource | kBlast, FILE_ONLY = kNoSheet;

std::string fmt(const char* pattern, int a) {
    char b[128];
    std::snprintf(b, sizeof b, pattern, a);
    return b;
}
std::string fmt2(const char* pattern, int a, int c) {
    char b[128];
    std::snprintf(b, sizeof b, pattern, a, c);
    return b;
}

// A picture just big enough for one line of styled text.
Canvas textPicture(const std::string& text, TextStyle st, int maxW = 460) {
    float w = textWidth(text, st.size, st.face) + 2 * st.outlineWidth + 16;
    if (w > maxW) {
        float k = (maxW - 16) / (w - 16);
        st.size *= k;
        st.outlineWidth = std::max(2.0f, st.outlineWidth * std::sqrt(k));
        w = maxW;
    }
    int h = static_cast<int>(st.size * 1.35f + 2 * st.outlineWidth + 10);
    Canvas c(static_cast<int>(std::ceil(w)), h);
    drawText(c, text, {c.w() * 0.5f, c.h() * 0.5f - 1}, st);
    return c;
}

// The result screen's praise words sit at y 440 just above the score label at 412: draw them
// in the upper part of a taller picture so the score below stays readable.
Canvas raisedTextPicture(const std::string& text, TextStyle st, int raise) {
    Canvas words = textPicture(text, st);
    Canvas c(words.w(), words.h() + 2 * raise);
    c.draw(words, 0, 0, 1.0f);
    return c;
}

// The slice display centres "Moves:" at x 240 and the moves left 70 pixels right of that:
// words drawn in the left part of a wider picture end clear of a two-digit number there.
Canvas wordsBeforeANumber(const std::string& text, TextStyle st, int endRightOfCentre) {
    Canvas words = textPicture(text, st);
    const int w = std::max(words.w(), 2 * (words.w() - endRightOfCentre));
    Canvas c(w, words.h());
    c.draw(words, 0, 0, 1.0f);
    return c;
}

// A banner: bold words over a soft glowing ribbon, for the board's big announcements.
Canvas bannerPicture(const std::string& text, TextStyle st, Col ribbon, int w = 440, int h = 120) {
    Canvas c(w, h);
    V2 m{w * 0.5f, h * 0.5f};
    c.glow(roundRect(m, {w * 0.42f, h * 0.26f}, h * 0.2f), h * 0.18f, withAlpha(ribbon, 0.55f));
    c.fill(roundRect(m, {w * 0.45f, h * 0.28f}, h * 0.2f),
           linear({0, m.y - h * 0.3f}, withAlpha(lighten(ribbon, 0.2f), 0.85f), {0, m.y + h * 0.3f},
                  withAlpha(darken(ribbon, 0.2f), 0.85f)));
    drawSparkle(c, {w * 0.1f, h * 0.25f}, 10, Col{1, 1, 1, 0.95f});
    drawSparkle(c, {w * 0.9f, h * 0.72f}, 8, Col{1, 1, 1, 0.95f});
    drawText(c, text, m, st, w - 30);
    return c;
}

Canvas fruitPicture(Fruit f, int size = 64, float d = 56) {
    Canvas c(size, size);
    drawFruit(c, f, {size * 0.5f, size * 0.5f}, d);
    return c;
}

Canvas buttonPicture(int w, int h, Plate p, int icon, const std::string& word, float textSize = 0) {
    Canvas c(w, h);
    V2 face = drawPlate(c, p);
    Col ic = p.disabled ? hex(0xE8E8E8) : hex(0xFFFFFF);
    if (icon >= 0 && word.empty()) {
        drawIcon(c, static_cast<Icon>(icon), face, std::min(w, h) * 0.52f, ic);
    } else if (icon >= 0) {
        float is = h * 0.5f;
        drawIcon(c, static_cast<Icon>(icon), {face.x - w * 0.3f, face.y}, is, ic);
        drawText(c, word, {face.x + w * 0.12f, face.y}, buttonTextStyle(textSize > 0 ? textSize : h * 0.42f),
                 w * 0.56f);
    } else if (!word.empty()) {
        drawText(c, word, face, buttonTextStyle(textSize > 0 ? textSize : h * 0.45f), w - 24);
    }
    return c;
}

void buttonPair(Manifest& m, const std::string& n1, const std::string& n2, int w, int h, Plate p, int icon,
                const std::string& word, unsigned sheets, float textSize = 0) {
    m.pictures.push_back({n1, sheets, [=] { return buttonPicture(w, h, p, icon, word, textSize); }});
    Plate q = p;
    q.pressed = true;
    m.pictures.push_back({n2, sheets, [=] { return buttonPicture(w, h, q, icon, word, textSize); }});
}

Canvas glowDisc(int size, Col col) {
    Canvas c(size, size);
    V2 m{size * 0.5f, size * 0.5f};
    c.fill(circle(m, size * 0.48f), radial(m, size * 0.48f, col, withAlpha(col, 0)));
    return c;
}

Canvas ringPicture(int size, Col col, float width) {
    Canvas c(size, size);
    V2 m{size * 0.5f, size * 0.5f};
    c.glow(ring(m, size * 0.38f, width), width * 1.5f, withAlpha(col, 0.8f));
    c.fill(ring(m, size * 0.38f, width * 0.5f), lighten(col, 0.5f));
    return c;
}

Canvas starPicture(int size, bool lit) {
    Canvas c(size, size);
    V2 m{size * 0.5f, size * 0.52f};
    if (lit) {
        c.glow(star(m, 5, size * 0.42f, size * 0.2f), size * 0.08f, rgb(255, 230, 120, 0.7f));
        drawStar(c, m, size * 0.42f, hex(0xFFC61A), hex(0x8A4A00));
    } else {
        drawStar(c, m, size * 0.42f, hex(0x8C8F99), hex(0x3E404A), false);
        c.fill(grow(star(m, 5, size * 0.26f, size * 0.12f), 0), Col{0, 0, 0, 0.15f});
    }
    return c;
}

// The stars a medal stands for, on its disc (centre m, radius r): one big star, two side by
// side, or three in an arc with the middle one raised. Lit stars are the gold of the score
// bar's stars on every metal; the lost level's grey medal keeps a grey one.
void drawMedalStars(Canvas& c, V2 m, float r, int stars, Col metal, bool grey) {
    const Col fill = grey ? hex(0x9A9CA6) : hex(0xFFCE2A);
    const Col edge = grey ? darken(metal, 0.5f) : hex(0x7A3A00);
    if (stars == 2) {
        for (int s = -1; s <= 1; s += 2)
            drawStar(c, {m.x + s * r * 0.34f, m.y + r * 0.03f}, r * 0.3f, fill, edge, !grey);
    } else if (stars == 3) {
        for (int s = -1; s <= 1; s += 2)
            drawStar(c, {m.x + s * r * 0.5f, m.y + r * 0.14f}, r * 0.24f, fill, edge, !grey);
        drawStar(c, {m.x, m.y - r * 0.1f}, r * 0.32f, fill, edge, !grey);
    } else {
        drawStar(c, m, r * 0.5f, fill, edge, !grey);
    }
}

// The result screen's medal disc, as a share of the picture's width: small enough that the
// rating word under it ("Great!", "Try Again!") stands clear of its lower edge.
constexpr float kMedalDiscShare = 0.34f;

Canvas medalPicture(int size, Col metal, Col ribbon, bool grey, int stars = 1) {
    Canvas c(size, size + size / 4);
    V2 m{size * 0.5f, size * 0.62f};
    float r = size * kMedalDiscShare;
    // Ribbon tails behind the disc.
    for (int s = -1; s <= 1; s += 2) {
        Sdf tail = polygon({{m.x + s * r * 0.15f, m.y},
                            {m.x + s * r * 0.85f, m.y + r * 1.15f},
                            {m.x + s * r * 0.55f, m.y + r * 1.0f},
                            {m.x + s * r * 0.4f, m.y + r * 1.3f},
                            {m.x - s * r * 0.2f, m.y + r * 0.2f}});
        c.fill(grow(tail, 2), darken(ribbon, 0.6f));
        c.fill(tail, linear({m.x, m.y}, lighten(ribbon, 0.2f), {m.x, m.y + r * 1.3f}, darken(ribbon, 0.2f)));
    }
    Sdf disc = circle(m, r);
    if (!grey) c.glow(disc, r * 0.3f, withAlpha(lighten(metal, 0.4f), 0.6f));
    c.shadow(disc, {0, 4}, 5, rgb(0, 0, 0, 0.4f));
    c.fill(grow(disc, 3), darken(metal, 0.6f));
    c.fill(disc, linear({m.x - r, m.y - r}, lighten(metal, 0.5f), {m.x + r, m.y + r}, darken(metal, 0.25f)));
    c.fill(ring(m, r * 0.78f, r * 0.04f), darken(metal, 0.3f));
    c.fill(circle(m, r * 0.74f),
           linear({m.x, m.y - r}, lighten(metal, 0.25f), {m.x, m.y + r}, darken(metal, 0.1f)));
    drawMedalStars(c, m, r, stars, metal, grey);
    if (!grey) {
        c.fill(intersect(disc, ellipse({m.x - r * 0.35f, m.y - r * 0.45f}, r * 0.35f, r * 0.16f)),
               Col{1, 1, 1, 0.55f});
        drawSparkle(c, {m.x + r * 0.6f, m.y - r * 0.6f}, r * 0.25f, Col{1, 1, 1, 1});
    }
    return c;
}

// Jagged crack lines over the grey medal (its disc sits where medalPicture puts it).
Canvas crackPicture(int size, int which) {
    Canvas c(size, size + size / 4);
    V2 m{size * 0.5f, size * 0.62f};
    float r = size * kMedalDiscShare;
    std::vector<std::vector<V2>> lines;
    if (which == 1)
        lines = {{{0.1f, -0.95f}, {0.2f, -0.5f}, {0.05f, -0.2f}, {0.25f, 0.15f}},
                 {{0.2f, -0.5f}, {0.55f, -0.45f}, {0.8f, -0.6f}},
                 {{0.05f, -0.2f}, {-0.3f, -0.1f}}};
    else
        lines = {{{-0.9f, 0.3f}, {-0.45f, 0.2f}, {-0.2f, 0.5f}, {0.1f, 0.45f}, {0.25f, 0.15f}},
                 {{-0.45f, 0.2f}, {-0.6f, -0.25f}},
                 {{0.1f, 0.45f}, {0.2f, 0.9f}},
                 {{0.25f, 0.15f}, {0.7f, 0.3f}, {0.92f, 0.1f}}};
    for (auto& l : lines)
        for (size_t i = 0; i + 1 < l.size(); ++i) {
            V2 a = m + l[i] * r, b = m + l[i + 1] * r;
            c.fill(segment(a, b, 3.0f), Col{0.95f, 0.95f, 1.0f, 0.7f});
            c.fill(segment(a, b, 1.6f), hex(0x26282E));
        }
    c.clip(circle(m, r + 1));
    return c;
}

Canvas buttonRoundIcon(int size, Col base, int icon, bool pressed, bool disabled = false) {
    Plate p;
    p.base = base;
    p.round = true;
    p.pressed = pressed;
    p.disabled = disabled;
    return buttonPicture(size, size, p, icon, "");
}

Canvas overlaySlash(int size) {
    Canvas c(size, size);
    drawOffSlash(c, {size * 0.5f, size * 0.5f - 1}, size * 0.78f);
    return c;
}

// A soft full-screen backdrop: a vertical gradient with light rays and bokeh.
Canvas backdrop(Col top, Col bottom, Col accent, int seed, bool hills) {
    Canvas c(480, 800);
    c.fill(roundRect({240, 400}, {240, 400}, 0), linear({240, 0}, top, {240, 800}, bottom));
    drawLightRays(c, {240, -40}, 900, 14, withAlpha(lighten(top, 0.6f), 0.16f));
    unsigned s = static_cast<unsigned>(seed) * 2654435761u;
    auto rnd = [&] {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 26; ++i) {
        V2 p{rnd() * 480, rnd() * 800};
        float r = 8 + rnd() * 34;
        c.fill(circle(p, r), radial(p, r, withAlpha(lighten(accent, 0.5f), 0.18f), withAlpha(accent, 0.03f)));
    }
    if (hills) {
        c.fill(ellipse({90, 860}, 320, 200), linear({0, 660}, hex(0x8EE06A), {0, 800}, hex(0x3F9E3A)));
        c.fill(ellipse({420, 880}, 300, 200), linear({0, 680}, hex(0x6CCB52), {0, 800}, hex(0x2E7E2E)));
        const Fruit deco[] = {Fruit::Strawberry, Fruit::Orange, Fruit::Banana,
                              Fruit::GreenApple, Fruit::Plum,   Fruit::Watermelon};
        const V2 at[] = {{60, 740}, {150, 770}, {250, 735}, {340, 775}, {425, 745}, {200, 780}};
        for (int i = 0; i < 6; ++i) drawFruit(c, deco[i], at[i], 52);
    }
    return c;
}

Canvas cubePicture(Col col) {
    Canvas c(60, 60);
    c.fill(roundRect({30, 30}, {30, 30}, 3),
           linear({0, 0}, lighten(col, 0.12f), {60, 60}, darken(col, 0.06f)));
    c.fill(roundRect({30, 30}, {27, 27}, 3), Col{1, 1, 1, 0.06f});
    return c;
}

Canvas cubeLine(int side) {
    // A light border line on one edge of a 66-pixel square, so that placed at a cube's centre
    // it runs along the cube's edge.
    Canvas c(66, 66);
    V2 a, b;
    switch (side) {
        case 1:
            a = {2, 3};
            b = {64, 3};
            break;  // top
        case 2:
            a = {2, 63};
            b = {64, 63};
            break;  // bottom
        case 3:
            a = {3, 2};
            b = {3, 64};
            break;  // left
        default:
            a = {63, 2};
            b = {63, 64};
            break;  // right
    }
    c.fill(segment(a, b, 2.6f), hex(0x2A3D7A));
    c.fill(segment(a, b, 1.2f), hex(0xE8F4FF));
    return c;
}

Canvas iceCube(bool dbl) {
    Canvas c(60, 60);
    V2 m{30, 30};
    if (!dbl) {
        c.fill(roundRect(m, {29, 29}, 6),
               linear({0, 0}, rgb(220, 248, 255, 0.72f), {60, 60}, rgb(120, 200, 240, 0.6f)));
        c.fill(subtract(roundRect(m, {29, 29}, 6), roundRect(m, {26, 26}, 5)), rgb(255, 255, 255, 0.8f));
        c.fill(polygon({{6, 6}, {26, 6}, {6, 26}}), rgb(255, 255, 255, 0.45f));
        c.fill(segment({40, 48}, {52, 36}, 1.5f), rgb(255, 255, 255, 0.7f));
    } else {
        // The second layer: frosted corners and a white crackle, laid over the single ice.
        c.fill(subtract(roundRect(m, {29, 29}, 6), roundRect(m, {20, 20}, 10)), rgb(200, 240, 255, 0.75f));
        const V2 pts[][2] = {{{12, 18}, {26, 30}},
                             {{26, 30}, {22, 46}},
                             {{26, 30}, {44, 24}},
                             {{44, 24}, {50, 12}},
                             {{44, 24}, {48, 42}}};
        for (auto& s : pts) c.fill(segment(s[0], s[1], 1.4f), rgb(255, 255, 255, 0.95f));
        c.fill(subtract(roundRect(m, {29, 29}, 6), roundRect(m, {27, 27}, 5)), rgb(255, 255, 255, 0.9f));
    }
    return c;
}

Canvas groundPatch() {
    Canvas c(60, 60);
    V2 m{30, 30};
    c.fill(roundRect(m, {29, 29}, 8), linear({0, 0}, hex(0xC98C4E), {0, 60}, hex(0x8A5A2E)));
    for (int i = 0; i < 14; ++i) {
        V2 p{6.0f + (i * 37) % 48, 6.0f + (i * 23) % 48};
        c.fill(ellipse(p, 3.5f, 2.2f), hex(0x6E4424), 0.6f);
    }
    c.fill(subtract(roundRect(m, {29, 29}, 8), roundRect(m, {26, 26}, 7)), hex(0x5A3A1A), 0.8f);
    c.fill(roundRect({30, 4}, {26, 3}, 2), hex(0x7ED23A));
    return c;
}

Canvas woodBlock() {
    Canvas c(60, 60);
    V2 m{30, 30};
    Sdf box = roundRect(m, {26, 26}, 5);
    c.shadow(box, {0, 3}, 3, rgb(0, 0, 0, 0.4f));
    c.fill(grow(box, 2), hex(0x4A2A10));
    c.fill(box, linear({0, 4}, hex(0xE0A060), {0, 56}, hex(0xA8642A)));
    for (int i = 0; i < 3; ++i)
        c.fill(roundRect({30, 14.0f + i * 16}, {24, 0.9f}, 0.5f), hex(0x7A4418), 0.7f);
    c.fill(subtract(box, roundRect(m, {21, 21}, 3)), hex(0xC07A3A));
    for (V2 p : {V2{9, 9}, V2{51, 9}, V2{9, 51}, V2{51, 51}}) c.fill(circle(p, 2.3f), hex(0x5A3A1A));
    c.fill(roundRect({30, 8}, {18, 2}, 1), Col{1, 1, 1, 0.3f});
    return c;
}

Canvas bigWoodOverlay() {
    Canvas c(60, 60);
    // Two iron bands crossing the crate: the block takes two hits.
    for (float y : {18.0f, 42.0f}) {
        Sdf band = roundRect({30, y}, {27, 4}, 1.5f);
        c.fill(grow(band, 1.2f), hex(0x1E2228));
        c.fill(band, linear({0, y - 4}, hex(0xC8D0DC), {0, y + 4}, hex(0x5A626E)));
        for (float x : {10.0f, 30.0f, 50.0f}) c.fill(circle({x, y}, 1.8f), hex(0x2A2E36));
    }
    return c;
}

Canvas lockPicture() {
    Canvas c(60, 60);
    // Chains across the fruit and a padlock in the middle.
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 6; ++i) {
            V2 p{6.0f + i * 9.6f, 30 + s * (24 - i * 9.6f)};
            Sdf link = transformed(ring(p, 3.6f, 1.4f), p, s * 45.0f, 1.5f, 1.0f);
            c.fill(grow(link, 1.0f), hex(0x2A2E36));
            c.fill(link, hex(0xB8C0CC));
        }
    drawIcon(c, Icon::Lock, {30, 32}, 30, hex(0xFFD23A));
    return c;
}

// The board puts the picture's middle on the lower edge of the portal cell, under the
// fruit, on the bottom row: the ring's lower half and the arrow under it show below the
// board and say "the key leaves here".
Canvas portalPicture() {
    Canvas c(60, 56);
    V2 m{30, 28};
    c.glow(ellipse(m, 24, 8), 8, rgb(170, 130, 255, 0.95f));
    c.fill(ellipse(m, 25, 9), hex(0x3A1A7A));
    c.fill(ellipse(m, 21, 6.5f), radial(m, 21, hex(0xF2E6FF), hex(0x8A4CFF)));
    c.fill(subtract(ellipse(m, 25, 9), ellipse(m, 22, 7)), hex(0xFFD23A));
    Sdf arrow = polygon({{18, 39}, {30, 51}, {42, 39}, {36, 39}, {30, 45}, {24, 39}});
    c.fill(grow(arrow, 2), hex(0x5A2A00));
    c.fill(arrow, linear({30, 39}, hex(0xFFF2A0), {30, 51}, hex(0xFFB01A)));
    return c;
}

Canvas highlightPicture(Col col) {
    Canvas c(68, 68);
    V2 m{34, 34};
    c.glow(ring(m, 28, 3), 7, withAlpha(lighten(col, 0.4f), 0.9f));
    c.fill(ring(m, 28, 1.6f), lighten(col, 0.7f));
    c.fill(circle(m, 27),
           radial(m, 27, withAlpha(lighten(col, 0.8f), 0.0f), withAlpha(lighten(col, 0.5f), 0.35f)));
    return c;
}

// The stripe marker sits behind its fruit, which hides the middle: what reads is what
// sticks out. So the band ends in two bold arrowheads beyond the fruit's edge, pointing
// the way the blast goes, white on a dark outline so that they read in any colour and
// in grey; at the pulse's full size they reach a little over the neighbours.
Canvas stripeMarker(bool horizontal) {
    Canvas c(100, 100);
    V2 m{50, 50};
    Canvas band(100, 100);
    const Col ink = hex(0x1E1446);
    Sdf beam = roundRect(m, {40, 5.5f}, 5.5f);
    Sdf heads = unite(polygon({{4, 50}, {24, 32}, {24, 68}}), polygon({{96, 50}, {76, 32}, {76, 68}}));
    Sdf shape = unite(beam, heads);
    band.glow(shape, 6, rgb(255, 255, 255, 0.9f));
    band.fill(grow(shape, 2.5f), ink);
    band.fill(beam, linear({0, 44}, hex(0xFFFFFF), {0, 56}, hex(0xFFD84A)));
    band.fill(heads, linear({0, 32}, hex(0xFFFFFF), {0, 68}, hex(0xFFE890)));
    // A second, inner chevron on each head: the direction reads even when half hidden.
    Sdf inner = unite(polygon({{12, 50}, {20, 43}, {20, 57}}), polygon({{88, 50}, {80, 43}, {80, 57}}));
    band.fill(inner, ink);
    c.drawRotated(band, m, horizontal ? 0.0f : 90.0f, 1.0f);
    return c;
}

Canvas thunderMarker() {
    Canvas c(44, 44);
    Sdf bolt = polygon({{24, 2}, {8, 24}, {20, 24}, {14, 42}, {36, 16}, {23, 16}, {30, 2}});
    c.glow(bolt, 5, rgb(255, 240, 120, 0.9f));
    c.fill(grow(bolt, 1.8f), hex(0x8A4A00));
    c.fill(bolt, linear({0, 2}, hex(0xFFFCE0), {0, 42}, hex(0xFFC61A)));
    return c;
}

Canvas knifePicture() {
    Canvas c(96, 96);
    V2 m{48, 48};
    c.glow(circle(m, 30), 14, rgb(255, 140, 40, 0.8f));
    for (int i = 0; i < 4; ++i) {
        V2 a = rotate({0, -42}, i * 90.0f), b = rotate({12, -10}, i * 90.0f), d = rotate({-8, -8}, i * 90.0f);
        Sdf blade = polygon({m + a, m + b, m + d});
        c.fill(grow(blade, 1.5f), hex(0x5A1A00));
        c.fill(blade, linear(m + a, hex(0xFFF6D0), m, hex(0xFF6A1A)));
    }
    c.fill(circle(m, 9), hex(0x5A1A00));
    c.fill(circle(m, 7), radial(m, 7, hex(0xFFFFFF), hex(0xFFB030)));
    return c;
}

Canvas burstPicture(int size, Col col, int points) {
    Canvas c(size, size);
    V2 m{size * 0.5f, size * 0.5f};
    c.glow(circle(m, size * 0.25f), size * 0.12f, withAlpha(col, 0.8f));
    c.fill(star(m, points, size * 0.48f, size * 0.2f),
           radial(m, size * 0.48f, withAlpha(lighten(col, 0.8f), 1.0f), withAlpha(col, 0.2f)));
    c.fill(circle(m, size * 0.16f),
           radial(m, size * 0.16f, Col{1, 1, 1, 1}, withAlpha(lighten(col, 0.6f), 0.6f)));
    return c;
}

Canvas fairyPicture() {
    Canvas c(48, 48);
    V2 m{24, 26};
    for (int s = -1; s <= 1; s += 2) {
        Sdf wing = transformed(ellipse({24 + s * 10.0f, 18}, 10, 6), {24 + s * 10.0f, 18}, s * -30.0f);
        c.fill(wing, rgb(200, 240, 255, 0.75f));
    }
    c.glow(circle(m, 8), 8, rgb(255, 240, 150, 0.9f));
    c.fill(circle(m, 7), radial({22, 24}, 8, hex(0xFFFFFF), hex(0xFFD23A)));
    drawSparkle(c, {38, 38}, 6, Col{1, 1, 1, 1});
    drawSparkle(c, {10, 38}, 4, Col{1, 1, 0.8f, 1});
    return c;
}

Canvas impulsePicture() {
    // A bright streak heading left: the head at the left end, the tail fading to the right.
    Canvas c(140, 40);
    Sdf streak = polygon({{6, 20}, {30, 8}, {138, 16}, {138, 24}, {30, 32}});
    c.glow(streak, 6, rgb(255, 240, 160, 0.8f));
    c.fill(streak, linear({6, 0}, hex(0xFFFFFF), {138, 0}, rgb(255, 200, 60, 0.0f)));
    c.fill(circle({18, 20}, 8), radial({18, 20}, 8, hex(0xFFFFFF), rgb(255, 230, 120, 0.4f)));
    return c;
}

Canvas progressPart(int part) {
    if (part == 0) {  // background trough
        Canvas c(372, 28);
        Sdf s = roundRect({186, 14}, {184, 11}, 11);
        c.fill(s, linear({0, 3}, hex(0x2A1A4A), {0, 25}, hex(0x4A3A7A)));
        return c;
    }
    if (part == 1) {  // fill
        Canvas c(356, 18);
        Sdf s = roundRect({178, 9}, {177, 8}, 8);
        c.fill(s, linear({0, 1}, hex(0xB8FF6A), {0, 17}, hex(0x34B81E)));
        for (int i = 0; i < 30; ++i)
            c.fill(
                intersect(
                    s,
                    polygon({{i * 14.0f, 18}, {i * 14.0f + 7, 18}, {i * 14.0f + 15, 0}, {i * 14.0f + 8, 0}})),
                Col{1, 1, 1, 0.16f});
        c.fill(roundRect({178, 5}, {172, 2}, 2), Col{1, 1, 1, 0.45f});
        return c;
    }
    Canvas c(380, 34);  // frame: a golden rim with a clear middle
    Sdf outer = roundRect({190, 17}, {188, 15}, 15), inner = roundRect({190, 17}, {181, 9}, 9);
    c.fill(grow(subtract(outer, inner), 1.2f), hex(0x6A3A00));
    c.fill(subtract(outer, inner), linear({0, 2}, hex(0xFFF0A0), {0, 32}, hex(0xD88A10)));
    return c;
}

Canvas explosionFrame(int i) {
    const int n = 13;
    float t = i / float(n - 1);
    Canvas c(128, 128);
    V2 m{64, 64};
    float r = 14 + 46 * std::sqrt(t);
    float fade = std::max(0.12f, 1.0f - std::max(0.0f, (t - 0.45f) / 0.55f));
    c.glow(circle(m, r * 0.8f), 12, rgb(255, 160, 40, 0.8f * fade));
    c.fill(circle(m, r), radial(m, r, rgb(255, 250, 210, fade), rgb(255, 90, 20, 0.2f * fade)));
    for (int k = 0; k < 10; ++k) {
        V2 d = rotate({r * 0.9f, 0}, k * 36.0f + i * 7.0f);
        float pr = r * 0.32f * (1.0f - t * 0.4f);
        c.fill(circle(m + d, pr),
               radial(m + d, pr, rgb(255, 220, 120, 0.9f * fade), rgb(200, 60, 20, 0.1f * fade)));
    }
    if (t > 0.35f) {
        for (int k = 0; k < 7; ++k) {
            V2 d = rotate({r * 0.7f, 0}, k * 51.0f + 20);
            float sr = 10 + 14 * t;
            c.fill(circle(m + d, sr), rgb(90, 80, 80, 0.35f * fade));
        }
    }
    return c;
}

Canvas scoreAddPicture(int v) {
    TextStyle st = bannerStyle(26);
    st.top = hex(0xFFFFFF);
    st.bottom = hex(0xFFE14A);
    st.outline = hex(0x7A2A00);
    st.outlineWidth = 3;
    return textPicture(fmt("+%d", v), st);
}

Canvas bombNumber(int n) {
    TextStyle st = bannerStyle(24);
    st.top = hex(0xFFFFFF);
    st.bottom = hex(0xFFE0D0);
    st.outline = hex(0x5A0A0A);
    st.outlineWidth = 3;
    st.gloss = false;
    Canvas c(40, 34);
    drawText(c, std::to_string(n), {20, 17}, st, 38);
    return c;
}

// Gift pictures: the special fruit the gift gives (0 horizontal stripe, 1 vertical
// stripe, 2 thunder, 3 rainbow) on a glowing disc.
Canvas rewardPicture(int type) {
    Canvas c(100, 100);
    V2 m{50, 50};
    c.fill(circle(m, 46), radial(m, 46, rgb(255, 255, 220, 0.9f), rgb(255, 200, 60, 0.0f)));
    if (type == 3) {
        drawFruit(c, Fruit::Rainbow, m, 70);
    } else {
        if (type == 0 || type == 1) {
            Canvas mk = stripeMarker(type == 0);
            const float s = 0.92f;
            c.draw(mk, m.x - mk.w() / 2 * s, m.y - mk.h() / 2 * s, s);
        }
        drawFruit(c, Fruit::Strawberry, m, 64);
        if (type == 2) {
            Canvas th = thunderMarker();
            c.draw(th, m.x - 22, m.y - 18);
        }
    }
    return c;
}

Canvas giftLight() {
    Canvas c(220, 220);
    drawLightRays(c, {110, 110}, 108, 16, rgb(255, 240, 170, 0.75f));
    c.fill(circle({110, 110}, 50), radial({110, 110}, 50, rgb(255, 255, 230, 0.7f), rgb(255, 230, 150, 0)));
    return c;
}

Canvas tickPicture() {
    Canvas c(44, 44);
    Sdf disc = circle({22, 22}, 19);
    c.fill(grow(disc, 2), hex(0x1A5A12));
    c.fill(disc, linear({0, 3}, hex(0x8CF05A), {0, 41}, hex(0x2EA81E)));
    drawIcon(c, Icon::Check, {22, 23}, 26, hex(0xFFFFFF));
    return c;
}

Canvas targetStick() {
    // The ground target: a patch of soil with a sprout, as the player uncovers it.
    Canvas c(60, 60);
    Canvas g = groundPatch();
    c.draw(g, 6, 8, 0.8f);
    Sdf stemS = segment({30, 36}, {30, 22}, 2);
    c.fill(stemS, hex(0x2E8A1C));
    Sdf l1 = transformed(ellipse({23, 20}, 8, 4), {23, 20}, -25),
        l2 = transformed(ellipse({37, 18}, 8, 4), {37, 18}, 25);
    c.fill(grow(unite(l1, l2), 1.2f), hex(0x1F4D12));
    c.fill(unite(l1, l2), linear({0, 12}, hex(0x9CF05A), {0, 26}, hex(0x3FA52A)));
    return c;
}

Canvas daofengFrame(int i) {
    // Blade flash: a crescent slash that grows across, brightens and fades.
    Canvas c(160, 60);
    float t = (i % 4) / 3.0f;
    float w = 40 + 110 * t;
    float alpha = i == 0 ? 0.6f : 1.0f - 0.3f * t;
    Sdf slash = intersect(ellipse({80, 44}, w * 0.5f, 22),
                          subtract(roundRect({80, 30}, {80, 30}, 0), ellipse({80, 52}, w * 0.5f, 20)));
    c.glow(slash, 5, rgb(200, 240, 255, 0.8f * alpha));
    c.fill(slash, linear({80 - w * 0.5f, 0}, rgb(255, 255, 255, 0.1f * alpha), {80 + w * 0.5f, 0},
                         rgb(255, 255, 255, alpha)));
    return c;
}

Canvas shardPicture() {
    Canvas c(40, 40);
    Sdf s = polygon({{6, 10}, {30, 4}, {36, 22}, {18, 36}, {4, 26}});
    c.fill(grow(s, 1.5f), hex(0x3A3C44));
    c.fill(s, linear({0, 4}, hex(0xC8CCD6), {40, 36}, hex(0x6A6E7A)));
    c.fill(polygon({{8, 11}, {28, 6}, {20, 16}}), Col{1, 1, 1, 0.4f});
    return c;
}

Canvas rayPicture(int b) {
    // A long light ray from the left edge (the anchor) outward, for the exploding bomb.
    Canvas c(320, 40);
    static const uint32_t cols[] = {0xFFFFFF, 0xFFF2A0, 0xFFB040};
    Col col = hex(cols[(b - 1 + 3) % 3]);
    float hw = 6.0f + b * 3.0f;
    Sdf ray = polygon({{0, 20}, {318, 20 - hw}, {318, 20 + hw}});
    c.glow(ray, 6, withAlpha(col, 0.6f));
    c.fill(ray, linear({0, 0}, withAlpha(col, 1.0f), {318, 0}, withAlpha(col, 0.0f)));
    return c;
}

Canvas flashPicture(Col col) {
    Canvas c(128, 128);
    V2 m{64, 64};
    c.fill(circle(m, 62), radial(m, 62, withAlpha(lighten(col, 0.7f), 1.0f), withAlpha(col, 0.0f)));
    drawSparkle(c, m, 40, withAlpha(lighten(col, 0.9f), 0.9f));
    return c;
}

Canvas fingerPicture(bool tipTopLeft) {
    // A pointing hand; the fingertip sits where the game anchors it (the top left corner).
    // The tilted hand needs more room than the upright one: on an 80 x 96 canvas its palm
    // and cuff were cut off along the right edge.
    Canvas c(tipTopLeft ? 112 : 80, tipTopLeft ? 116 : 96);
    Canvas hand(80, 96);
    Sdf finger = roundRect({30, 30}, {8, 26}, 8);
    Sdf palm = roundRect({40, 66}, {22, 24}, 12);
    Sdf knuckles = unite(unite(roundRect({47, 48}, {7, 10}, 7), roundRect({58, 52}, {6, 9}, 6)),
                         roundRect({18, 58}, {6, 12}, 6));
    Sdf h = unite(unite(finger, palm), knuckles);
    hand.shadow(h, {3, 4}, 4, rgb(0, 0, 0, 0.35f));
    hand.fill(grow(h, 2.5f), hex(0x5A3A2A));
    hand.fill(h, linear({0, 4}, hex(0xFFFFFF), {0, 96}, hex(0xE8E0F0)));
    hand.fill(roundRect({30, 10}, {5, 4}, 3), hex(0xF0D0D8));
    hand.fill(roundRect({40, 92}, {18, 4}, 3), hex(0x4CA0FF));
    if (tipTopLeft) {
        c.drawRotated(hand, {52, 56}, -35, 0.95f);
    } else {
        c = hand;
    }
    return c;
}

Canvas arrowRight() {
    Canvas c(56, 44);
    Sdf a = grow(grow(unite(roundRect({18, 22}, {14, 8}, 3), polygon({{26, 4}, {52, 22}, {26, 40}})), -2), 2);
    c.shadow(a, {0, 2}, 2, rgb(0, 0, 0, 0.35f));
    c.fill(grow(a, 2), hex(0x7A2A00));
    c.fill(a, linear({0, 4}, hex(0xFFE14A), {0, 40}, hex(0xFF8A1A)));
    return c;
}

Canvas levelDot(bool lit) {
    Canvas c(28, 28);
    Sdf d = circle({14, 14}, 11);
    c.fill(grow(d, 1.6f), lit ? hex(0x7A4A00) : rgb(20, 30, 60, 0.8f));
    c.fill(d, lit ? radial({11, 10}, 14, hex(0xFFF6B0), hex(0xFFB01A))
                  : radial({11, 10}, 14, rgb(255, 255, 255, 0.8f), rgb(170, 190, 220, 0.8f)));
    return c;
}

// Three small fruits of a colour group: the slice mode's "every red/green/yellow fruit".
Canvas groupPicture(int group) {
    // The colour's name, then three of its fruit: "every red fruit" without reading fruit.
    Canvas c(170, 64);
    static const Col back[] = {hex(0xFF5A6A), hex(0x6ED84A), hex(0xFFD23A)};
    static const char* const word[] = {"Red", "Green", "Yellow"};
    const Fruit fr[3][3] = {{Fruit::Strawberry, Fruit::Pomegranate, Fruit::DragonFruit},
                            {Fruit::Watermelon, Fruit::GreenApple, Fruit::Pear},
                            {Fruit::Banana, Fruit::Mango, Fruit::Lemon}};
    Sdf pill = roundRect({85, 32}, {82, 29}, 28);
    c.fill(grow(pill, 2), darken(back[group], 0.6f));
    c.fill(pill, linear({0, 3}, lighten(back[group], 0.4f), {0, 61}, back[group]));
    TextStyle st = plainStyle(22, hex(0xFFFFFF), darken(back[group], 0.45f));
    st.outlineWidth = 2.5f;
    drawText(c, word[group], {44, 33}, st, 70);
    for (int i = 0; i < 3; ++i) drawFruit(c, fr[group][i], {98.0f + i * 25, 32}, 28);
    return c;
}

Canvas allFruitsPicture() {
    Canvas c(150, 64);
    Sdf pill = roundRect({75, 32}, {72, 29}, 28);
    c.fill(grow(pill, 2), hex(0x4A2A7A));
    c.fill(pill, linear({0, 3}, hex(0xD8B8FF), {0, 61}, hex(0x8A5AE0)));
    const Fruit fr[] = {Fruit::Strawberry, Fruit::Watermelon, Fruit::Banana, Fruit::Pomegranate,
                        Fruit::GreenApple};
    for (int i = 0; i < 5; ++i) drawFruit(c, fr[i], {22.0f + i * 26.5f, 32}, 30);
    return c;
}

Canvas logoPicture(const std::string& word, const std::string& sub, int w, int h) {
    Canvas c(w, h);
    V2 m{w * 0.5f, h * 0.45f};
    c.glow(ellipse(m, w * 0.42f, h * 0.3f), 16, rgb(255, 255, 255, 0.5f));
    TextStyle st = bannerStyle(h * 0.36f);
    st.top = hex(0xFFF6A0);
    st.bottom = hex(0xFF6A1A);
    st.outline = hex(0x5A1A6A);
    st.outlineWidth = h * 0.05f;
    drawText(c, word, m, st, w - 30);
    if (!sub.empty()) {
        // The ribbon's words stay legible on a small logo: at 1280 x 800 a design unit is a
        // screen pixel, and 16-unit letters keep even their lowercase 9 pixels tall.
        const float subSize = std::max(h * 0.12f, 16.f);
        drawRibbon(c, {w * 0.5f, h * 0.8f}, w * 0.55f, std::max(h * 0.2f, subSize + 6.f), hex(0x35B8F0), sub,
                   subSize);
    }
    drawFruit(c, Fruit::Strawberry, {w * 0.09f, h * 0.2f}, h * 0.3f);
    drawFruit(c, Fruit::Orange, {w * 0.91f, h * 0.22f}, h * 0.28f);
    drawSparkle(c, {w * 0.8f, h * 0.08f}, h * 0.07f, Col{1, 1, 1, 1});
    return c;
}

Canvas reorderIcon() {
    Canvas c(120, 120);
    V2 m{60, 60};
    for (int k = 0; k < 2; ++k) {
        float a0 = k * 180.0f + 20, a1 = k * 180.0f + 150;
        Sdf a = arc(m, 44, 7, a0, a1);
        V2 tip = m + rotate({44, 0}, a1);
        V2 dir = rotate({0, 1}, a1);
        V2 side = rotate({1, 0}, a1);
        Sdf head = polygon({tip + dir * 16, tip + side * 13, tip - side * 13});
        Sdf all = unite(a, head);
        c.fill(grow(all, 2.5f), hex(0x1A3A7A));
        c.fill(all, linear({0, 10}, hex(0xA8F0FF), {0, 110}, hex(0x2E8AF0)));
    }
    drawFruit(c, Fruit::Strawberry, {48, 52}, 30);
    drawFruit(c, Fruit::Banana, {72, 68}, 30);
    return c;
}

Canvas beyondPlate() {
    // 440 wide, centred at (240, 640) on screen: the game draws the figure (up to "100%")
    // at screen (310, 650), which is x 290 here, so 245..340 stays free between the words.
    // The plate's body is centred on the figure's line and ends at y 670, under the title
    // above it (y 700); picture y = 672 - screen y.
    Canvas c(440, 64);
    Sdf s = roundRect({220, 24}, {216, 20}, 20);
    c.shadow(s, {0, 3}, 4, rgb(0, 0, 0, 0.3f));
    c.fill(grow(s, 2), hex(0x5A2A8A));
    c.fill(s, linear({0, 4}, hex(0xFFFFFF), {0, 44}, hex(0xF2E6FF)));
    TextStyle st = plainStyle(20, hex(0x7A3AC0), hex(0xFFFFFF));
    st.outlineWidth = 2;
    st.shadow.a = 0;
    st.gloss = false;
    drawText(c, "Better than", {110, 22}, st, 170);
    drawText(c, "players!", {388, 22}, st, 88);
    return c;
}

// The result screen's title on a card across the top of the screen, over the board's top
// panel, which would otherwise show its score and level dimmed beside the title. The card
// covers screen y 584..800 and its words stand at y 700, between the "better than" plate
// (up to y 670) and the level line at y 750. The picture is centred at `centreY`, so its
// height reaches the top edge.
Canvas resultHeader(const std::string& text, TextStyle st, int centreY) {
    const int h = 2 * (800 - centreY);
    Canvas c(480, h);
    const float bottom = 800.f - 584.f;
    Sdf card = roundRect({240, bottom * 0.5f - 20}, {238, bottom * 0.5f + 20}, 26);
    c.shadow(card, {0, 5}, 6, rgb(0, 0, 0, 0.45f));
    c.fill(grow(card, 2.5f), hex(0x2A1A5A));
    c.fill(card, linear({0, 0}, hex(0x9A7AF0), {0, bottom}, hex(0x5A3AB8)));
    c.fill(roundRect({240, bottom - 16}, {220, 6}, 6), Col{0, 0, 0, 0.12f});
    drawText(c, text, {240, 800.f - 700.f}, st, 440);
    return c;
}

// The revive offer's reason, with what the video gives in large letters.
// A cream card with a border in the reason's colour, and the plain text style written on it.
Canvas creamPanel(int w, int h, Col col) {
    Canvas c(w, h);
    Sdf s = roundRect({w * 0.5f, h * 0.5f}, {w * 0.5f - 5, h * 0.5f - 6}, 16);
    c.shadow(s, {0, 3}, 4, rgb(0, 0, 0, 0.3f));
    c.fill(grow(s, 2.5f), darken(col, 0.55f));
    c.fill(s, linear({0, 0}, hex(0xFFFDF2), {0, float(h)}, hex(0xFFF0C8)));
    return c;
}

TextStyle creamPanelText(float size, Col col) {
    TextStyle st = plainStyle(size, col, hex(0xFFFFFF));
    st.outlineWidth = 2;
    st.shadow.a = 0;
    st.gloss = false;
    return st;
}

Canvas revivePanel(const std::string& reason, const std::string& gift, const std::string& how, Col col) {
    // The last line stays at 17 px (lowercase 9 px tall on a 1280 x 800 screen): a line too
    // long for the panel takes two, and the lines above close up to make room (the panel
    // keeps its size, which its sheet is packed for).
    const int w = 360, h = 110;
    Canvas c = creamPanel(w, h, col);
    TextStyle st = creamPanelText(20, col);
    TextStyle small = st;
    small.size = 17;
    const float howWidth = w - 36.0f;
    const bool twoLines = textWidth(how, small.size, small.face) + 2 * small.outlineWidth > howWidth;
    drawText(c, reason, {w * 0.5f, twoLines ? 19.f : 24.f}, st, w - 40.0f);
    TextStyle big = bannerStyle(twoLines ? 29 : 34);
    big.top = hex(0xB8FF6A);
    big.bottom = hex(0x34B81E);
    big.outline = hex(0x0E4A0A);
    drawText(c, gift, {w * 0.5f, twoLines ? 45.f : 56.f}, big, w - 40.0f);
    if (twoLines)
        drawParagraph(c, how, {w * 0.5f, 83}, {howWidth, 42}, small);
    else
        drawText(c, how, {w * 0.5f, 88}, small, howWidth);
    return c;
}

Canvas leaderboardPlate(bool signedIn) {
    Canvas c(420, 96);
    Sdf s = roundRect({210, 48}, {205, 40}, 20);
    c.shadow(s, {0, 4}, 5, rgb(0, 0, 0, 0.35f));
    c.fill(grow(s, 2.5f), hex(0x1A3A6A));
    c.fill(s, linear({0, 8}, hex(0x7FD0FF), {0, 88}, hex(0x2E7AD8)));
    c.fill(roundRect({210, 26}, {195, 12}, 10), Col{1, 1, 1, 0.2f});
    TextStyle st = buttonTextStyle(22);
    drawParagraph(c, signedIn ? "See how you rank on the leaderboard!" : "Sign in to compare your score!",
                  {150, 48}, {250, 80}, st);
    return c;
}

Canvas tipPanel(const std::string& text, int w, int h, Col col) {
    Canvas c = creamPanel(w, h, col);
    TextStyle st = creamPanelText(22, col);
    drawParagraph(c, text, {w * 0.5f, h * 0.5f}, {w - 40.0f, h - 20.0f}, st);
    return c;
}

Canvas specialTip(Fruit f, const std::string& text) {
    Canvas c(420, 110);
    Sdf s = roundRect({210, 55}, {205, 48}, 22);
    c.shadow(s, {0, 4}, 5, rgb(0, 0, 0, 0.35f));
    c.fill(grow(s, 3), hex(0x5A2A00));
    c.fill(s, linear({0, 8}, hex(0xFFFBEA), {0, 102}, hex(0xFFE6A8)));
    // A ring's card leaves its place empty: the board stands the ring of the kind that
    // appeared there.
    if (f != Fruit::Grey) drawFruit(c, f, {58, 55}, 70);
    TextStyle st = plainStyle(22, hex(0xD0501A), hex(0xFFFFFF));
    st.outlineWidth = 2;
    st.shadow.a = 0;
    st.gloss = false;
    drawParagraph(c, text, {250, 55}, {300, 90}, st);
    return c;
}

Canvas panelPicture(int w, int h, Col frame, Col inner, const std::string& title) {
    Canvas c(w, h);
    float top = title.empty() ? 0 : 26;
    drawPanel(c, {w * 0.5f, h * 0.5f + top * 0.5f}, {w * 0.5f - 10, (h - top) * 0.5f - 10}, frame, inner);
    if (!title.empty()) drawRibbon(c, {w * 0.5f, 34}, w * 0.56f, 50, hex(0xFF6A8A), title, 28);
    return c;
}

// The board's top panel hangs from the top of the screen; at 184 px its lower edge (y 614)
// just meets the top row of fruit (top edge about 607) instead of covering it. It sits
// behind the HUD's labels. The labels stand where the board puts them (moves
// at (88, 716), score at (320, 760), level at (424, 750), the pause button at (416, 710));
// the panel draws its words and slots around them: the moves word on a tag across the
// disc's top rim, clear of the number on the disc, and a level slot wide enough for three
// digits above the pause button. Picture y = 798 - design y.
Canvas hudPanel() {
    Canvas c(480, 184);
    Sdf body = roundRect({240, 84}, {238, 96}, 26);
    c.shadow(body, {0, 5}, 6, rgb(0, 0, 0, 0.4f));
    c.fill(grow(body, 2.5f), hex(0x2A1A5A));
    c.fill(body, linear({0, 0}, hex(0x9A7AF0), {0, 194}, hex(0x5A3AB8)));
    c.fill(roundRect({240, 14}, {220, 8}, 8), Col{1, 1, 1, 0.18f});
    // Moves disc on the left, target tray in the middle, a score slot on top.
    // The moves count is printed in white, so its disc is a dark slot with a golden rim.
    c.fill(grow(circle({88, 88}, 42), 3), linear({0, 46}, hex(0xFFF0A0), {0, 130}, hex(0xD88A10)));
    c.fill(circle({88, 88}, 42), radial({88, 74}, 50, hex(0x4A2A9A), hex(0x24104E)));
    TextStyle cap = buttonTextStyle(15);
    cap.outline = hex(0x2A1A5A);
    Sdf movesTag = roundRect({88, 45}, {36, 10}, 10);
    c.fill(grow(movesTag, 2), hex(0x2A1A5A));
    c.fill(movesTag, linear({0, 35}, hex(0x8A6AE0), {0, 55}, hex(0x5A3AB8)));
    TextStyle small = buttonTextStyle(13);
    small.outline = hex(0x2A1A5A);
    drawText(c, "MOVES", {88, 45}, small, 66);
    c.fill(roundRect({250, 88}, {118, 30}, 22), rgb(30, 15, 70, 0.45f));
    c.fill(roundRect({320, 38}, {72, 16}, 14), rgb(30, 15, 70, 0.45f));
    c.fill(roundRect({424, 47}, {42, 16}, 14), rgb(30, 15, 70, 0.45f));
    drawText(c, "LEVEL", {424, 19}, cap);
    drawText(c, "SCORE", {214, 38}, cap);
    return c;
}

Canvas selectButton(Col base, bool pressed, bool locked, int medal) {
    Plate p;
    p.base = base;
    p.radius = 22;
    p.pressed = pressed;
    // 80 px: four columns at a pitch of 80 + 14 centre on the screen and the last row clears the page dots.
    Canvas c(80, 80);
    V2 f = drawPlate(c, p);
    if (locked) {
        drawIcon(c, Icon::Lock, {f.x + 20, f.y + 18}, 22, hex(0xFFD23A));
    }
    if (medal > 0) {
        // The level's stars in a row along the bottom of the face, under the number (which
        // the screen centres on the button): the earned ones lit, the others dark slots.
        for (int i = 0; i < 3; ++i) {
            const V2 at{f.x + (i - 1) * 18.f, f.y + (i == 1 ? 24.f : 26.f)};
            if (i < medal)
                drawStar(c, at, 7.f, hex(0xFFD23A), hex(0x6A3A00), false);
            else
                c.fill(star(at, 5, 6.f, 2.9f), rgb(20, 10, 40, 0.4f));
        }
    }
    return c;
}

}  // namespace

void addPictures(Manifest& m, const std::vector<TutorialLevel>& tutorials) {
    auto add = [&](const std::string& name, unsigned sheets, std::function<Canvas()> f) {
        m.pictures.push_back({name, sheets, std::move(f)});
    };

    // Classic fruit, halves, bombs and their numbers.
    for (int k = 0; k <= 9; ++k) {
        add(fmt("Fruit%d.png", k), BOTH, [k] { return fruitPicture(classicFruit(k)); });
        add(fmt("Bomb%d.png", k), LS, [k] {
            Canvas c(64, 64);
            drawFruitBomb(c, classicFruit(k), {32, 32}, 58);
            return c;
        });
    }
    for (int k = 1; k <= 6; ++k) {
        add(fmt("Fruit%d_Left.png", k), LS, [k] { return fruitHalf(classicFruit(k), true, 64); });
        add(fmt("Fruit%d_Right.png", k), LS, [k] { return fruitHalf(classicFruit(k), false, 64); });
    }
    for (int n = 0; n <= 20; ++n) add(fmt("Bomb_Num_%d.png", n), LS, [n] { return bombNumber(n); });
    add("Bomb_Num_RedCircle.png", LS, [] {
        Canvas c(28, 28);
        c.glow(circle({14, 14}, 9), 4, rgb(255, 60, 40, 0.9f));
        c.fill(circle({14, 14}, 9), radial({12, 11}, 10, hex(0xFF8A6A), hex(0xE01E1E)));
        return c;
    });
    for (int k = 0; k <= 7; ++k)
        add(fmt("HLight%d.png", k), LS,
            [k] { return highlightPicture(k == 0 ? hex(0xFFFFFF) : fruitColour(classicFruit(k))); });
    add("HLight_Bomb.png", LS, [] { return highlightPicture(hex(0xFF3A1A)); });
    add("Game_Key_Gold.png", BOTH, [] { return fruitPicture(Fruit::Key); });

    // Board pieces and obstacles.
    add("kx_cube1.png", LS, [] { return cubePicture(rgb(70, 60, 150, 0.72f)); });
    add("kx_cube2.png", LS, [] { return cubePicture(rgb(100, 90, 190, 0.72f)); });
    for (int s = 1; s <= 4; ++s) add(fmt("kx_cube_line%d.png", s), LS, [s] { return cubeLine(s); });
    add("kx_cube_shadow.png", LS, [] {
        Canvas c(66, 66);
        c.shadow(roundRect({33, 33}, {28, 28}, 4), {0, 0}, 4, rgb(10, 5, 40, 0.5f));
        return c;
    });
    add("ice_cube.png", BOTH, [] { return iceCube(false); });
    add("ice_cube_double.png", LS, [] { return iceCube(true); });
    add("Ground24.png", LS, groundPatch);
    add("Ground23.png", LS, woodBlock);
    add("obstacleBig.png", LS, bigWoodOverlay);
    add("Lock.png", LS, lockPicture);
    add("Game_Portal.png", LS, portalPicture);
    add("Target_Stick.png", LS, targetStick);
    // Hangs above a score target's number, which the HUD shows at scale 0.7 to 0.8.
    add("Target_ScoreTxt.png", LS,
        [] { return textPicture("Target score", plainStyle(22, hex(0xFFE6A0), hex(0x3A1A00))); });

    // Special fruit markers and the effects of cuts.
    add("KX_GameEffect_Horizontal.png", LS, [] { return stripeMarker(true); });
    add("KX_GameEffect_Vertical.png", LS, [] { return stripeMarker(false); });
    add("GameEffect_Thunder.png", LS, thunderMarker);
    add("FireKnife.png", LS, knifePicture);
    add("Game_SwapCircle2.png", LS, [] { return ringPicture(72, hex(0xFFFFFF), 3); });
    add("Game_Circle.png", LS, [] { return ringPicture(64, hex(0xFFE68A), 2.5f); });
    add("Ring1.png", LS, [] { return ringPicture(72, hex(0x8AE8FF), 3); });
    add("Game_BlastCross.png", LS, [] { return burstPicture(88, hex(0xFFE14A), 4); });
    add("4.png", LS, [] { return burstPicture(96, hex(0xFF6A1A), 10); });
    add("Rainbow_Create_1.png", LS, [] {
        Canvas c(96, 96);
        static const uint32_t cols[] = {0xFF3B5C, 0xFF9A1F, 0xFFE83A, 0x4CD964, 0x2EC5FF, 0xC04CFF};
        for (int i = 0; i < 6; ++i) {
            V2 d = rotate({30, 0}, i * 60.0f);
            c.fill(circle(V2{48, 48} + d, 14),
                   radial(V2{48, 48} + d, 14, withAlpha(hex(cols[i]), 0.95f), withAlpha(hex(cols[i]), 0.0f)));
        }
        drawSparkle(c, {48, 48}, 34, Col{1, 1, 1, 1});
        return c;
    });
    add("Select_Light.png", LS, [] {
        Canvas c(64, 64);
        c.fill(circle({32, 32}, 31), radial({32, 32}, 31, rgb(255, 255, 240, 1), rgb(255, 240, 160, 0)));
        drawSparkle(c, {32, 32}, 28, Col{1, 1, 1, 0.9f});
        return c;
    });
    add("Game_Fairy.png", LS, fairyPicture);
    add("Game_Impulse.png", LS, impulsePicture);
    add("KX_GameEffect_LightCircle.png", LS, [] {
        Canvas c(96, 96);
        for (int i = 0; i < 8; ++i)
            c.fill(arc({48, 48}, 40, 2.5f, i * 45.0f, i * 45.0f + 28), rgb(255, 240, 150, 0.95f));
        c.glow(ring({48, 48}, 40, 2), 5, rgb(255, 220, 100, 0.6f));
        return c;
    });
    add("KX_GameEffect_LightCircle1.png", LS, [] {
        Canvas c(80, 80);
        c.fill(circle({40, 40}, 38),
               radial({40, 40}, 38, rgb(255, 250, 200, 0.0f), rgb(255, 230, 120, 0.5f)));
        for (int i = 0; i < 12; ++i)
            drawSparkle(c, V2{40, 40} + rotate({32, 0}, i * 30.0f), 3.5f, Col{1, 1, 0.9f, 1});
        return c;
    });
    for (int v = 10; v <= 60; v += 10)
        add(fmt("Game_ScoreAdd-%d.png", v), LS, [v] { return scoreAddPicture(v); });
    for (int i = 0; i <= 12; ++i)
        add(fmt("Explosion_%d.png", i), FILE_ONLY, [i] { return explosionFrame(i); });
    for (int i = 0; i <= 3; ++i) add(fmt("ui_daofeng_%d.png", i), LS, [i] { return daofengFrame(i); });

    // Stars, progress bar, HUD.
    add("Game_Star0.png", FILE_ONLY, [] { return starPicture(44, false); });
    for (int i = 1; i <= 3; ++i)
        add(fmt("Game_Star%d.png", i), FILE_ONLY, [] { return starPicture(44, true); });
    add("KX_StarLight.png", FILE_ONLY, [] { return glowDisc(64, rgb(255, 245, 190, 1)); });
    add("progress_bg.png", LS, [] { return progressPart(0); });
    add("progress_content.png", LS, [] { return progressPart(1); });
    add("progress_Frame.png", LS, [] { return progressPart(2); });
    add("GamePlaying_Board.png", FILE_ONLY, hudPanel);
    add("KX_Game_Tick.png", LS, tickPicture);
    Plate pause;
    pause.base = hex(0xFF8A2A);
    pause.round = true;
    // 56 px: the button's top stays under the level number printed above it at (424, 750).
    buttonPair(m, "Game_Btn_Stop_1.png", "Game_Btn_Stop_2.png", 56, 56, pause, int(Icon::Pause), "", LS);

    // Banners and praise.
    add("Game_LevelClear.png", LS,
        [] { return bannerPicture("Level Clear!", bannerStyle(56), hex(0xFF6A3A)); });
    add("Game_OutOfMove.png", LS, [] { return bannerPicture("Out of Moves", warmStyle(52), hex(0x5A3AB8)); });
    add("Game_BlastTime.png", LS,
        [] { return bannerPicture("Blast Time!", bannerStyle(58), hex(0xFF3A8A)); });
    add("ThreeMoveLeft.png", LS, [] {
        Canvas c(300, 80);
        Sdf tag = roundRect({150, 40}, {144, 32}, 30);
        c.shadow(tag, {0, 3}, 4, rgb(0, 0, 0, 0.35f));
        c.fill(grow(tag, 2.5f), hex(0x5A0A0A));
        c.fill(tag, linear({0, 8}, hex(0xFF8A6A), {0, 72}, hex(0xD81E1E)));
        drawText(c, "3 Moves Left!", {150, 40}, buttonTextStyle(34), 270);
        return c;
    });
    add("Game_Great.png", LS, [] { return textPicture("Great!", coolStyle(64)); });
    add("Game_Cool.png", LS, [] { return textPicture("Cool!", coolStyle(64)); });
    add("Game_Excellent.png", LS, [] { return textPicture("Excellent!", bannerStyle(60)); });
    add("Game_Awesome_2.png", LS, [] { return textPicture("Awesome!", warmStyle(64)); });
    add("ReOrderFruitsTxt.png", LS,
        [] { return bannerPicture("No more moves: shuffling!", coolStyle(34), hex(0x2E7AD8), 460, 90); });
    add("ReOrderFruits.png", LS, reorderIcon);
    add("BlastTime_Strawberry.png", FILE_ONLY, [] { return fruitPicture(Fruit::Strawberry, 128, 112); });
    add("BlastTime_Lemon.png", FILE_ONLY, [] { return fruitPicture(Fruit::Lemon, 128, 112); });
    add("BlastTime_Apple.png", FILE_ONLY, [] { return fruitPicture(Fruit::GreenApple, 128, 112); });

    // Backgrounds.
    add("Gamebg.png", BOTH, [] { return backdrop(hex(0x7ED0F5), hex(0x3A7AD0), hex(0xFFFFFF), 3, false); });
    add("Main_bg.png", FILE_ONLY,
        [] { return backdrop(hex(0xFFC27A), hex(0xFF6A9A), hex(0xFFFFFF), 5, true); });
    add("SelectLevelBg.png", FILE_ONLY,
        [] { return backdrop(hex(0x9AE6FF), hex(0x6A8AF0), hex(0xFFFFFF), 7, true); });
    add("Levelbutton_bg.png", FILE_ONLY, [] {
        Canvas c(460, 560);
        Sdf s = roundRect({230, 280}, {222, 272}, 30);
        c.fill(grow(s, 3), rgb(255, 255, 255, 0.65f));
        c.fill(s, rgb(40, 30, 110, 0.35f));
        return c;
    });
    add("KX_Win_Black.png", BOTH, [] {
        Canvas c(480, 800);
        c.fill(roundRect({240, 400}, {240, 400}, 0), Col{0, 0, 0, 1});
        return c;
    });
    add("freeze_bg.png", BL, [] {
        Canvas c(480, 800);
        c.fill(roundRect({240, 400}, {240, 400}, 0), [](V2 p) {
            float dx = std::fabs(p.x - 240) / 240, dy = std::fabs(p.y - 400) / 400;
            float e = std::clamp((std::max(dx, dy) - 0.55f) / 0.45f, 0.0f, 1.0f);
            return Col{0.75f, 0.93f, 1.0f, 0.12f + 0.6f * e * e};
        });
        for (int i = 0; i < 40; ++i) {
            float a = i * 137.5f;
            V2 p{240 + 235 * std::cos(a) * (0.8f + 0.2f * ((i * 7) % 5) / 4.0f),
                 400 + 395 * std::sin(a * 1.3f)};
            drawSparkle(c, p, 6 + (i % 4) * 3, Col{1, 1, 1, 0.85f});
        }
        return c;
    });

    // Main menu.
    add("KX_Logo.png", LS, [] { return logoPicture("Zindlemark", "Fruit Party", 420, 220); });
    Plate green;
    green.base = hex(0x3CC84A);
    green.radius = 30;
    Plate orange;
    orange.base = hex(0xFF8A1A);
    orange.radius = 30;
    buttonPair(m, "Main_Btn_Play_1.png", "Main_Btn_Play_2.png", 260, 100, green, int(Icon::Play), "Play", LS,
               44);
    buttonPair(m, "Main_Btn_Slice_1.png", "Main_Btn_Slice_2.png", 260, 100, orange, int(Icon::Slice), "Slice",
               LS, 44);
    Col purple = hex(0x8A5AE0), blue = hex(0x35A8F0);
    add("Main_Btn_Music_Open_1.png", LS,
        [=] { return buttonRoundIcon(76, purple, int(Icon::Music), false); });
    add("Main_Btn_Sound_Open_1.png", LS,
        [=] { return buttonRoundIcon(76, purple, int(Icon::Sound), false); });
    add("Main_Btn_Music_Close_1.png", LS, [] { return overlaySlash(76); });
    add("Main_Btn_Sound_Close_1.png", LS, [] { return overlaySlash(76); });
    add("Main_Btn_Google_1.png", BOTH, [=] { return buttonRoundIcon(76, blue, int(Icon::SignIn), false); });
    add("Main_Btn_Sigined.png", LS, [=] { return buttonRoundIcon(76, blue, int(Icon::Check), false, true); });
    add("Main_Btn_Crown_2.png", BOTH,
        [] { return buttonRoundIcon(76, hex(0xFF5A8A), int(Icon::Crown), false); });
    add("dianz.png", LS, [] { return buttonRoundIcon(60, hex(0xFFB01A), int(Icon::Rate), false); });
    add("dianz01.png", LS, [] { return buttonRoundIcon(60, hex(0xFFB01A), int(Icon::Rate), true); });
    add("share.png", LS, [=] { return buttonRoundIcon(60, blue, int(Icon::Share), false); });
    add("share01.png", LS, [=] { return buttonRoundIcon(60, blue, int(Icon::Share), true); });
    add("ad_icon.png", LS, [] {
        Plate p;
        p.base = hex(0xFF5A8A);
        p.radius = 30;
        Canvas c = buttonPicture(128, 128, p, int(Icon::Gift), "");
        return c;
    });

    // Level select.
    // The page number is drawn by the game 15 px below the title's centre: leave a badge for it.
    add("LevelSelect_Title.png", LS, [] {
        Canvas c(360, 120);
        drawRibbon(c, {180, 34}, 280, 52, hex(0xFF6A8A), "Select Level", 28);
        V2 at{180, 76};
        c.shadow(circle(at, 24), {0, 3}, 4, rgb(0, 0, 0, 0.35f));
        c.fill(grow(circle(at, 24), 2.5f), darken(hex(0xFF6A8A), 0.65f));
        c.fill(circle(at, 24), linear({at.x, at.y - 24}, hex(0xFFF2B0), {at.x, at.y + 24}, hex(0xFFB01A)));
        c.fill(circle({at.x, at.y - 10}, 12), Col{1, 1, 1, 0.25f});
        return c;
    });
    add("LevelSelect_Gold.png", LS, [] {
        // Centred at x 240; the screen prints the count centred at x 190 (up to "260", about
        // 56 wide), "/" at 222 and "260" at 254. The pill runs from x 104 to 300, its stars in
        // its left end well clear of a three-digit count.
        Canvas c(272, 48);
        Sdf s = roundRect({98, 24}, {96, 20}, 20);
        c.fill(grow(s, 2), rgb(30, 20, 80, 0.8f));
        c.fill(s, rgb(40, 30, 110, 0.6f));
        // The count is of levels won with three stars (gold medals): three gold stars in
        // an arc say so, where one coin read as "stars earned".
        for (int i = 0; i < 3; ++i)
            drawStar(c, {13.f + 14.f * i, i == 1 ? 19.f : 27.f}, i == 1 ? 9.f : 7.5f, hex(0xFFD23A),
                     hex(0x6A3A00), i == 1);
        return c;
    });
    Plate back;
    back.base = hex(0xFF8A1A);
    back.round = true;
    buttonPair(m, "LevelSelect_BackBtn_1.png", "LevelSelect_BackBtn_2.png", 72, 72, back, int(Icon::Back), "",
               LS);
    add("level_Dot1.png", LS, [] { return levelDot(false); });
    add("level_Dot2.png", LS, [] { return levelDot(true); });
    add("Select_Btn_Chapter_1.png", LS, [] { return selectButton(hex(0x35A8F0), false, false, 0); });
    add("Select_Btn_Chapter_2.png", LS, [] { return selectButton(hex(0x35A8F0), true, false, 0); });
    add("Select_Btn_Chapter1_1.png", LS, [] { return selectButton(hex(0x8A8FA0), false, true, 0); });
    add("Select_Btn_Gold_1.png", LS, [] { return selectButton(hex(0xFFB01A), false, false, 3); });
    add("Select_Btn_Gold_2.png", LS, [] { return selectButton(hex(0xFFB01A), true, false, 3); });
    // Silver is bright and blue-tinted, so a won level never reads as the grey locked one.
    add("Select_Btn_Silver_1.png", LS, [] { return selectButton(hex(0xA8C4E8), false, false, 2); });
    add("Select_Btn_Silver_2.png", LS, [] { return selectButton(hex(0xA8C4E8), true, false, 2); });
    add("Select_Btn_Copper_1.png", LS, [] { return selectButton(hex(0xD07A3A), false, false, 1); });
    add("Select_Btn_Copper_2.png", LS, [] { return selectButton(hex(0xD07A3A), true, false, 1); });

    // Level start, gift, targets.
    add("StartGame_Board.png", LS, [] {
        Canvas c = panelPicture(440, 470, hex(0x8A5AE0), hex(0xFFF6E0), "");
        // The popup prints the level number centred at screen x 330 (x 310 here), up to three
        // digits wide: the word ends well left of it.
        drawText(c, "Level", {180, 50}, plainStyle(34, hex(0xFF8A1A), hex(0x5A2A00)));
        return c;
    });
    // 66 px high at y 300: its top stays under the record line the popup prints at y 355.
    buttonPair(m, "StartGame_Btn_Play_1.png", "StartGame_Btn_Play_2.png", 210, 66, green, int(Icon::Play),
               "Play", LS, 34);
    Plate close;
    close.base = hex(0xF03A3A);
    close.round = true;
    buttonPair(m, "KX_CloseBtn_1.png", "KX_CloseBtn_2.png", 64, 64, close, int(Icon::Close), "", LS);
    add("StartGame_Txt_BreakRecord.png", LS,
        [] { return textPicture("Best Score", plainStyle(26, hex(0xFF8A1A), hex(0x5A2A00))); });
    add("Gift_blankArea.png", LS, [] {
        Canvas c(160, 160);
        for (int i = 0; i < 16; ++i)
            c.fill(arc({80, 80}, 72, 2.5f, i * 22.5f, i * 22.5f + 12), rgb(255, 255, 255, 0.55f));
        c.fill(circle({80, 80}, 68), rgb(255, 255, 255, 0.06f));
        return c;
    });
    add("Gift_light.png", LS, giftLight);
    for (int t = 0; t <= 3; ++t) add(fmt("reward%d.png", t), LS, [t] { return rewardPicture(t); });
    add("Game_TargetPanel.png", LS, [] {
        Canvas c = panelPicture(440, 250, hex(0x35A8F0), hex(0xFFF6E0), "Targets");
        return c;
    });

    // Pause popup.
    add("KX_Stop_Board.png", LS,
        [] { return panelPicture(450, 230, hex(0x35A8F0), hex(0xFFF6E0), "Paused"); });
    Plate pb;
    pb.base = hex(0x35A8F0);
    pb.round = true;
    Plate pr = pb;
    pr.base = hex(0xFF8A1A);
    Plate pm = pb;
    pm.base = hex(0x8A5AE0);
    buttonPair(m, "PauseMenu1.png", "PauseMenu2.png", 84, 84, pb, int(Icon::Menu), "", LS);
    buttonPair(m, "PauseReplay1.png", "PauseReplay2.png", 84, 84, pr, int(Icon::Replay), "", LS);
    add("PauseMusic.png", LS, [=] { return buttonRoundIcon(84, pm.base, int(Icon::Music), false); });
    add("PauseSound.png", LS, [=] { return buttonRoundIcon(84, pm.base, int(Icon::Sound), false); });
    add("PauseMusicSilent.png", LS, [] { return overlaySlash(84); });
    add("PauseSilent.png", LS, [] { return overlaySlash(84); });

    // Revive offer.
    add("VideoAd_Board.png", LS,
        [] { return panelPicture(430, 360, hex(0xFF6A8A), hex(0xFFF6E0), "Continue?"); });
    add("VideoAd_MoveTxt.png", LS, [] {
        return revivePanel("Out of moves!", "+5 Moves", "Watch a video and keep playing.", hex(0xD0501A));
    });
    add("Revive_Bomb.png", LS, [] {
        return revivePanel("A bomb went off!", "+5 Moves", "for every bomb about to go off. Watch a video!",
                           hex(0xD01E1E));
    });
    buttonPair(m, "VideoAds_Btn_Play_1.png", "VideoAds_Btn_Play_2.png", 240, 86, green, int(Icon::Video),
               "Watch", LS, 38);

    // Classic result screen.
    add("Win_Board.png", BOTH, [] { return panelPicture(440, 630, hex(0x8A5AE0), hex(0xFFF6E0), ""); });
    add("Level_CompleteTxt.png", BOTH, [] { return resultHeader("Level Complete", bannerStyle(40), 690); });
    add("LevelFailTxt.png", BOTH, [] { return resultHeader("Level Failed", warmStyle(40), 690); });
    add("LevelOverTxt.png", BOTH, [] { return textPicture("Game Over", warmStyle(50), 420); });
    add("TRY_AGAIN.png", BOTH, [] { return resultHeader("Try Again", coolStyle(40), 674); });
    add("NEWRECORD.png", BOTH, [] {
        // A small rosette: the slice result screen puts its middle 100 pixels right of the
        // chances figure and 30 above it, so it must stay clear of the figure and the words.
        Canvas c(112, 88);
        V2 m{56, 44};
        std::vector<V2> star;
        for (int i = 0; i < 24; ++i) star.push_back(m + rotate({i % 2 ? 36.f : 43.f, 0}, i * 15.0f));
        c.glow(circle(m, 38), 8, rgb(255, 240, 120, 0.7f));
        c.fill(grow(polygon(star), 2.5f), hex(0x8A2A00));
        c.fill(polygon(star), linear({0, 4}, hex(0xFFE47A), {0, 84}, hex(0xFF8A1A)));
        TextStyle st = warmStyle(21);
        drawText(c, "New", {56, 33}, st, 90);
        drawText(c, "Record!", {56, 56}, st, 92);
        return c;
    });
    // Each medal carries the stars it stands for: the player reads "two stars" on silver.
    add("Medal_Gold.png", FILE_ONLY,
        [] { return medalPicture(180, hex(0xFFC61A), hex(0xE8283A), false, 3); });
    add("Medal_Silver.png", FILE_ONLY,
        [] { return medalPicture(180, hex(0xD8DCE6), hex(0x2E7AD8), false, 2); });
    add("Medal_Copper.png", FILE_ONLY,
        [] { return medalPicture(180, hex(0xD88A4A), hex(0x3CA83A), false, 1); });
    add("Over_Medal_1.png", FILE_ONLY, [] { return medalPicture(180, hex(0x8C8F99), hex(0x5A5C66), true); });
    add("Over_Medal_Crack1.png", FILE_ONLY, [] { return crackPicture(180, 1); });
    add("Over_Medal_Crack2.png", FILE_ONLY, [] { return crackPicture(180, 2); });
    add("MedalBreakParticle2.png", FILE_ONLY, shardPicture);
    add("Complete_Light.png", FILE_ONLY, [] {
        Canvas c(360, 360);
        drawLightRays(c, {180, 180}, 178, 18, rgb(255, 240, 160, 0.8f));
        c.fill(circle({180, 180}, 90),
               radial({180, 180}, 90, rgb(255, 255, 230, 0.8f), rgb(255, 240, 160, 0)));
        return c;
    });
    add("KX_Win_AwesomeTxt.png", FILE_ONLY, [] { return raisedTextPicture("Awesome!", warmStyle(52), 24); });
    add("KX_Win_GreatTxt.png", FILE_ONLY, [] { return raisedTextPicture("Great!", coolStyle(52), 24); });
    add("KX_Win_NotBadTxt.png", FILE_ONLY, [] { return raisedTextPicture("Not Bad!", bannerStyle(52), 24); });
    add("KX_Fail_TryAgainTxt.png", FILE_ONLY,
        [] { return raisedTextPicture("Try Again!", plainStyle(50, hex(0x9AA4B8), hex(0x2A2E3A)), 24); });
    static const char* tips[8] = {"Match 4 in a row to make a striped fruit that clears a whole line!",
                                  "Match 5 in a row to make a rainbow fruit!",
                                  "Line up an L or T shape to send a flying knife across the board!",
                                  "Swap a rainbow fruit with any fruit to clear every fruit of that kind.",
                                  "Ice breaks when you match the fruit standing on it.",
                                  "Wooden blocks break when you match fruit right next to them.",
                                  "Watch the bombs: match them before their counter reaches 0!",
                                  "Plan ahead: moves you have left turn into bonus points!"};
    for (int i = 1; i <= 8; ++i)
        add(fmt("Over_Fail_Tip%d.png", i), FILE_ONLY, [i] {
            char text[160];
            std::snprintf(text, sizeof text, "Tip: %s", tips[i - 1]);
            return tipPanel(text, 380, 96, hex(0x7A3AC0));
        });
    add("Win_Txt_Level.png", LS, [] {
        // Shown at x 210, scale 0.9; the level number is centred at x 300, so a three-digit
        // number starts near x 250: the word ends 34 units right of the picture's centre.
        Canvas words = textPicture("Level", bannerStyle(40));
        const float end = 34 / 0.9f;
        Canvas c(static_cast<int>(2 * (words.w() - end)) + 2, words.h());
        c.draw(words, c.w() * 0.5f + end - words.w(), 0);
        return c;
    });
    add("Win_Txt_Best.png", LS,
        [] { return textPicture("Best:", plainStyle(30, hex(0xFF8A1A), hex(0x5A2A00))); });
    add("Win_RecordFrame.png", LS, [] {
        Canvas c(300, 54);
        Sdf s = roundRect({150, 27}, {144, 21}, 20);
        c.fill(grow(s, 2), hex(0x5A3AB8));
        c.fill(s, linear({0, 6}, hex(0xF2E6FF), {0, 48}, hex(0xD8C8FF)));
        return c;
    });
    add("ui-1.png", FILE_ONLY, beyondPlate);
    add("Google_BeforeBoard.png", FILE_ONLY, [] { return leaderboardPlate(false); });
    add("Google_ AfterBoard.png", FILE_ONLY, [] { return leaderboardPlate(true); });
    Plate home;
    home.base = hex(0x35A8F0);
    home.round = true;
    Plate replay = home;
    replay.base = hex(0xFF8A1A);
    Plate next = home;
    next.base = hex(0x3CC84A);
    buttonPair(m, "Win_HomeBtn_1.png", "Win_HomeBtn_2.png", 96, 96, home, int(Icon::Home), "", BOTH);
    buttonPair(m, "Win_ReplayBtn_1.png", "Win_ReplayBtn_2.png", 96, 96, replay, int(Icon::Replay), "", BOTH);
    buttonPair(m, "Win_NextBtn_1.png", "Win_NextBtn_2.png", 96, 96, next, int(Icon::Next), "", BOTH);
    add("videoButton01.png", BOTH,
        [] { return buttonRoundIcon(96, hex(0xB05AF0), int(Icon::Video), false); });
    add("videoButton.png", BOTH, [] { return buttonRoundIcon(96, hex(0xB05AF0), int(Icon::Video), true); });

    // Slice mode: fruit, specials, splashes, HUD and tips.
    static const char* sliceNames[10] = {nullptr,    "mccm.png", "gxxg.png",   "abba.png", "shxxhs.png",
                                         "gppg.png", "gmmg.png", "glhhlg.png", "lxxl.png", "mnnm.png"};
    static const char* superNames[10] = {nullptr,        "supercm.png", "superxg.png", "superba.png",
                                         "superxhs.png", "superpg.png", "supermg.png", "superhlg.png",
                                         "superxl.png",  "supernm.png"};
    for (int k = 1; k <= 9; ++k) {
        add(sliceNames[k], BL, [k] { return fruitPicture(sliceFruit(k)); });
        add(superNames[k], BL, [k] {
            Canvas c(64, 64);
            drawSuperFruit(c, sliceFruit(k), {32, 32}, 62);
            return c;
        });
        for (int n = 0; n <= 2; ++n)
            add(fmt2("Guozhi%d_%d.png", k, n), BL, [k, n] {
                Canvas c(96, 96);
                Col col = withAlpha(fruitColour(sliceFruit(k)), 0.85f);
                unsigned s = static_cast<unsigned>(k * 31 + n * 7);
                auto rnd = [&] {
                    s = s * 1103515245u + 12345u;
                    return ((s >> 8) & 0xFFFF) / 65535.0f;
                };
                Sdf blob = circle({48, 48}, 20 + n * 2.0f);
                for (int i = 0; i < 9; ++i) {
                    float a = rnd() * 360, r = 16 + rnd() * 22, rr = 4 + rnd() * 7;
                    V2 p = V2{48, 48} + rotate({r, 0}, a);
                    blob = unite(blob, unite(circle(p, rr), segment({48, 48}, p, rr * 0.6f)));
                }
                c.fill(grow(grow(blob, -3), 3), col);
                c.fill(circle({42, 42}, 8), withAlpha(lighten(col, 0.5f), 0.5f));
                return c;
            });
    }
    add("sg_Freeze.png", BL, [] { return fruitPicture(Fruit::IceCrystal); });
    add("sg_tao.png", BL, [] { return fruitPicture(Fruit::Peach); });
    add("lvtaozi.png", BL, [] { return fruitPicture(Fruit::GreenPeach); });
    add("zhadan2.png", BL, [] { return fruitPicture(Fruit::Bomb); });
    // Low enough that the target bar under it (its top near y 700) stays clear of the ribbon.
    add("KX_Tandrel_Logo.png", BL, [] { return logoPicture("Zindlemark", "Slice Mode", 290, 86); });
    add("CLEARTAGET.png", BL,
        [] { return bannerPicture("Slice the target fruit!", bannerStyle(38), hex(0xFF6A3A), 440, 90); });
    add("jiantou.png", BL, arrowRight);
    add("finger.png", BL, [] { return fingerPicture(true); });
    add("Ice.png", BL, [] { return flashPicture(hex(0x8FE3FF)); });
    add("Red.png", BL, [] { return flashPicture(hex(0xFF5A6A)); });
    add("green.png", BL, [] { return flashPicture(hex(0x7ED23A)); });
    add("freeze_time.png", BL, [] { return textPicture("Slow Motion!", coolStyle(34)); });
    add("Move+1.png", BL, [] { return textPicture("+1 Move", bannerStyle(34)); });
    add("ts01.png", BL, [] { return specialTip(Fruit::Peach, "Peach: slice it for one more move!"); });
    add("ts02.png", BL,
        [] { return specialTip(Fruit::GreenPeach, "Green peach: it vanishes in a puff after 3 seconds."); });
    add("ts03.png", BL,
        [] { return specialTip(Fruit::IceCrystal, "Ice fruit: slice it to slow time down!"); });
    add("ts04.png", BL, [] {
        return specialTip(Fruit::Grey,
                          "Golden ring: slices every fruit of its kind. Only if your targets need them!");
    });
    add("ts05.png", BL,
        [] { return specialTip(Fruit::Bomb, "Bomb! Never slice it, and finish before it counts down."); });
    add("clearred.png", BL, [] { return groupPicture(0); });
    add("cleargreen.png", BL, [] { return groupPicture(1); });
    add("clearyellow.png", BL, [] { return groupPicture(2); });
    add("wenzi_clearall.png", BL, allFruitsPicture);
    add("wenzi_clear.png", BL, [] { return textPicture("Slice:", bannerStyle(30)); });
    // Narrow: the level number is centred 40 pixels right of its middle.
    add("Slice_LvNo.png", BL, [] { return textPicture("Lv.", bannerStyle(23)); });
    add("moves.png", BL, [] { return wordsBeforeANumber("Moves:", coolStyle(30), 36); });
    add("jieshulevel.png", BL,
        [] { return textPicture("You cleared level", plainStyle(30, hex(0xFF8A1A), hex(0x5A2A00))); });
    add("continues_remaining.png", BL,
        [] { return textPicture("Chances left", plainStyle(30, hex(0x35A8F0), hex(0x1A3A6A))); });
    add("wenzi_best.png", BL,
        [] { return textPicture("Best:", plainStyle(30, hex(0xFF8A1A), hex(0x5A2A00))); });
    for (int b = 1; b <= 3; ++b) add(fmt("shin%d.png", b), FILE_ONLY, [b] { return rayPicture(b); });

    // Tutorials.
    add("PD_Tutorial_Finger.png", FILE_ONLY, [] { return fingerPicture(false); });
    for (const TutorialLevel& t : tutorials)
        for (int s = 1; s <= t.steps; ++s)
            add(fmt2("Tutorial_Black_%d_%d.png", t.level, s), FILE_ONLY,
                [t, s] { return tutorialPicture(t, s); });
}

}  // namespace assetgen
