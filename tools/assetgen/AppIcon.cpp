#include "tools/assetgen/AppIcon.h"

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {

std::string appIconName(int size) {
    return "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/zindlemark.png";
}

Canvas appIcon(int size) {
    // Laid out on a 512 px square; a tile with a small margin, as desktop icon themes draw
    // their application icons, so it sits well beside them.
    const float s = size / 512.0f;
    auto p = [s](float x, float y) { return V2{x * s, y * s}; };
    Sdf tile = roundRect(p(256, 252), p(222, 222), 104 * s);

    // What the tile shows: the board's sky, a strawberry and an orange, and the slice
    // mode's blade cutting past them.
    Canvas face(size, size);
    face.fill(tile, linear(p(0, 30), hex(0x8ED8F8), p(0, 474), hex(0x5A3AC8)));
    drawLightRays(face, p(256, 236), 300 * s, 12, rgb(255, 255, 255, 0.16f));
    face.glow(circle(p(236, 250), 150 * s), 70 * s, rgb(255, 250, 210, 0.35f));
    drawFruit(face, Fruit::Orange, p(338, 300), 230 * s);
    drawFruit(face, Fruit::Strawberry, p(198, 262), 278 * s);
    Sdf blade = arc(p(150, 560), 420 * s, 13 * s, -82, -38);
    face.glow(blade, 18 * s, rgb(190, 240, 255, 0.8f));
    face.fill(blade, linear(p(150, 140), rgb(255, 255, 255, 0.2f), p(430, 300), hex(0xFFFFFF)));
    drawSparkle(face, p(396, 118), 44 * s, Col{1, 1, 1, 1});
    drawSparkle(face, p(110, 402), 26 * s, Col{1, 1, 1, 0.9f});
    face.clip(tile);

    Canvas c(size, size);
    c.shadow(tile, p(0, 8), 10 * s, rgb(20, 10, 60, 0.45f));
    c.draw(face, 0, 0);
    // A thin light rim keeps the tile's edge readable on a dark panel.
    c.fill(subtract(tile, grow(tile, -4 * s)), rgb(255, 255, 255, 0.35f));
    return c;
}

void addAppIcons(Manifest& m) {
    for (int size : kAppIconSizes)
        m.pictures.push_back({appIconName(size), kNoSheet, [size] { return appIcon(size); }});
}

}  // namespace assetgen
