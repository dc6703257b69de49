/*
 * Defines the named colours and the conversions and transforms that need more than a one-line
 * body.
 */
#include "engine/base/Types.h"

#include <algorithm>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};

Color4B Color4F::toColor4B() const {
    // Clamping keeps the cast in range and adding 0.5 rounds to nearest: 0.5 becomes 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(r), q(g), q(b), q(a)};
}

AffineTransform AffineTransform::rotationDegrees(float degrees) {
    // Clockwise on a y-up screen is a negative mathematical angle.
    float r = -degreesToRadians(degrees);
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a zero scale, has no inverse and yields
    // identity.
    if (det == 0.f) return identity();
    float id = 1.f / det;
    // With scale 2 and tx 10, det is 4 and the result has scale 0.5 and tx -5.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

}  // namespace engine
