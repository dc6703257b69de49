// The device surface of a desktop window: the largest rectangle of the design's shape
// (3:5 for 480 x 800) centred in the window, in whole pixels. Exact fit maps the design
// area onto it, so a window of any shape shows the game undistorted, with bars of the
// background colour beside or above and below it. The window's renderer draws into this
// rectangle and the mouse is read through it, so both always agree.
#pragma once

#include "engine/base/Types.h"

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // y counts down from the window's top edge
    bool operator==(const PixelRect&) const = default;
};

// The surface inside a width x height area (a window in pixels or in mouse units).
PixelRect letterbox(int width, int height, Size design);

// A point of that area (integer mouse coordinates, y down) in design units (y up): the
// pixel's centre, clamped to the design area. inside is false when the point is on a bar.
Vec2 areaToDesign(int x, int y, const PixelRect& surface, Size design, bool* inside = nullptr);

}  // namespace engine
