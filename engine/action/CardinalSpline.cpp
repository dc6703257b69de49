/*
 * Evaluates a spline through a list of points and moves a node along it. cardinalSplinePoint()
 * picks the segment for the progress and blends its two ends with tangents taken from the
 * neighbouring points. The To actions write that point as the position; the By actions add it to a
 * start point that follows other movement. The Catmull-Rom classes inherit the motion and redefine
 * only creation, cloning and reversal.
 */
#include "engine/action/CardinalSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Hermite form of one segment p1 -> p2 with neighbours p0 and p3.
Vec2 segmentPoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float u) {
    // Tension 0 gives 0.5, tension 0.5 gives 0.25, and tension 1 gives 0, which removes the
    // tangents and leaves a straight segment.
    const float s = (1.f - tension) * 0.5f;
    const Vec2 m1 = (p2 - p0) * s;
    const Vec2 m2 = (p3 - p1) * s;
    const float u2 = u * u, u3 = u2 * u;
    // The weights h00 and h01 add up to 1. At u = 0 only h00 is non-zero and at u = 1 only h01, so
    // the curve passes through p1 and p2.
    const float h00 = 2.f * u3 - 3.f * u2 + 1.f;
    const float h10 = u3 - 2.f * u2 + u;
    const float h01 = -2.f * u3 + 3.f * u2;
    const float h11 = u3 - u2;
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

std::vector<Vec2> reversedPoints(const std::vector<Vec2>& points) {
    return {points.rbegin(), points.rend()};
}

// Offsets of a relative path walked back from its end: from where the path left the node,
// through the same points, to where it began.
std::vector<Vec2> reversedOffsets(const std::vector<Vec2>& points) {
    std::vector<Vec2> back = reversedPoints(points);
    if (!back.empty()) {
        // Copied, not referenced, because the loop below rewrites the first element.
        const Vec2 end = back.front();
        // Adding the first offset back makes the reversed path start at the same offset as the
        // forward one. Offsets (0,0), (10,0), (10,5) become (0,0), (0,-5), (-10,-5).
        const Vec2 first = points.front();
        for (auto& p : back) p = p - end + first;
    }
    return back;
}

}  // namespace

Vec2 cardinalSplinePoint(const std::vector<Vec2>& points, float tension, float t) {
    if (points.empty()) return {};
    const size_t n = points.size();
    if (n == 1) return points[0];
    if (t <= 0.f) return points.front();
    if (t >= 1.f) return points.back();
    const float segments = static_cast<float>(n - 1);
    float pos = t * segments;
    // With 5 points, t = 0.6 gives position 2.4, so segment 2 at u = 0.4. The cap at n - 2 keeps
    // points[i + 1] in range should a t just below 1 round up to the last point.
    size_t i = std::min(static_cast<size_t>(std::floor(pos)), n - 2);
    const float u = pos - static_cast<float>(i);
    // A point right on a control point lands on it exactly.
    if (u == 0.f) return points[i];
    // The first and last segments have no outer neighbour, so the end point stands in for it.
    const Vec2& p0 = points[i == 0 ? 0 : i - 1];
    const Vec2& p3 = points[std::min(i + 2, n - 1)];
    return segmentPoint(p0, points[i], points[i + 1], p3, tension, u);
}

// --- CardinalSplineTo --------------------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension) {
    return makeAutoreleased<CardinalSplineTo>(duration, points, tension);
}

CardinalSplineTo::CardinalSplineTo(float duration, const std::vector<Vec2>& points, float tension)
    : m_points(points), m_tension(tension) {
    initWithDuration(duration);
}

void CardinalSplineTo::update(float t) {
    // The points are absolute, so no start position is recorded and the node jumps to the first
    // point at t = 0. An empty path leaves it where it is.
    if (m_target && !m_points.empty()) m_target->setPosition(cardinalSplinePoint(m_points, m_tension, t));
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return create(m_duration, m_points, m_tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(m_duration, reversedPoints(m_points), m_tension);
}

// --- CardinalSplineBy --------------------------------------------------------------------

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points, float tension) {
    return makeAutoreleased<CardinalSplineBy>(duration, points, tension);
}

CardinalSplineBy::CardinalSplineBy(float duration, const std::vector<Vec2>& points, float tension)
    : m_points(points), m_tension(tension) {
    initWithDuration(duration);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void CardinalSplineBy::update(float t) {
    if (!m_target || m_points.empty()) return;
    // Movement made by others since the last update is added to the start, so it is kept instead
    // of overwritten.
    m_start += m_target->getPosition() - m_previous;
    m_previous = m_start + cardinalSplinePoint(m_points, m_tension, t);
    m_target->setPosition(m_previous);
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return create(m_duration, m_points, m_tension);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    return create(m_duration, reversedOffsets(m_points), m_tension);
}

// --- Catmull-Rom -------------------------------------------------------------------------

CatmullRomTo* CatmullRomTo::create(float duration, const std::vector<Vec2>& points) {
    return makeAutoreleased<CatmullRomTo>(duration, points);
}
CatmullRomTo* CatmullRomTo::clone() const {
    // The tension is not passed on because the constructor fixes it; the override also keeps the
    // copy a CatmullRomTo.
    return create(m_duration, m_points);
}
CatmullRomTo* CatmullRomTo::reverse() const {
    return create(m_duration, reversedPoints(m_points));
}

CatmullRomBy* CatmullRomBy::create(float duration, const std::vector<Vec2>& points) {
    return makeAutoreleased<CatmullRomBy>(duration, points);
}
CatmullRomBy* CatmullRomBy::clone() const {
    return create(m_duration, m_points);
}
CatmullRomBy* CatmullRomBy::reverse() const {
    return create(m_duration, reversedOffsets(m_points));
}

}  // namespace engine
