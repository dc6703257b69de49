#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect letterbox(int width, int height, Size design) {
    if (design.width <= 0 || design.height <= 0) design = {480.f, 800.f};
    width = std::max(1, width);
    height = std::max(1, height);
    PixelRect r;
    // Compare the shapes in integers where they can be: a 480 x 800 window is exactly 3:5.
    double byWidth = static_cast<double>(width) * design.height / design.width;
    if (byWidth <= height) {
        r.w = width;
        r.h = std::clamp(static_cast<int>(std::lround(byWidth)), 1, height);
    } else {
        r.h = height;
        r.w = std::clamp(
            static_cast<int>(std::lround(static_cast<double>(height) * design.width / design.height)), 1,
            width);
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

Vec2 areaToDesign(int x, int y, const PixelRect& s, Size design, bool* inside) {
    if (inside) *inside = x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h;
    float w = s.w > 0 ? static_cast<float>(s.w) : design.width;
    float h = s.h > 0 ? static_cast<float>(s.h) : design.height;
    float dx = (static_cast<float>(x - s.x) + 0.5f) * design.width / w;
    float dy = design.height - (static_cast<float>(y - s.y) + 0.5f) * design.height / h;
    // A held button keeps reporting past the surface's edge; a finger cannot leave the screen.
    return {std::clamp(dx, 0.f, design.width), std::clamp(dy, 0.f, design.height)};
}

}  // namespace engine
