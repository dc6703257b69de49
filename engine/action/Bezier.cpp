/*
 * Moves a node along a cubic curve by evaluating it at each progress value. BezierBy adds the
 * curve to a start point that drifts with other movement, while BezierTo sets absolute positions
 * and overrides such movement.
 */
#include "engine/action/Bezier.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Cubic Bezier from p0 through controls c1, c2 to p3; t == 1 is exactly p3.
Vec2 bezierPoint(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
    if (t == 1.f) return p3;
    const float u = 1.f - t;
    return p0 * (u * u * u) + c1 * (3.f * u * u * t) + c2 * (3.f * u * t * t) + p3 * (t * t * t);
}

}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return makeAutoreleased<BezierBy>(duration, config);
}

BezierBy::BezierBy(float duration, const BezierConfig& config) : m_config(config) {
    initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void BezierBy::update(float t) {
    if (!m_target) return;
    // Any change of position since the last update came from elsewhere and shifts the start: set
    // to x 10 and found at 13, the whole curve moves by 3.
    m_start += m_target->getPosition() - m_previous;
    m_previous = m_start + bezierPoint(Vec2{}, m_config.control1, m_config.control2, m_config.end, t);
    m_target->setPosition(m_previous);
}

BezierBy* BezierBy::clone() const {
    return create(m_duration, m_config);
}

BezierBy* BezierBy::reverse() const {
    const Vec2 e = m_config.end;
    // The points are taken relative to the old end and the controls swap. Controls (20,50),
    // (80,50) with end (100,0) become (-20,50), (-80,50) with end (-100,0).
    return create(m_duration, BezierConfig{m_config.control2 - e, m_config.control1 - e, -e});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return makeAutoreleased<BezierTo>(duration, config);
}

BezierTo::BezierTo(float duration, const BezierConfig& config) : m_config(config) {
    initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void BezierTo::update(float t) {
    if (m_target)
        m_target->setPosition(bezierPoint(m_start, m_config.control1, m_config.control2, m_config.end, t));
}

BezierTo* BezierTo::clone() const {
    return create(m_duration, m_config);
}

}  // namespace engine
