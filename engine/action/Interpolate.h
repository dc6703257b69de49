// Interpolation helpers shared by the tween actions. Progress t is usually in [0, 1], but
// an overshooting ease (back, elastic) may hand a little below 0 or above 1, so nothing
// here clamps; t == 1 lands exactly on the end value so a finished tween leaves no
// rounding residue on the node.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Types.h"

namespace engine::tween {

inline float lerp(float a, float b, float t) {
    return t == 1.f ? b : a + (b - a) * t;
}

inline Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Channel values (opacity, colour) round to the nearest step and stay in 0..255 even when
// an ease overshoots.
inline uint8_t toChannel(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

inline uint8_t lerpChannel(uint8_t a, uint8_t b, float t) {
    return t == 1.f ? b
                    : toChannel(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
}

}  // namespace engine::tween
